/*
 * Simulates one wheel per physics step: a ray finds the ground, its length gives the spring
 * compression, that gives the normal load, and the load bounds the tyre forces put on the body.
 * ProbeGround fills mProbe, mGrounded and mCompression, and ApplyForces reads them, so the probe
 * has to run first in each step. The side force is settled before the forward force, which gets
 * what grip is left. mOmega carries the spin from step to step, and the rpm and roll angle are
 * derived from it.
 */
#include "kits/vehicle/wheel_collider.h"

#include <algorithm>
#include <cmath>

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
// At a step of 0.02 s each substep lasts 0.004 s.
constexpr int kSubsteps = 5;
// Bump stop past full compression, per kg of sprung mass: N/m/kg.
constexpr float kBumpStop = 150;

// The slope is zero at t = 0 and t = 1, so the falling part of a friction curve joins its
// neighbours without a kink.
float Smooth(float t) { return t * t * (3 - 2 * t); }
// The curve's peak coefficient, stiffness included.
float Peak(const FrictionCurve& c) { return c.extremumValue * std::max(c.stiffness, 0.0f); }
}  // namespace

// The sign of the slip is dropped, so callers use the result as a symmetric limit. With the
// default forward curve, slip 0.2 gives u = 0.5 and 0.75 on the rise, slip 0.6 gives 0.75 again on
// the way down, and 0.8 or more gives 0.5.
float FrictionCurve::Evaluate(float slip) const {
    slip = std::fabs(slip);
    float value;
    // Without a rising part there is nothing to divide by: any slip at all gets the asymptote
    // value.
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

// Searches the hierarchy on each call; the step uses the handle cached by FindBody instead.
RigidBody* WheelCollider::AttachedRigidBody() const {
    return Attached() ? RigidBodyAbove(Object()) : nullptr;
}

void WheelCollider::Validate() {
    auto fix = [&](float& v, float lo, const char* name) {
        // Written as a negated >= so that NaN, which fails every comparison, is replaced too.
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
        // With both slips equal the easing branch of Evaluate is never entered, and the value
        // drops straight to the asymptote.
        if (c->asymptoteSlip < c->extremumSlip) c->asymptoteSlip = c->extremumSlip;
    }
}

void WheelCollider::OnStart() {
    Validate();
    mStarted = true;
}

// mOmega is kept, so a wheel enabled again goes on with the spin it had.
void WheelCollider::OnDisable() {
    mGrounded = false;
    mCompression = 0;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!mGrounded) return false;
    hit = mHit;
    return true;
}

WheelCollider::Mount WheelCollider::MountNow() const {
    // Each world query walks the hierarchy: the rotation is read once, and the mount point is
    // TransformPoint's own sum with that rotation.
    const Transform& t = Pose();
    Mount m;
    m.rotation = t.Rotation();
    m.up = m.rotation * Vec3::Up();
    // The scale applies to the mount offset only; radius and suspensionDistance are used as metres
    // in the world.
    m.point = t.Position() + m.rotation * Scale(t.LossyScale(), center);
    return m;
}

void WheelCollider::GetWorldPose(Vec3& positionWorld, Quat& rotationWorld) const {
    const Mount m = MountNow();
    positionWorld = CentreUnder(m);
    // Steer comes before spin, so the wheel rolls about its steered axle; in the other order the
    // steering axis would turn with the roll.
    rotationWorld = m.rotation * Quat::AngleAxis(steerAngle, Vec3::Up()) *
                    Quat::AngleAxis(mSpinDegrees, Vec3::Right());
}

// The motor acts first, then the resistance pulls the spin towards zero without passing it, so a
// brake cannot turn the wheel backwards. With 20 kg and 0.36 m the inertia is 1.296 kg m^2.
void WheelCollider::SpinFreely(float dt) {
    const float inertia = 0.5f * mass * radius * radius;
    mOmega += motorTorque / inertia * dt;
    float resist = std::max(brakeTorque, 0.0f) + 0.5f;   // bearings
    mOmega = MoveTowards(mOmega, 0, resist / inertia * dt);
}

