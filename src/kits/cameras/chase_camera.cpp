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
// A field as used: a value that is not a number takes the fallback, others stay in range.
float Sane(float v, float lo, float hi, float fallback) {
    return std::isfinite(v) ? Clamp(v, lo, hi) : fallback;
}
bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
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
ChaseCamera::Tuning ChaseCamera::Tuned() const {
    const ChaseCamera d;
    return {Sane(distance, 0, 1000, d.distance),      Sane(height, -1000, 1000, d.height),
            Sane(stiffness, 0, 1000, d.stiffness),    Sane(lookHeight, -100, 100, d.lookHeight),
            Sane(speedPullBack, 0, 10, d.speedPullBack), Sane(maxPullBack, 0, 100, d.maxPullBack),
            Sane(radius, 0, 5, d.radius),             Sane(minClear, 0, 1000, d.minClear),
            Sane(recoverRise, 0, 1000, d.recoverRise)};
}

float ChaseCamera::PickRecoveryYaw(const Tuning& k, const Vec3& position, const Vec3& focus,
                                   const RigidBody* body) const {
    const float base = YawOf(lookBack ? mLastForward * -1.0f : mLastForward);
    float best = base, bestClear = -1;
    for (float turn : {0.0f, 90.0f, -90.0f, 180.0f}) {
        Vec3 place = position + BehindOf(base + turn) * k.distance +
                     Vec3::Up() * (k.height + k.recoverRise);
        float length = Distance(place, focus);
        float clear = ClearLength(focus, place, k.radius, body);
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
    const float dt = Sane(Time::DeltaTime(), 0, 1, 0);
    const Tuning k = Tuned();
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
    if (!std::isfinite(speed)) speed = 0;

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
    const float wantedRise = mRecovering ? k.recoverRise : 0;
    const float wantedPull = std::min(speed * k.pullPerSpeed, k.maxPull);
    // Looking above the roof of an upright car only: tipped or upside down (a loop's top), the
    // point above it would sit in the road.
    const Vec3 focus = position + Vec3::Up() * (k.lookHeight * Clamp01(t.Up().y));

    if (!mPlaced) {
        mYaw = YawOf(heading);
        mSlope = wantedSlope;
        mRise = wantedRise;
        mPull = wantedPull;
        mFocusY = position.y;
        mClearance.Reset();
        mPlaced = true;
    } else {
        const float rate = mRecovering ? kRecoverRate : k.stiffness;
        const float goal = mRecovering ? mRecoverYaw : YawOf(heading);
        mYaw += std::remainder(goal - mYaw, 360.0f) * Ease(rate, dt);
        mSlope = Lerp(mSlope, wantedSlope, Ease(k.stiffness, dt));
        mRise = Lerp(mRise, wantedRise, Ease(rate, dt));
        mPull = Lerp(mPull, wantedPull, Ease(kPullRate, dt));
        mFocusY = Clamp(Lerp(mFocusY, position.y, Ease(k.stiffness, dt)), position.y - kHeightLag,
                        position.y + kHeightLag);
    }
    // A target once placed at no number leaves no trace in the eased state.
    if (!std::isfinite(mYaw)) mYaw = YawOf(heading);
    if (!std::isfinite(mFocusY)) mFocusY = position.y;
    if (!std::isfinite(mPull + mSlope + mRise)) {
        mPull = wantedPull;
        mSlope = wantedSlope;
        mRise = wantedRise;
    }

    const Vec3 base{position.x, mFocusY, position.z};
    const float tilt = std::atan(mSlope);
    const float reach = k.distance + mPull;
    const Vec3 wanted = base + BehindOf(mYaw) * (reach * std::cos(tilt)) +
                        Vec3::Up() * (k.height + reach * std::sin(tilt) + mRise);
    if (!IsFinite(focus) || !IsFinite(wanted)) return;   // a target placed at no number
    mClearance.radius = k.radius;
    float clear = 0;
    const Vec3 place = mClearance.Place(focus, wanted, body, dt, &clear);

    // Nearly still and tipped over or walled in (the clear view too short): after a moment
    // the camera swings to a clear place above the target. A moving car (a loop, a pipe) keeps
    // the chase.
    const bool slow = speed < kPinnedSpeed;
    const bool walled = clear < k.minClear;
    if (!mRecovering) {
        mBadTime = slow && (!upright || walled) ? mBadTime + dt : 0;
        if (mBadTime > kBadDelay) {
            mRecovering = true;
            mGoodTime = 0;
            mBadTime = 0;
            mRecoverYaw = PickRecoveryYaw(k, position, focus, body);
        }
    } else {
        const Vec3 behind = position + BehindOf(YawOf(heading)) * k.distance +
                            Vec3::Up() * k.height;
        const bool fine = upright && (!slow || ClearLength(focus, behind, k.radius, body) >=
                                                   k.minClear);
        mGoodTime = fine ? mGoodTime + dt : 0;
        mBadTime = walled ? mBadTime + dt : 0;
        if (mGoodTime > kGoodDelay) {
            mRecovering = false;
            mBadTime = 0;
        } else if (mBadTime > kRepickDelay) {
            mBadTime = 0;
            mRecoverYaw = PickRecoveryYaw(k, position, focus, body);
        }
    }

    Transform& self = Pose();
    self.SetPosition(place);
    self.LookAt(focus);
}

}  // namespace stuntway
