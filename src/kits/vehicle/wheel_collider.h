// Wheel collider: one wheel of a rigid body, on a ray cast from its mount point down the
// suspension. Our own model, after the usual vehicle-dynamics treatment:
//   - suspension: a spring-damper along the wheel object's -y, carrying its share of the body's
//     weight at rest (so the wheel sits at the target position whatever the spring rate), with
//     an inelastic bump stop past full compression (see Gillespie, "Fundamentals of Vehicle
//     Dynamics", ch. 6);
//   - tyre: longitudinal force from the slip ratio and lateral force from the slip angle
//     (tan, with a low-speed floor), each through a friction curve (zero, extremum, asymptote,
//     as in Pacejka's "Tire and Vehicle Dynamics" simplified to two smooth segments) times the
//     normal load and a stiffness factor, combined in a friction ellipse;
//   - spin: the wheel integrates motor torque, brake torque and the tyre's reaction in substeps,
//     and no tyre force ever exceeds the one that would stop the slip within the substep, so
//     the model stays stable at 50 Hz and a braked wheel holds a car still on a slope.
// A step has two passes: the probe (suspension ray cast, grounded flag), then the forces, which
// need the tyre's share of the car's mass: the body's mass over the wheels on the ground. The
// VehicleController steps its four wheels itself, all probes before any force, so that the
// share is this step's whatever the order of the components. A wheel without a controller
// steps itself in OnPhysicsStep, on the nearest RigidBody above it, and counts its siblings
// as they stand. Units: m, kg, N, N m, s.
#pragma once

#include "core/describe.h"
#include "core/math.h"
#include "platform/physics3d.h"

namespace stuntway {

// The suspension spring record.
struct SuspensionSpring {
    float spring = 35000;            ///< N/m
    float damper = 4500;             ///< N s/m
    float targetPosition = 0.5f;     ///< rest point along the travel: 0 extended .. 1 compressed
};

// A friction curve: grows from 0 to the extremum, eases to the asymptote, then stays there.
// Slips are ratios (forward: slip ratio, sideways: tangent of the slip angle); values are
// friction coefficients, multiplied by `stiffness` and the normal load.
struct FrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1;

    // The coefficient at |slip| (stiffness included).
    float Evaluate(float slip) const;
};

// Everything that shapes one wheel; checked once when the wheel starts.
struct WheelSettings {
    float radius = 0.36f;            ///< m
    float suspensionDistance = 0.22f;   ///< m of travel below the centre
    Vec3 center;                     ///< top of the travel, wheel object's frame, m
    float mass = 20;                 ///< kg (inertia of a disc: m r^2 / 2)
    // Height above the contact point where the tyre forces act, m; the radius puts them at
    // the hub, which keeps a car from rolling over in hard turns.
    float forceAppPointDistance = 0;
    float rollingResistance = 0.015f;   ///< coefficient of the normal load
    SuspensionSpring suspensionSpring;
    FrictionCurve forwardFriction{0.4f, 1, 0.8f, 0.5f, 1};
    FrictionCurve sidewaysFriction{0.2f, 1, 0.5f, 0.75f, 1};
};

// What the wheel stands on this step. Transient.
struct WheelHit {
    Vec3 pointWorld;
    Vec3 normalWorld;
    Vec3 forwardDir;                 ///< rolling direction on the ground
    Vec3 sidewaysDir;
    float force = 0;                 ///< N, suspension force (the normal load)
    float forwardSlip = 0;           ///< slip ratio, negative while braking
    float sidewaysSlip = 0;          ///< tan of the slip angle, signed
    Handle<SceneObject> object;      ///< the ground's object
};

class WheelCollider : public Component, public WheelSettings {
    SW_COMPONENT(WheelCollider)
public:
    static void Describe(Describer<WheelCollider>& d);

    // Inputs, read every physics step.
    float motorTorque = 0;           ///< N m, positive drives forward
    float brakeTorque = 0;           ///< N m, >= 0
    float steerAngle = 0;            ///< degrees about the wheel object's +y, positive right