// Looks for the body again once the cached one is gone or inactive. The result is null when there
// is none above the wheel.
RigidBody* WheelCollider::FindBody() {
    if (!mBody || !mBody->IsActiveAndEnabled()) mBody = Handle<RigidBody>(AttachedRigidBody());
    return mBody.TryGet();
}

void WheelCollider::OnPhysicsStep() {
    // A controller steps its wheels together; stepping here as well would step twice.
    if (mStepper && mStepper->IsActiveAndEnabled()) return;
    StepAlone();
}

void WheelCollider::StepAlone() {
    ProbeGround(MountNow());
    RigidBody* body = mBody.TryGet();
    if (!mGrounded) {
        // The masses do not matter in the air, where only the spin is integrated.
        ApplyForces(0, 0);
        return;
    }
    // Alone, the wheel sees its siblings as they are now: grounded this step if they were
    // stepped before it, otherwise as of the last step.
    int wheels = 0, groundedWheels = 0;
    // The body can be used unchecked here, because ProbeGround reports ground only when it found
    // one.
    if (body->Object().ActiveInHierarchy()) CountWheels(body->Object(), wheels, groundedWheels);
    wheels = std::max(wheels, 1);
    const float bodyMass = std::max(body->mass, 0.01f);
    // The springs share the weight over all wheels, the tyres over the grounded ones: 1500 kg on
    // four wheels with two down gives 375 kg sprung and 750 kg per tyre.
    ApplyForces(bodyMass / wheels, bodyMass / std::max(groundedWheels, 1));
}

void WheelCollider::CountWheels(const SceneObject& object, int& wheels, int& grounded) const {
    for (const auto& c : object.Components())
        if (auto* w = dynamic_cast<const WheelCollider*>(c.get())) {
            ++wheels;
            grounded += w == this || w->IsGrounded();
        }
    // An inactive child hides its whole subtree from the count.
    for (const auto& child : object.Children())
        if (child->ActiveSelf()) CountWheels(*child, wheels, grounded);
}

void WheelCollider::ProbeGround(const Mount& mount) {
    RigidBody* body = FindBody();
    mProbe.rotationWorld = mount.rotation;
    mProbe.upWorld = mount.up;
    // From the top of the travel to the bottom of the tyre at full extension.
    const float reach = suspensionDistance + radius;
    mProbe.ray = RaycastHit{};
    mGrounded = body && body->InWorld() &&
                Physics::Raycast(mount.point, mProbe.upWorld * -1.0f, reach, &mProbe.ray, false,
                                 body);
    if (!mGrounded) {
        mCompression = 0;
        mHit = WheelHit{};
        return;
    }
    // With 0.22 m of travel and a 0.36 m radius the reach is 0.58 m. A hit at 0.47 m compresses by
    // 0.11 m; one at 0.30 m gives 0.28 m raw, clamped to 0.22 m, and the extra 0.06 m goes to the
    // bump stop.
    mProbe.rawCompression = reach - mProbe.ray.distance;
    mCompression = Clamp(mProbe.rawCompression, 0, suspensionDistance);
}

void WheelCollider::ApplyForces(float sprungMass, float shareMass) {
    const float dt = Time::FixedDeltaTime();
    RigidBody* body = mBody.TryGet();
    // The body is read from its handle again, so one that vanished since the probe leaves the
    // wheel spinning freely.
    if (mGrounded && body)
        ApplyGroundForces(*body, sprungMass, shareMass, dt);
    else
        SpinFreely(dt);
    mRpm = mOmega * 60 / (2 * kPi);
    mSpinDegrees = WrapDegrees(mSpinDegrees + mOmega * dt * kRad2Deg);
}

