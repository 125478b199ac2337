// The car-physics kit: a four-wheeled vehicle controller on our own wheel colliders, and the two
// driving cameras (a chase camera and a damped smooth-follow camera), each switchable by its
// enabled flag. Vehicle specs are data, so that every showroom model drives differently.
//
// The controller drives like an arcade car with its aids on: traction control and anti-lock keep
// the tyres at the peak of their curves, full lock at speed asks no more than the tyres can
// hold, and a car left without input at a standstill is held on its brakes (on slopes too).
//
// Wheel order everywhere: 0 rear left, 1 front left, 2 rear right, 3 front right.
#pragma once

#include <array>
#include <string>

#include "core/describe.h"
#include "core/math.h"
#include "platform/wheel_collider.h"

namespace stuntway {

class RigidBody;

// What makes one model drive the way it does. Checked once when the controller starts.
struct VehicleSpec {
    float mass = 1500;               ///< kg
    float engineTorque = 2600;       ///< N m at the driven wheels, full throttle
    float brakeTorque = 4500;        ///< N m per wheel
    float topSpeed = 220;            ///< km/h
    float maxSteerAngle = 32;        ///< degrees at standstill
    float highSpeedSteerAngle = 10;  ///< degrees at top speed
    float wheelRadius = 0.36f;       ///< m
    float suspensionDistance = 0.22f;  ///< m of travel
    float suspensionSpring = 35000;  ///< N/m
    float suspensionDamper = 4800;   ///< N s/m
    float forwardGrip = 1.0f;        ///< stiffness factor of the forward friction curve
    float sidewaysGrip = 1.0f;       ///< stiffness factor of the sideways friction curve
    float driftRearSidewaysGrip = 0.55f;   ///< rear sideways stiffness while drifting
    Vec3 bodySize{1.9f, 1.2f, 4.4f};   ///< m, the collision box
    Vec3 centerOfMassLocal{0, -0.35f, 0.05f};
    float wheelBase = 2.6f;          ///< m between axles
    float trackWidth = 1.6f;         ///< m between left and right wheels
    bool allWheelDrive = false;      ///< otherwise rear-wheel drive
    float reverseTopSpeed = 40;      ///< km/h
    float wheelMass = 20;            ///< kg each
    float antiRoll = 8000;           ///< N/m per axle, against body roll in turns
    float groundClearance = 0.18f;   ///< m under the body box at rest

    // Fixes values out of range (one log line each) so that the car still drives.
    void Check(const std::string& owner);
    bool operator==(const VehicleSpec&) const = default;
};

class VehicleController : public Component {
    SW_COMPONENT(VehicleController)
public:
    static void Describe(Describer<VehicleController>& d);

    VehicleSpec spec;

    // Driving inputs, set by the driving controls (or automation) every frame.
    float throttleInput = 0;         ///< 0..1
    float brakeInput = 0;            ///< 0..1 (held at a standstill: reverse)
    float steerInput = 0;            ///< -1 left .. 1 right
    bool handbrakeInput = false;
    bool canControl = true;          ///< false: inputs are ignored, the car coasts

    // The current speed, km/h, written every physics step from the body's forward speed
    // (negative backwards). Callers may set it to 0; the next step writes it again.
    float speed = 0;
    // The chase camera looks back while set.
    bool cameraReverse = false;
    // Drifting lowers the rear wheels' sideways grip to spec.driftRearSidewaysGrip once
    // RecalculateDrift() applies it; clearing it and recalculating restores the model's own grip.
    bool drifting = false;
    void RecalculateDrift();

    bool WheelGrounded(int index) const;
    int GroundedWheelCount() const;
    WheelCollider* Wheel(int index) const;
    // The four wheels are children of the controller's object, made when it is created, with
    // a rigid body (if the object has none) and a "Body" child carrying the collision box
    // (with the object's tag, so that zones see the car's tag on the collider's own object).
    // Wheel objects are named "WheelRL", "WheelFL", "WheelRR", "WheelFR".
    static constexpr const char* kWheelNames[4] = {"WheelRL", "WheelFL", "WheelRR", "WheelFR"};

    void OnCreate() override;
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnLateFrame() override;

private:
    void ApplySpec();
    VehicleSpec mApplied;            // what the wheels and body were last set from
    std::array<Handle<WheelCollider>, 4> mWheels;
    Handle<RigidBody> mBody;
    Handle<SceneObject> mBodyShape;
    float mRearGrip = 1;             // rear sideways stiffness from the drift setting
    bool mHandbrakeApplied = false;
    bool mReversing = false;
    float mSteerAngle = 0;           // degrees, front wheels
    std::array<float, 4> mTraction{1, 1, 1, 1};   // engine torque let through per wheel
};

// Follows `target` from behind and above, turning with it; looks back while the target's
// controller has cameraReverse set.
class ChaseCamera : public Component {
    SW_COMPONENT(ChaseCamera)
public:
    static void Describe(Describer<ChaseCamera>& d);
    Handle<SceneObject> target;
    float distance = 7.5f;           ///< m behind
    float height = 2.6f;             ///< m above
    float stiffness = 6;             ///< 1/s, how fast it catches up
    float lookHeight = 1.0f;         ///< m above the target's origin it looks at
    void OnEnable() override;
    void OnLateFrame() override;

private:
    bool mPlaced = false;
    Vec3 mLastForward = Vec3::Forward();
};

// A damped follow: glides towards a point behind the target and keeps looking at it.
class SmoothFollowCamera : public Component {
    SW_COMPONENT(SmoothFollowCamera)
public:
    static void Describe(Describer<SmoothFollowCamera>& d);
    Handle<SceneObject> target;
    float distance = 10;             ///< m
    float height = 4;                ///< m
    float damping = 2.5f;            ///< 1/s
    float heightDamping = 2.0f;      ///< 1/s
    void OnEnable() override;
    void OnLateFrame() override;

private:
    bool mPlaced = false;
    float mYaw = 0;                  // degrees
    float mHeight = 0;               // m, world
};

}  // namespace stuntway
