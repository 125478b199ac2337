#include "kits/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "core/scene_object.h"
#include "core/time.h"
#include "platform/physics3d.h"

namespace stuntway {
namespace {
constexpr int kRearLeft = 0, kFrontLeft = 1, kRearRight = 2, kFrontRight = 3;
constexpr float kSteerRate = 140;         // degrees per second the front wheels turn
constexpr float kAirDrag = 0.42f;         // N per (m/s)^2: half rho Cd A of a small car
constexpr float kHoldSpeed = 2.5f;        // km/h under which a car without input is held
constexpr float kHandbrakeGrip = 0.6f;    // rear sideways stiffness factor under the handbrake
constexpr float kSteerGripMargin = 1.4f;  // lateral acceleration full lock may ask, in g of grip

bool IsFront(int i) { return i == kFrontLeft || i == kFrontRight; }
bool IsRear(int i) { return i == kRearLeft || i == kRearRight; }

// Full torque up to 60 % of the top speed, then falling to nothing at the top speed.
float TorqueFactor(float speedKmh, float topSpeed) {
    float knee = 0.6f * topSpeed;
    if (speedKmh <= knee) return 1;
    return Clamp01((topSpeed - speedKmh) / (topSpeed - knee));
}
}  // namespace

void VehicleController::Describe(Describer<VehicleController>& d) {
    d.Field("throttleInput", &VehicleController::throttleInput)
        .Field("brakeInput", &VehicleController::brakeInput)
        .Field("steerInput", &VehicleController::steerInput)
        .Field("handbrakeInput", &VehicleController::handbrakeInput)
        .Field("canControl", &VehicleController::canControl)
        .Field("speed", &VehicleController::speed)
        .Field("cameraReverse", &VehicleController::cameraReverse)
        .Field("drifting", &VehicleController::drifting)
        .Handler("RecalculateDrift", &VehicleController::RecalculateDrift)
        .Handler("WheelGrounded", &VehicleController::WheelGrounded)
        .Handler("GroundedWheelCount", &VehicleController::GroundedWheelCount);
}

void VehicleController::OnCreate() {
    SceneObject& self = Object();
    spec.Check(self.Name());
    auto* body = self.GetComponent<RigidBody>();
    if (!body) body = &self.AddComponent<RigidBody>();
    mBody = Handle<RigidBody>(body);

    // A collision box of the car's own unless the model brings its colliders.
    std::vector<Collider*> own;
    self.GetComponentsInChildren(own, true);
    if (own.empty()) {
        SceneObject& shell = self.AddChild("Body");
        shell.SetTag(self.Tag());
        shell.AddComponent<BoxCollider>().size = spec.bodySize;
        mBodyShape = Handle<SceneObject>(&shell);
    }

    ApplySpec();
}

void VehicleController::ApplySpec() {
    SceneObject& self = Object();
    const float rest = -spec.bodySize.y * 0.5f - spec.groundClearance + spec.wheelRadius;
    for (int i = 0; i < 4; ++i) {
        SceneObject* existing = self.FindChild(kWheelNames[i]);
        SceneObject& w = existing ? *existing : self.AddChild(kWheelNames[i]);
        float x = (i == kRearLeft || i == kFrontLeft ? -0.5f : 0.5f) * spec.trackWidth;
        float z = (IsFront(i) ? 0.5f : -0.5f) * spec.wheelBase;
        w.Pose().SetLocalPosition({x, 0, z});
        auto* wheel = w.GetComponent<WheelCollider>();
        if (!wheel) wheel = &w.AddComponent<WheelCollider>();
        mWheels[i] = Handle<WheelCollider>(wheel);
        wheel->mStepper = Handle<Component>(this);
        wheel->radius = spec.wheelRadius;
        wheel->suspensionDistance = spec.suspensionDistance;
        wheel->suspensionSpring = {spec.suspensionSpring, spec.suspensionDamper, 0.5f};
        // The top of the travel sits so that the wheel rests at mid travel.
        wheel->center = {0, rest + spec.suspensionDistance * 0.5f, 0};
        wheel->mass = spec.wheelMass;
        wheel->forceAppPointDistance = spec.wheelRadius;
        wheel->forwardFriction = {0.4f, 1.0f, 0.8f, 0.75f, spec.forwardGrip};
        wheel->sidewaysFriction = {0.2f, 1.0f, 0.5f, 0.75f, spec.sidewaysGrip};
    }
    if (SceneObject* shell = mBodyShape.TryGet())
        if (auto* box = shell->GetComponent<BoxCollider>(); box && box->size != spec.bodySize) {
            box->size = spec.bodySize;
            box->Refresh();
        }
    if (RigidBody* body = mBody.TryGet()) {
        body->mass = spec.mass;
        body->SetCenterOfMassLocal(spec.centerOfMassLocal);
        body->interpolate = true;
    }
    mRearGrip = drifting ? spec.driftRearSidewaysGrip : spec.sidewaysGrip;
    mHandbrakeApplied = false;
    mSprungMass = spec.mass / 4;
    mApplied = spec;
}

void VehicleController::OnStart() {
    // A spec given after creation (the object was active when the controller was added).
    if (!(spec == mApplied)) {
        spec.Check(Object().Name());
        ApplySpec();
    }
    // The tag may have been set after creation: the collision box carries the car's tag.
    if (mBodyShape) mBodyShape->SetTag(Object().Tag());
}

void VehicleController::RecalculateDrift() {
    mRearGrip = drifting ? spec.driftRearSidewaysGrip : spec.sidewaysGrip;
    float handbrake = mHandbrakeApplied ? kHandbrakeGrip : 1.0f;
    for (int i : {kRearLeft, kRearRight})
        if (WheelCollider* w = mWheels[i].TryGet()) w->sidewaysFriction.stiffness = mRearGrip * handbrake;
}

bool VehicleController::WheelGrounded(int index) const {
    if (index < 0 || index >= 4) return false;
    WheelCollider* w = mWheels[index].TryGet();
    return w && w->IsActiveAndEnabled() && w->IsGrounded();
}

int VehicleController::GroundedWheelCount() const {
    int n = 0;
    for (int i = 0; i < 4; ++i) n += WheelGrounded(i);
    return n;
}

WheelCollider* VehicleController::Wheel(int index) const {
    if (index < 0 || index >= 4) return nullptr;
    return mWheels[index].TryGet();
}

std::array<WheelCollider::Mount, 4> VehicleController::Mounts() const {
    std::array<WheelCollider::Mount, 4> mounts{};
    for (int i = 0; i < 4; ++i)
        if (WheelCollider* w = mWheels[i].TryGet()) mounts[i] = w->MountNow();
    return mounts;
}

void VehicleController::StepWheels(const std::array<WheelCollider::Mount, 4>& mounts) {
    std::array<WheelCollider*, 4> stepped{};   // this step only
    int grounded = 0;
    for (int i = 0; i < 4; ++i) {
        WheelCollider* w = mWheels[i].TryGet();
        if (!w || !w->mStarted || !w->IsActiveAndEnabled()) continue;
        stepped[i] = w;
        w->ProbeGround(mounts[i]);
        grounded += w->IsGrounded();
    }
    const float shareMass = mApplied.mass / std::max(grounded, 1);
    for (WheelCollider* w : stepped)
        if (w) w->ApplyForces(mSprungMass, shareMass);
}

void VehicleController::OnPhysicsStep() {
    RigidBody* body = mBody.TryGet();
    if (!body || !body->InWorld()) {
        StepWheels(Mounts());   // off the ground: they only spin, on the inputs they have
        return;
    }
    const float dt = Time::FixedDeltaTime();
    const Quat rotation = body->Rotation();
    const Vec3 forward = rotation * Vec3::Forward();
    const Vec3 velocity = body->Velocity();
    speed = Dot(velocity, forward) * 3.6f;

    float throttle = canControl ? Clamp01(throttleInput) : 0;
    float brake = canControl ? Clamp01(brakeInput) : 0;
    float steer = canControl ? Clamp(steerInput, -1, 1) : 0;
    bool handbrake = canControl && handbrakeInput;

    // Brake pedal: brakes while rolling forward, reverses from a standstill or backwards.
    if (brake > 0 && speed < 1.0f) mReversing = true;
    if (brake <= 0 || throttle > 0) mReversing = mReversing && speed < -1.0f && throttle <= 0;
    float motor = 0, service = 0;
    const float drive = spec.engineTorque * TorqueFactor(std::fabs(speed), spec.topSpeed);
    if (mReversing && brake > 0) {
        if (speed > -spec.reverseTopSpeed) motor = -0.6f * drive * brake;
    } else if (brake > 0) {
        service = brake;
    }
    if (throttle > 0) {
        if (speed < -1.0f)
            service = std::max(service, throttle);   // rolling back: the pedal brakes first
        else
            motor = drive * throttle;
    }
    const bool idle = throttle <= 0 && brake <= 0;
    const bool hold = idle && std::fabs(speed) < kHoldSpeed;

    // Steering narrows with speed; the wheels turn at a finite rate.
    float limit = Lerp(spec.maxSteerAngle, spec.highSpeedSteerAngle,
                       Clamp01(std::fabs(speed) / spec.topSpeed));
    // Past the angle whose turn asks more than the tyres give the car would only plough or
    // spin: full lock at speed stays near the grip limit.
    const float v = std::fabs(speed) / 3.6f;
    if (v > 1) {
        const float grip = kSteerGripMargin * 9.81f * spec.sidewaysGrip;
        limit = std::min(limit, std::atan(spec.wheelBase * grip / (v * v)) * kRad2Deg);
    }
    mSteerAngle = MoveTowards(mSteerAngle, steer * limit, kSteerRate * dt);

    if (handbrake != mHandbrakeApplied) {
        mHandbrakeApplied = handbrake;
        float factor = handbrake ? kHandbrakeGrip : 1.0f;
        for (int i : {kRearLeft, kRearRight})
            if (WheelCollider* w = mWheels[i].TryGet()) w->sidewaysFriction.stiffness = mRearGrip * factor;
    }

    const int driven = spec.allWheelDrive ? 4 : 2;
    for (int i = 0; i < 4; ++i) {
        WheelCollider* w = mWheels[i].TryGet();
        if (!w) continue;
        bool isDriven = spec.allWheelDrive || IsRear(i);
        if (IsFront(i)) w->steerAngle = mSteerAngle;
        // Neither the engine nor the service brake asks more than the tyre can hold (ideal
        // traction control and anti-lock): past the curve's peak the wheel would spin or lock.
        WheelHit hit;
        const bool onGround = w->GetGroundHit(hit);
        const float grip = onGround ? w->forwardFriction.extremumValue *
                                          w->forwardFriction.stiffness * hit.force * w->radius
                                    : 0;
        float wheelMotor = isDriven ? motor / driven : 0;
        // The engine runs out of revs: a wheel spinning in the air stops at the top speed.
        const float wheelSpeed = std::fabs(w->Rpm()) * (2 * kPi / 60) * w->radius * 3.6f;
        if (wheelSpeed > std::fabs(speed))
            wheelMotor *= TorqueFactor(wheelSpeed, mReversing ? spec.reverseTopSpeed : spec.topSpeed);
        if (onGround) {
            wheelMotor = Clamp(wheelMotor, -grip * 0.95f, grip * 0.95f);
            // Cornering uses up grip too: a wheel that spins past the curve's peak gets less.
            const bool spinning = std::fabs(hit.forwardSlip) > w->forwardFriction.extremumSlip &&
                                  hit.forwardSlip * wheelMotor > 0;
            mTraction[i] = spinning ? mTraction[i] * 0.85f : std::min(1.0f, mTraction[i] + 0.1f);
        } else {
            mTraction[i] = 1;
        }
        wheelMotor *= mTraction[i];
        w->motorTorque = wheelMotor;
        float torque = onGround ? std::min(spec.brakeTorque * service, grip * 0.9f)
                                : spec.brakeTorque * service;
        if (hold) torque = spec.brakeTorque;
        if (idle && !hold && isDriven) torque = std::max(torque, 0.015f * spec.engineTorque);
        if (handbrake && IsRear(i)) torque = std::max(torque, spec.brakeTorque * 2);
        w->brakeTorque = torque;
    }

    // Nothing below moves the wheel objects: their frames are read once for the step.
    const std::array<WheelCollider::Mount, 4> mounts = Mounts();
    // The aids above and the anti-roll bars read the wheels as the last step left them.
    // Anti-roll bars: the more compressed side of an axle is pushed up, the other pulled down.
    for (auto [left, right] : {std::pair{kFrontLeft, kFrontRight}, std::pair{kRearLeft, kRearRight}}) {
        WheelCollider* l = mWheels[left].TryGet();
        WheelCollider* r = mWheels[right].TryGet();
        if (!l || !r) continue;
        float force = (l->Compression() - r->Compression()) * spec.antiRoll;
        if (force == 0) continue;
        Vec3 up = rotation * Vec3::Up();
        const Vec3 lp = l->CentreUnder(mounts[left]);
        const Vec3 rp = r->CentreUnder(mounts[right]);
        if (l->IsGrounded()) body->AddForceAtPosition(up * force, lp);
        if (r->IsGrounded()) body->AddForceAtPosition(up * -force, rp);
    }

    // Air drag, so that the top speed is reached softly.
    const float airSpeed = velocity.Length();
    if (airSpeed > 0.1f) body->AddForce(velocity * (-kAirDrag * airSpeed));

    StepWheels(mounts);
}

void VehicleController::OnLateFrame() {
    // A model's visible wheel is the first child of its wheel object.
    for (auto& h : mWheels) {
        WheelCollider* w = h.TryGet();
        if (!w || w->Object().ChildCount() == 0) continue;
        Vec3 p;
        Quat q;
        w->GetWorldPose(p, q);
        w->Object().Child(0).Pose().SetPositionAndRotation(p, q);
    }
}

}  // namespace stuntway