void WheelCollider::ApplyGroundForces(RigidBody& body, float sprungMass, float shareMass,
                                      float dt) {
    const TyreFrame frame = FrameOnGround(body);
    const float load = SuspensionLoad(frame, sprungMass, dt);
    float sideSlip = 0, slipRatio = 0;
    const float sideForce = SideForce(frame, load, shareMass, dt, sideSlip);
    const float forwardForce = DriveAndSpin(frame, load, sideForce, shareMass, dt, slipRatio);

    const RaycastHit& ray = mProbe.ray;
    const Vec3 at = ray.pointWorld + mProbe.upWorld * forceAppPointDistance;
    body.AddForceAtPosition(mProbe.upWorld * load, at);
    body.AddForceAtPosition(frame.forward * forwardForce + frame.side * sideForce, at);

    mHit.pointWorld = ray.pointWorld;
    mHit.normalWorld = ray.normalWorld;
    mHit.forwardDir = frame.forward;
    mHit.sidewaysDir = frame.side;
    mHit.force = load;
    // This is the slip of the last substep, whereas the forward force is the mean over the step.
    mHit.forwardSlip = slipRatio;
    mHit.sidewaysSlip = sideSlip;
    mHit.object = ray.object;
}

WheelCollider::TyreFrame WheelCollider::FrameOnGround(const RigidBody& body) const {
    const RaycastHit& ray = mProbe.ray;
    TyreFrame f;
    Vec3 groundVelocity;
    RigidBody* groundBody = nullptr;
    // Static ground moves with no body: only a body's collider sends the search up its objects.
    if (ray.body && ray.object) groundBody = ray.object->GetComponentInParent<RigidBody>();
    if (groundBody && groundBody->InWorld())
        groundVelocity = groundBody->PointVelocity(ray.pointWorld);
    // Relative velocity lets a car stand on a moving body without its tyres seeing slip.
    f.contactVelocity = body.PointVelocity(ray.pointWorld) - groundVelocity;

    const Vec3 n = ray.normalWorld;
    const Quat steer = mProbe.rotationWorld * Quat::AngleAxis(steerAngle, Vec3::Up());
    Vec3 forward = steer * Vec3::Forward();
    // Removing the part along the normal lays the rolling direction on the ground, so tyre forces
    // do not push into a slope or lift off it.
    forward = (forward - n * Dot(forward, n)).Normalized();
    Vec3 side = Cross(n, forward).Normalized();   // +x side in this left-handed frame
    // A wheel pointing along the normal has no direction left on the ground, so its own steered
    // axes stand in.
    if (forward.LengthSquared() < 0.5f || side.LengthSquared() < 0.5f) {
        forward = steer * Vec3::Forward();
        side = steer * Vec3::Right();
    }
    f.forward = forward;
    f.side = side;
    f.vForward = Dot(f.contactVelocity, forward);
    f.vSide = Dot(f.contactVelocity, side);
    const Vec3 gravity = Physics::Gravity();
    f.gForward = Dot(gravity, forward);
    f.gSide = Dot(gravity, side);
    return f;
}

// At the target position and at rest, spring and damper terms vanish and the load is just the
// weight: 375 kg at 9.81 m/s^2 gives about 3679 N. Being 0.02 m deeper adds 700 N at 35000 N/m.
float WheelCollider::SuspensionLoad(const TyreFrame& frame, float sprungMass, float dt) const {
    const Vec3 up = mProbe.upWorld;
    // Zero when the wheel's up axis points downwards, so an overturned car puts no weight on its
    // springs.
    const float gravityAlong = std::max(0.0f, -Dot(Physics::Gravity(), up));
    const float restCompression = suspensionSpring.targetPosition * suspensionDistance;
    const float compressionSpeed = -Dot(frame.contactVelocity, up);
    float load = sprungMass * gravityAlong +
                 suspensionSpring.spring * (mCompression - restCompression) +
                 suspensionSpring.damper * compressionSpeed;
    // Past full travel the bump stop takes the compression speed out within the step and
    // gives none of it back, so a hard landing does not throw the car up again.
    const float rawCompression = mProbe.rawCompression;
    if (rawCompression > suspensionDistance)
        load = std::max(load, sprungMass * (gravityAlong + std::max(compressionSpeed, 0.0f) / dt)) +
               (rawCompression - suspensionDistance) * sprungMass * kBumpStop;
    // The ground can push but not pull, even when the damper resists a fast extension.
    return std::max(load, 0.0f);
}

