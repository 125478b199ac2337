// Vehicle controller: a four-wheeled car on our own wheel colliders, driven by throttle, brake,
// steer and handbrake inputs. Vehicle specs are data, so that every model drives differently.
//
// The controller drives like an arcade car with its aids on: traction control and anti-lock keep
// the tyres at the peak of their curves, full lock at speed asks no more than the tyres can
// hold, and a car left without input at a standstill is held on its brakes (on slopes too).
//
// The controller steps its wheels itself, after setting their inputs: every wheel probes the
// ground first, then each applies its forces in wheel order with the grounded count of this
// step, so that the car drives the same whatever order its components were made in.
//
// Wheel order everywhere: 0 rear left, 1 front left, 2 rear right, 3 front right.
#pragma once

#include <array>
#include <string>

#include "core/describe.h"
#include "core/math.h"
#include "kits/vehicle/vehicle_spec.h"
#include "kits/vehicle/wheel_collider.h"

namespace stuntway {

class RigidBody;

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
    // Steps the wheels: all probes (from `mounts`, the wheels' frames of this step), then all
    // forces.
    void StepWheels(const std::array<WheelCollider::Mount, 4>& mounts);
    std::array<WheelCollider::Mount, 4> Mounts() const;
    VehicleSpec mApplied;            // what the wheels and body were last set from
    std::array<Handle<WheelCollider>, 4> mWheels;
    Handle<RigidBody> mBody;
    Handle<SceneObject> mBodyShape;
    float mSprungMass = 0;           // kg each wheel's spring carries at rest
    float mRearGrip = 1;             // rear sideways stiffness from the drift setting
    bool mHandbrakeApplied = false;
    bool mReversing = false;
    float mSteerAngle = 0;           // degrees, front wheels
    std::array<float, 4> mTraction{1, 1, 1, 1};   // engine torque let through per wheel
};

}  // namespace stuntway
