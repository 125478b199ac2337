// Chase camera: follows `target` from behind and above, turning with it, and looks back while
// `lookBack` is set. Switchable by its enabled flag.
// It orbits the target at a set distance rather than trailing it, so speed never drags it far
// back: a small pull-back with speed is bounded and eased. It stays out of geometry (the
// target's own colliders aside), tilts up on downhills where the road behind climbs, and swings
// to a clear place above the target when the target is pinned or the view to it is walled in.
#pragma once

#include "core/describe.h"
#include "core/math.h"
#include "kits/cameras/camera_clearance.h"

namespace stuntway {

class ChaseCamera : public Component {
    SW_COMPONENT(ChaseCamera)
public:
    static void Describe(Describer<ChaseCamera>& d);
    Handle<SceneObject> target;
    float distance = 10;             ///< m behind
    float height = 3.2f;             ///< m above
    float stiffness = 6;             ///< 1/s, how fast it turns and rises with the target
    float lookHeight = 1.0f;         ///< m above the target's origin it looks at
    bool lookBack = false;           ///< look back over the target's tail
    float speedPullBack = 0.02f;     ///< m further back per m/s of speed...
    float maxPullBack = 1.2f;        ///< ...up to this, m
    float radius = 0.5f;             ///< m kept between the camera and any surface
    float minClear = 3.0f;           ///< m; a clear view shorter than this counts as walled in
    float recoverRise = 3.0f;        ///< m higher while recovering a pinned view
    void OnEnable() override;
    void OnLateFrame() override;

    // Seeing the target from a recovery place (pinned, tipped over or walled in).
    bool Recovering() const { return mRecovering; }

private:
    // The fields as used: in range, defaults for values that are not numbers.
    struct Tuning {
        float distance, height, stiffness, lookHeight, pullPerSpeed, maxPull, radius, minClear,
            recoverRise;
    };
    Tuning Tuned() const;
    Vec3 BehindOf(float yawDegrees) const;
    float PickRecoveryYaw(const Tuning& k, const Vec3& position, const Vec3& focus,
                          const RigidBody* body) const;

    bool mPlaced = false;
    bool mRecovering = false;
    Vec3 mLastForward = Vec3::Forward();   // the last heading of an upright target, flat
    Vec3 mLastPosition;                    // for the speed of a target without a body
    float mYaw = 0;                        // degrees, where the camera stands seen from above
    float mSlope = 0;                      // downhill rise per metre it tilts up by, eased
    float mRise = 0;                       // m above `height` while recovering, eased
    float mPull = 0;                       // m of speed pull-back, eased
    float mFocusY = 0;                     // m, world, eased height of the point looked at
    float mRecoverYaw = 0;                 // degrees
    float mBadTime = 0;                    // s the view has been pinned or walled in
    float mGoodTime = 0;                   // s the view has been fine while recovering
    CameraClearance mClearance;
};

}  // namespace stuntway