float WheelCollider::SideForce(const TyreFrame& frame, float load, float shareMass, float dt,
                               float& sideSlip) const {
    // 1 at standstill, falling to 0 at kStickSpeed in either direction.
    const float holdBlend =
        1 - Clamp01(std::max(std::fabs(frame.vForward), std::fabs(frame.vSide)) / kStickSpeed);
    sideSlip = frame.vSide / std::max(std::fabs(frame.vForward), kSidewaysSlipFloor);
    const float sideMu =
        std::max(sidewaysFriction.Evaluate(sideSlip), Peak(sidewaysFriction) * holdBlend);
    // Gravity along the ground is held too, so that a standing car does not creep.
    const float sideStick = -(frame.vSide / dt + frame.gSide) * shareMass;
    // sideStick would end the sliding within this step, and the grip limits it. Sliding at 0.1 m/s
    // while rolling at 10 m/s, 375 kg and 0.02 s ask for 1875 N; slip 0.01 gives a coefficient of
    // 0.0975 on the default curve, so a 3679 N load passes about 359 N.
    return Clamp(sideStick, -sideMu * load, sideMu * load);
}

float WheelCollider::DriveAndSpin(const TyreFrame& frame, float load, float sideForce,
                                  float shareMass, float dt, float& slipRatio) {
    const float sidePeak = Peak(sidewaysFriction);
    const float forwardPeak = Peak(forwardFriction);
    // The fraction of the peak side grip in use: 0.6 leaves 0.8 of the forward grip. The small
    // term keeps the division finite at zero load.
    const float ellipse = sidePeak > 0 ? sideForce / (sidePeak * load + 1e-3f) : 0;
    const float forwardCap =
        forwardPeak * load * std::sqrt(std::max(0.0f, 1 - ellipse * ellipse));
    const float inertia = 0.5f * mass * radius * radius;
    const float h = dt / kSubsteps;
    const float rolling = rollingResistance * load * radius + 0.5f;
    float vf = frame.vForward;
    float impulse = 0;
    slipRatio = 0;
    for (int i = 0; i < kSubsteps; ++i) {
        // The motor torque enters the spin before the hold test below, so enough throttle breaks a
        // braked wheel loose.
        mOmega += motorTorque / inertia * h;
        vf += frame.gForward * h;
        const float u = mOmega * radius - vf;
        slipRatio = u / std::max(std::fabs(vf), kForwardSlipFloor);
        const float stickHold =
            1 - Clamp01(std::max(std::fabs(vf), std::fabs(mOmega * radius)) / kStickSpeed);
        const float mu = std::max(forwardFriction.Evaluate(slipRatio), forwardPeak * stickHold);
        // Near standstill stickHold lifts both limits towards the full peak, even where the side
        // force has used up the ellipse.
        const float cap = std::min(mu * load, std::max(forwardCap, forwardPeak * load * stickHold));
        const float brake = std::max(brakeTorque, 0.0f) + rolling;
        // A wheel the brake can hold still: the contact sticks and the brake takes the
        // tyre's reaction (the light wheel would otherwise soak up the correction).
        const float locked = Clamp(-vf * shareMass / h, -cap, cap);
        float f;
        // The left side is the torque needed to stop the wheel within the substep against the
        // tyre's reaction. If the brake can supply it, the wheel locks.
        if (std::fabs(locked * radius - mOmega * inertia / h) <= brake) {
            f = locked;
            mOmega = 0;
        } else {
            mOmega = MoveTowards(mOmega, 0, brake / inertia * h);
            const float slip = mOmega * radius - vf;
            // The force that would make tread and ground speed equal, counting both the wheel's
            // inertia and the car's mass. At 1 m/s of slip, 0.004 s, 375 kg and the default wheel
            // it is about 2435 N.
            f = Clamp(slip / (h * (radius * radius / inertia + 1 / shareMass)), -cap, cap);
            mOmega -= f * radius / inertia * h;
        }
        vf += f / shareMass * h;
        impulse += f * h;
    }
    // Applied over the whole step, this mean force gives the body the same impulse as the
    // substeps.
    return impulse / dt;
}

}  // namespace stuntway