    float Rpm() const { return mRpm; }   ///< signed; negative rolling backwards
    float SpinDegrees() const { return mSpinDegrees; }   ///< the wheel's roll, degrees
    bool IsGrounded() const { return mGrounded; }
    // False when airborne.
    bool GetGroundHit(WheelHit& hit) const;
    // The wheel's centre and rotation (steer and spin) in the world, for its visual.
    void GetWorldPose(Vec3& positionWorld, Quat& rotationWorld) const;
    // Current compression of the suspension, m (0 when airborne).
    float Compression() const { return mCompression; }
    RigidBody* AttachedRigidBody() const;

    void OnStart() override;
    void OnDisable() override;
    void OnPhysicsStep() override;

private:
    friend class VehicleController;   // steps its wheels together

    // What the probe of this step saw; the force pass of the same step reads it.
    struct Probe {
        RaycastHit ray;
        Quat rotationWorld;          // the wheel object's, without steer
        Vec3 upWorld;
        float rawCompression = 0;    // m the ray saw; past the travel the bump stop acts
    };
    // The tyre's axes on the ground and how the contact slides over it.
    struct TyreFrame {
        Vec3 forward, side;          // world, on the ground plane
        Vec3 contactVelocity;        // world, m/s, relative to the ground's body
        float vForward = 0, vSide = 0;   // m/s along forward and side
        float gForward = 0, gSide = 0;   // m/s^2, gravity along forward and side
    };

    // The wheel object's frame in the world as it stands: rotation (without steer), up axis
    // and the mount point (the top of the travel). Read once per step by its stepper.
    struct Mount {
        Quat rotation;
        Vec3 up;
        Vec3 point;
    };
    Mount MountNow() const;
    // The wheel's centre under `mount` at the current compression.
    Vec3 CentreUnder(const Mount& mount) const {
        return mount.point - mount.up * (suspensionDistance - mCompression);
    }

    void Validate();
    RigidBody* FindBody();
    // The wheel's own step, for a wheel without a controller.
    void StepAlone();
    // The wheels on `object` and the active objects below it; this one counts as grounded.
    void CountWheels(const SceneObject& object, int& wheels, int& grounded) const;
    // ---- one step, in two passes (see the header comment)
    // Suspension ray cast under the wheel's body: sets the grounded flag and the compression.
    void ProbeGround(const Mount& mount);
    // The probed wheel's forces on its body (or its free spin in the air), then its rpm and
    // spin angle. Masses in kg: `sprungMass` is what the spring carries at rest, `shareMass`
    // the part of the car this tyre holds back.
    void ApplyForces(float sprungMass, float shareMass);
    void ApplyGroundForces(RigidBody& body, float sprungMass, float shareMass, float dt);
    // ---- the jobs of a grounded wheel
    TyreFrame FrameOnGround(const RigidBody& body) const;
    float SuspensionLoad(const TyreFrame& frame, float sprungMass, float dt) const;
    // The curve, never more than what stops the sliding this step. Writes the slip.
    float SideForce(const TyreFrame& frame, float load, float shareMass, float dt,
                    float& sideSlip) const;
    // Forward force from the spin, in substeps, within what is left of the friction ellipse.
    // Writes the slip ratio.
    float DriveAndSpin(const TyreFrame& frame, float load, float sideForce, float shareMass,
                       float dt, float& slipRatio);
    void SpinFreely(float dt);

    Handle<RigidBody> mBody;
    Handle<Component> mStepper;      // the controller that steps this wheel, if any
    bool mStarted = false;           // validated; the stepper leaves it alone until then
    Probe mProbe;
    float mOmega = 0;                // rad/s
    float mRpm = 0;
    float mSpinDegrees = 0;
    float mCompression = 0;
    bool mGrounded = false;
    WheelHit mHit;
};

}  // namespace stuntway
