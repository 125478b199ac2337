/*
 * Puts an object at a pose and collapses the blend onto the values its transform returned, not
 * those passed in.
 */
#include "platform/pose_interpolation.h"

namespace stuntway {

void InterpolatedPose::Place(Transform& object, const Vec3& positionWorld,
                             const Quat& rotationWorld) {
    Write(object, positionWorld, rotationWorld);
    mPreviousPosition = mCurrentPosition = mWrittenPosition;
    mPreviousRotation = mCurrentRotation = mWrittenRotation;
}

}  // namespace stuntway
