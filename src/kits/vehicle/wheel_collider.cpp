#include "kits/vehicle/wheel_collider.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/log.h"
#include "core/scene_object.h"
#include "core/time.h"
#include "platform/physics3d.h"

namespace stuntway {
namespace {
// Below this speed (m/s) slips are measured against it, so that they stay finite.
constexpr float kForwardSlipFloor = 3.0f;
constexpr float kSidewaysSlipFloor = 2.0f;
// Below this speed the full grip is available whatever the slip: a still tyre sticks.
constexpr float kStickSpeed = 1.0f;
constexpr int kSubsteps = 5;
// Bump stop past full compression, per kg of sprung mass: N/m/kg.
constexpr float kBumpStop = 150;

float Smooth(float t) { return t * t * (3 - 2 * t); }
}  // namespace

float FrictionCurve::Evaluate(float slip) const {
    slip = std::fabs(slip);
    float value;
    if (extremumSlip <= 0) {
        value = slip > 0 ? asymptoteValue : 0;
    } else if (slip < extremumSlip) {
        float u = slip / extremumSlip;
        value = extremumValue * u * (2 - u);   // rises steeply, flat at the extremum
    } else if (slip < asymptoteSlip) {
        float u = (slip - extremumSlip) / (asymptoteSlip - extremumSlip);
        value = Lerp(extremumValue, asymptoteValue, Smooth(u));
    } else {
        value = asymptoteValue;
    }
    return std::max(value, 0.0f) * std::max(stiffness, 0.0f);
}

void WheelCollider::Describe(Describer<WheelCollider>& d) {
    d.Field("radius", &WheelCollider::radius)
        .Field("suspensionDistance", &WheelCollider::suspensionDistance)
        .Field("center", &WheelCollider::center)
        .Field("mass", &WheelCollider::mass)
        .Field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
        .Field("motorTorque", &WheelCollider::motorTorque)
        .Field("brakeTorque", &WheelCollider::brakeTorque)
        .Field("steerAngle", &WheelCollider::steerAngle)
        .Handler("Rpm", &WheelCollider::Rpm)
        .Handler("IsGrounded", &WheelCollider::IsGrounded)
        .Handler("Compression", &WheelCollider::Compression);
}

RigidBody* WheelCollider::AttachedRigidBody() const {
    return Attached() ? RigidBodyAbove(Object()) : nullptr;
}

void WheelCollider::Validate() {
    auto fix = [&](float& v, float lo, const char* name) {
        if (!(v >= lo)) {
            Log::Error("WheelCollider on " + Object().Name() + ": " + name + " " +
                       std::to_string(v) + " is out of range, using " + std::to_string(lo));
            v = lo;
        }
    };
    fix(radius, 0.05f, "radius");
    fix(suspensionDistance, 0.01f, "suspensionDistance");
    fix(mass, 0.5f, "mass");
    suspensionSpring.targetPosition = Clamp01(suspensionSpring.targetPosition);
    for (FrictionCurve* c : {&forwardFriction, &sidewaysFriction}) {
        if (c->asymptoteSlip < c->extremumSlip) c->asymptoteSlip = c->extremumSlip;
    }
}

void WheelCollider::OnStart() { Validate(); }

void WheelCollider::OnDisable() {
    mGrounded = false;
    mCompression = 0;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!mGrounded) return false;
    hit = mHit;
    return true;
}

void WheelCollider::GetWorldPose(Vec3& positionWorld, Quat& rotationWorld) const {
    const Transform& t = Pose();
    Vec3 up = t.Up();
    positionWorld = t.TransformPoint(center) - up * (suspensionDistance - mCompression);
    rotationWorld = t.Rotation() * Quat::AngleAxis(steerAngle, Vec3::Up()) *
                    Quat::AngleAxis(mSpinDegrees, Vec3::Right());
}

void WheelCollider::SpinFreely(float dt) {
    const float inertia = 0.5f * mass * radius * radius;
    mOmega += motorTorque / inertia * dt;
    float resist = std::max(brakeTorque, 0.0f) + 0.5f;   // bearings
    mOmega = MoveTowards(mOmega, 0, resist / inertia * dt);
}

