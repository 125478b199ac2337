#include "kits/cameras/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "core/scene_object.h"
#include "core/time.h"
#include "platform/physics3d.h"

namespace stuntway {
namespace {

constexpr float kPullRate = 1.5f;       // 1/s: the pull-back follows speed changes gently
constexpr float kHeightLag = 1.5f;      // m the eased camera height may trail the target's
constexpr float kRecoverRate = 5;       // 1/s: a swing that is all but done within a second
constexpr float kBadDelay = 0.2f;       // s of a pinned or walled-in view before the swing
constexpr float kGoodDelay = 0.6f;      // s of a fine view before it comes back behind
constexpr float kRepickDelay = 0.5f;    // s between two choices of a recovery place
constexpr float kPinnedSpeed = 3;       // m/s; a tipped target slower than this is pinned
constexpr float kMaxSlope = 1;          // rise per metre counted at most (45 degrees)

float Ease(float rate, float dt) { return 1 - std::exp(-rate * dt); }
float YawOf(const Vec3& flat) { return std::atan2(flat.x, flat.z) * kRad2Deg; }

}  // namespace

void ChaseCamera::Describe(Describer<ChaseCamera>& d) {
    d.Field("target", &ChaseCamera::target)
        .Field("distance", &ChaseCamera::distance)
        .Field("height", &ChaseCamera::height)
        .Field("stiffness", &ChaseCamera::stiffness)
        .Field("lookHeight", &ChaseCamera::lookHeight)
        .Field("lookBack", &ChaseCamera::lookBack)
        .Field("speedPullBack", &ChaseCamera::speedPullBack)
        .Field("maxPullBack", &ChaseCamera::maxPullBack)
        .Field("radius", &ChaseCamera::radius)
        .Field("minClear", &ChaseCamera::minClear)
        .Field("recoverRise", &ChaseCamera::recoverRise);
}

void ChaseCamera::OnEnable() {
    mPlaced = false;
    mRecovering = false;
    mBadTime = mGoodTime = 0;
    mClearance.Reset();
}

Vec3 ChaseCamera::BehindOf(float yawDegrees) const {
    return Quat::AngleAxis(yawDegrees, Vec3::Up()) * Vec3::Forward() * -1.0f;
}

// The first of behind, the two sides and ahead (from the last good heading) that sees the
// target over most of the distance; otherwise the one that sees it from furthest.
float ChaseCamera::PickRecoveryYaw(const Vec3& position, const Vec3& focus, float rise,
                                   const RigidBody* body) const {
    const float base = YawOf(lookBack ? mLastForward * -1.0f : mLastForward);
    float best = base, bestClear = -1;
    for (float turn : {0.0f, 90.0f, -90.0f, 180.0f}) {
        Vec3 place = position + BehindOf(base + turn) * distance + Vec3::Up() * (height + rise);
        float length = Distance(place, focus);
        float clear = ClearLength(focus, place, radius, body);
        if (clear >= 0.8f * length) return base + turn;
        if (clear > bestClear) {
            bestClear = clear;
            best = base + turn;
        }
    }
    return best;
}

void ChaseCamera::OnLateFrame() {
    if (!target) return;
    const float dt = std::max(Time::DeltaTime(), 0.0f);
    const Transform& t = target->Pose();
    const Vec3 position = t.Position();
    const Vec3 forward = t.Forward();
    const RigidBody* body = RigidBodyAbove(*target);
    float speed = 0;
    if (body)
        speed = body->Velocity().Length();
    else if (mPlaced && dt > 0)
        speed = Distance(position, mLastPosition) / dt;
    mLastPosition = position;

    // An upright target gives the heading; tipped over, nose up or upside down, the last one
    // holds, so the camera does not spin with a tumbling body.
    Vec3 flat{forward.x, 0, forward.z};
    const bool upright = t.Up().y > 0.5f && flat.LengthSquared() > 0.1f;
    if (upright) mLastForward = flat.Normalized();
    const Vec3 heading = lookBack ? mLastForward * -1.0f : mLastForward;
    // Going downhill the road behind climbs: the camera tilts up with it, keeping its distance.
    float wantedSlope = 0;
    if (upright) {
        float rise = forward.y / flat.Length() * (lookBack ? -1.0f : 1.0f);
        wantedSlope = Clamp(-rise, 0, kMaxSlope);
    }
    const float wantedRise = mRecovering ? recoverRise : 0;
    const float wantedPull = Clamp(speed * speedPullBack, 0, std::max(maxPullBack, 0.0f));
    const Vec3 focus = position + Vec3::Up() * lookHeight;

    if (!mPlaced) {
        mYaw = YawOf(heading);
        mSlope = wantedSlope;
        mRise = wantedRise;
        mPull = wantedPull;
        mFocusY = position.y;
        mClearance.Reset();
        mPlaced = true;
    } else {
        const float rate = mRecovering ? kRecoverRate : stiffness;
        const float goal = mRecovering ? mRecoverYaw : YawOf(heading);
        mYaw += std::remainder(goal - mYaw, 360.0f) * Ease(rate, dt);
        mSlope = Lerp(mSlope, wantedSlope, Ease(stiffness, dt));
        mRise = Lerp(mRise, wantedRise, Ease(rate, dt));
        mPull = Lerp(mPull, wantedPull, Ease(kPullRate, dt));
        mFocusY = Clamp(Lerp(mFocusY, position.y, Ease(stiffness, dt)), position.y - kHeightLag,
                        position.y + kHeightLag);
    }
    if (!std::isfinite(mYaw)) mYaw = YawOf(heading);

    const Vec3 base{position.x, mFocusY, position.z};
    const float tilt = std::atan(mSlope);
    const float reach = distance + mPull;
    const Vec3 wanted = base + BehindOf(mYaw) * (reach * std::cos(tilt)) +
                        Vec3::Up() * (height + reach * std::sin(tilt) + mRise);
    mClearance.radius = radius;
    float clear = 0;
    const Vec3 place = mClearance.Place(focus, wanted, body, dt, &clear);

    // Pinned (tipped over and nearly still) or walled in (the clear view is too short):
    // after a moment the camera swings to a clear place above the target.
    const bool pinned = !upright && speed < kPinnedSpeed;
    const bool walled = clear < minClear;
    if (!mRecovering) {
        mBadTime = (pinned || walled) ? mBadTime + dt : 0;
        if (mBadTime > kBadDelay) {
            mRecovering = true;
            mGoodTime = 0;
            mBadTime = 0;
            mRecoverYaw = PickRecoveryYaw(position, focus, recoverRise, body);
        }
    } else {
        const Vec3 behind = position + BehindOf(YawOf(heading)) * distance +
                            Vec3::Up() * height;
        const bool fine = upright && ClearLength(focus, behind, radius, body) >= minClear;
        mGoodTime = fine ? mGoodTime + dt : 0;
        mBadTime = walled ? mBadTime + dt : 0;
        if (mGoodTime > kGoodDelay) {
            mRecovering = false;
            mBadTime = 0;
        } else if (mBadTime > kRepickDelay) {
            mBadTime = 0;
            mRecoverYaw = PickRecoveryYaw(position, focus, recoverRise, body);
        }
    }

    Transform& self = Pose();
    self.SetPosition(place);
    self.LookAt(focus);
}

}  // namespace stuntway
