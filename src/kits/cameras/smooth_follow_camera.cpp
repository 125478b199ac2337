/*
 * Follows a target by easing a yaw and a height, building the wanted place from them and letting
 * CameraClearance pull it in before the pose is written. OnEnable clears mPlaced, so the next late
 * frame with a target snaps to it instead of gliding from an old state.
 */
#include "kits/cameras/smooth_follow_camera.h"

#include <cmath>

#include "core/scene_object.h"
#include "core/time.h"
#include "platform/physics3d.h"

namespace stuntway {

void SmoothFollowCamera::Describe(Describer<SmoothFollowCamera>& d) {
    d.Field("target", &SmoothFollowCamera::target)
        .Field("distance", &SmoothFollowCamera::distance)
        .Field("height", &SmoothFollowCamera::height)
        .Field("damping", &SmoothFollowCamera::damping)
        .Field("heightDamping", &SmoothFollowCamera::heightDamping)
        .Field("radius", &SmoothFollowCamera::radius);
}

void SmoothFollowCamera::OnEnable() {
    mPlaced = false;
    mClearance.Reset();
}

// The plus one keeps the initial 0 from matching frame 0. The request lapses once the frame count
// moves on, and must come before OnLateFrame of the same frame.
void SmoothFollowCamera::YieldThisFrame() { mYieldFrame = Time::FrameCount() + 1; }

void SmoothFollowCamera::OnLateFrame() {
    if (!target) return;
    const Transform& t = target->Pose();
    Vec3 forward = t.Forward();
    float wantedYaw = std::atan2(forward.x, forward.z) * kRad2Deg;
    float wantedHeight = t.Position().y + height;
    if (!mPlaced) {
        mYaw = wantedYaw;
        mHeight = wantedHeight;
        mPlaced = true;
    } else {
        float dt = Time::DeltaTime();
        // Takes the shorter way round: from 170 to -170 the delta is 20, not -340, so mYaw may run
        // past 180.
        float delta = std::remainder(wantedYaw - mYaw, 360.0f);
        // The clamp stops a long frame from overshooting: damping 2.5 with dt 0.5 would give 1.25.
        mYaw += delta * Clamp01(damping * dt);
        mHeight = Lerp(mHeight, wantedHeight, Clamp01(heightDamping * dt));
    }
    if (mYieldFrame == Time::FrameCount() + 1) return;
    // Despite its name this points ahead along the eased yaw, hence the subtraction below.
    Vec3 behind = Quat::AngleAxis(mYaw, Vec3::Up()) * Vec3::Forward();
    Vec3 p = t.Position() - behind * distance;
    p.y = mHeight;
    // It looks at the target's origin; the view from there to the camera is kept clear.
    mClearance.radius = radius;
    Transform& self = Pose();
    self.SetPosition(mClearance.Place(t.Position(), p, RigidBodyAbove(*target),
                                      Time::DeltaTime()));
    self.LookAt(t.Position());
}

}  // namespace stuntway