void WheelCollider::OnPhysicsStep() {
    const float dt = Time::FixedDeltaTime();
    if (!mBody || !mBody->IsActiveAndEnabled()) mBody = Handle<RigidBody>(AttachedRigidBody());
    RigidBody* body = mBody.TryGet();

    const Transform& t = Pose();
    const Vec3 up = t.Up();
    const Vec3 mount = t.TransformPoint(center);
    const float reach = suspensionDistance + radius;
    RaycastHit ray;
    bool grounded = body && body->InWorld() &&
                    Physics::Raycast(mount, up * -1.0f, reach, &ray, false, body);
    mGrounded = grounded;
    if (!grounded) {
        mCompression = 0;
        mHit = WheelHit{};
        SpinFreely(dt);
    } else {
        // ---- suspension
        std::vector<WheelCollider*> siblings;
        body->Object().GetComponentsInChildren(siblings);
        const int wheels = std::max<int>(1, static_cast<int>(siblings.size()));
        const float sprungMass = std::max(body->mass, 0.01f) / wheels;
        const Vec3 gravity = Physics::Gravity();
        const float gravityAlong = std::max(0.0f, -Dot(gravity, up));

        const float rawCompression = reach - ray.distance;
        mCompression = Clamp(rawCompression, 0, suspensionDistance);
        const float restCompression = suspensionSpring.targetPosition * suspensionDistance;
        Vec3 groundVelocity;
        RigidBody* groundBody = nullptr;
        if (ray.object)
            groundBody = ray.object->GetComponentInParent<RigidBody>();
        if (groundBody && groundBody->InWorld()) groundVelocity = groundBody->PointVelocity(ray.pointWorld);
        const Vec3 contactVelocity = body->PointVelocity(ray.pointWorld) - groundVelocity;
        const float compressionSpeed = -Dot(contactVelocity, up);

        float load = sprungMass * gravityAlong +
                     suspensionSpring.spring * (mCompression - restCompression) +
                     suspensionSpring.damper * compressionSpeed;
        // Past full travel the bump stop takes the compression speed out within the step and
        // gives none of it back, so a hard landing does not throw the car up again.
        if (rawCompression > suspensionDistance)
            load = std::max(load, sprungMass * (gravityAlong + std::max(compressionSpeed, 0.0f) / dt)) +
                   (rawCompression - suspensionDistance) * sprungMass * kBumpStop;
        load = std::max(load, 0.0f);

        // ---- tyre frame on the ground
        const Vec3 n = ray.normalWorld;
        const Quat steer = t.Rotation() * Quat::AngleAxis(steerAngle, Vec3::Up());
        Vec3 forward = steer * Vec3::Forward();
        forward = (forward - n * Dot(forward, n)).Normalized();
        Vec3 side = Cross(n, forward).Normalized();   // +x side in this left-handed frame
        if (forward.LengthSquared() < 0.5f || side.LengthSquared() < 0.5f) {
            forward = steer * Vec3::Forward();
            side = steer * Vec3::Right();
        }
        const float vForward = Dot(contactVelocity, forward);
        const float vSide = Dot(contactVelocity, side);

        int groundedWheels = 0;
        for (WheelCollider* w : siblings)
            if (w == this || w->IsGrounded()) ++groundedWheels;
        const float shareMass = std::max(body->mass, 0.01f) / std::max(groundedWheels, 1);

        // ---- sideways force: the curve, never more than what stops the sliding this step
        const float holdBlend = 1 - Clamp01(std::max(std::fabs(vForward), std::fabs(vSide)) /
                                            kStickSpeed);
        const float sideSlip = vSide / std::max(std::fabs(vForward), kSidewaysSlipFloor);
        const float sidePeak = sidewaysFriction.extremumValue * std::max(sidewaysFriction.stiffness, 0.0f);
        float sideMu = std::max(sidewaysFriction.Evaluate(sideSlip), sidePeak * holdBlend);
        // Gravity along the ground is held too, so that a standing car does not creep.
        const float gForward = Dot(gravity, forward), gSide = Dot(gravity, side);
        float sideStick = -(vSide / dt + gSide) * shareMass;
        float sideForce = Clamp(sideStick, -sideMu * load, sideMu * load);

        // ---- forward force and spin, in substeps; what is left of the friction ellipse
        const float forwardPeak =
            forwardFriction.extremumValue * std::max(forwardFriction.stiffness, 0.0f);
        float ellipse = sidePeak > 0 ? sideForce / (sidePeak * load + 1e-3f) : 0;
        const float forwardCap = forwardPeak * load * std::sqrt(std::max(0.0f, 1 - ellipse * ellipse));
        const float inertia = 0.5f * mass * radius * radius;
        const float h = dt / kSubsteps;
        const float rolling = rollingResistance * load * radius + 0.5f;
        float vf = vForward;
        float impulse = 0;
        float slipRatio = 0;
        for (int i = 0; i < kSubsteps; ++i) {
            mOmega += motorTorque / inertia * h;
            vf += gForward * h;
            const float u = mOmega * radius - vf;
            slipRatio = u / std::max(std::fabs(vf), kForwardSlipFloor);
            const float stickHold =
                1 - Clamp01(std::max(std::fabs(vf), std::fabs(mOmega * radius)) / kStickSpeed);
            float mu = std::max(forwardFriction.Evaluate(slipRatio), forwardPeak * stickHold);
            float cap = std::min(mu * load, std::max(forwardCap, forwardPeak * load * stickHold));
            const float brake = std::max(brakeTorque, 0.0f) + rolling;
            // A wheel the brake can hold still: the contact sticks and the brake takes the
            // tyre's reaction (the light wheel would otherwise soak up the correction).
            const float locked = Clamp(-vf * shareMass / h, -cap, cap);
            float f;
            if (std::fabs(locked * radius - mOmega * inertia / h) <= brake) {
                f = locked;
                mOmega = 0;
            } else {
                mOmega = MoveTowards(mOmega, 0, brake / inertia * h);
                const float slip = mOmega * radius - vf;
                f = Clamp(slip / (h * (radius * radius / inertia + 1 / shareMass)), -cap, cap);
                mOmega -= f * radius / inertia * h;
            }
            vf += f / shareMass * h;
            impulse += f * h;
        }
        const float forwardForce = impulse / dt;

        const Vec3 at = ray.pointWorld + up * forceAppPointDistance;
        body->AddForceAtPosition(up * load, at);
        body->AddForceAtPosition(forward * forwardForce + side * sideForce, at);

        mHit.pointWorld = ray.pointWorld;
        mHit.normalWorld = n;
        mHit.forwardDir = forward;
        mHit.sidewaysDir = side;
        mHit.force = load;
        mHit.forwardSlip = slipRatio;
        mHit.sidewaysSlip = sideSlip;
        mHit.object = ray.object;
    }
    mRpm = mOmega * 60 / (2 * kPi);
    mSpinDegrees = WrapDegrees(mSpinDegrees + mOmega * dt * kRad2Deg);
}

}  // namespace stuntway
