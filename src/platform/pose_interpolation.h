// Pose interpolation for bodies stepped at a fixed rate: each body keeps its last two simulated
// poses, its object shows their blend by the step fraction between steps, and gets the simulated
// pose back before the next step (whose calls read it). An object that game code moved since it
// was last written keeps that pose: the backend moves the body there at the next step.
#pragma once

#include <algorithm>

#include "core/math.h"
#include "core/transform.h"

namespace stuntway {

class InterpolatedPose {
public:
    // The object already stands where the body is (a new, rebuilt or moved body): both simulated
    // poses become this one and nothing blends until the next step.
    void Reset(const Vec3& positionWorld, const Quat& rotationWorld);
    // Puts the object at the pose and takes it as the simulated one (a teleport).
    void Place(Transform& object, const Vec3& positionWorld, const Quat& rotationWorld);
    // A step left the body at this pose: the object goes there, and the pose before it is where
    // the blend starts.
    void Stepped(Transform& object, const Vec3& positionWorld, const Quat& rotationWorld);
    // A step of a body that follows its object (kinematic): the object's own pose becomes the
    // simulated one; the object is not written.
    void Followed(const Vec3& positionWorld, const Quat& rotationWorld);

    // Shows the pose `fraction` of the way from the previous simulated pose to the current one
    // (clamped to [0, 1]), unless game code moved the object.
    void Blend(Transform& object, float fraction);
    // Puts the current simulated pose back, unless game code moved the object.
    void Restore(Transform& object);

    // Game code moved the object since this last wrote it (or took its pose).
    bool Moved(const Transform& object) const;
    bool Moved(const Vec3& positionWorld, const Quat& rotationWorld) const {
        return positionWorld != mWrittenPosition || rotationWorld != mWrittenRotation;
    }
    // The pose of the last step, world space.
    const Vec3& Position() const { return mCurrentPosition; }
    const Quat& Rotation() const { return mCurrentRotation; }

private:
    void Write(Transform& object, const Vec3& positionWorld, const Quat& rotationWorld);

    Vec3 mPreviousPosition, mCurrentPosition, mWrittenPosition;
    Quat mPreviousRotation, mCurrentRotation, mWrittenRotation;
};

// ---- inline: called for every body at every step ------------------------------------------------

inline void InterpolatedPose::Reset(const Vec3& positionWorld, const Quat& rotationWorld) {
    mPreviousPosition = mCurrentPosition = mWrittenPosition = positionWorld;
    mPreviousRotation = mCurrentRotation = mWrittenRotation = rotationWorld;
}

inline void InterpolatedPose::Followed(const Vec3& positionWorld, const Quat& rotationWorld) {
    mPreviousPosition = mCurrentPosition;
    mPreviousRotation = mCurrentRotation;
    mCurrentPosition = positionWorld;
    mCurrentRotation = rotationWorld;
}

inline void InterpolatedPose::Write(Transform& object, const Vec3& positionWorld,
                                    const Quat& rotationWorld) {
    object.SetPositionAndRotation(positionWorld, rotationWorld);
    // Kept as read back, so the next comparison sees exactly what the transform returns.
    mWrittenPosition = object.Position();
    mWrittenRotation = object.Rotation();
}

inline void InterpolatedPose::Stepped(Transform& object, const Vec3& positionWorld,
                                      const Quat& rotationWorld) {
    Followed(positionWorld, rotationWorld);
    Write(object, positionWorld, rotationWorld);
}

inline void InterpolatedPose::Blend(Transform& object, float fraction) {
    if (Moved(object)) return;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    Write(object, Lerp(mPreviousPosition, mCurrentPosition, fraction),
          Quat::Slerp(mPreviousRotation, mCurrentRotation, fraction));
}

inline void InterpolatedPose::Restore(Transform& object) {
    if (Moved(object)) return;
    if (mWrittenPosition == mCurrentPosition && mWrittenRotation == mCurrentRotation) return;
    Write(object, mCurrentPosition, mCurrentRotation);
}

inline bool InterpolatedPose::Moved(const Transform& object) const {
    return object.Position() != mWrittenPosition || object.Rotation() != mWrittenRotation;
}

}  // namespace stuntway
