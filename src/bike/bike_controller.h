// BikeController: the motorbike on one rigid body and two wheel colliders. It reads the control
// hub once per physics step and turns it into rear drive, front and rear braking, steering and
// tyre side grip; balance, wheelies and stoppies come only from moving the body's centre of
// mass (the `CoM` marker). It publishes engine rpm, gear, road speed and the crashed and reverse
// flags for the sound and the readout. All arithmetic is single precision.
//
// Set-up runs in OnStart, the step in OnPhysicsStep, the readout in OnOverlay (bike_readout.h).
// Missing pieces are mended, not fatal: no hub means no input (rpm and gear still follow the
// rear wheel), an empty GearRatio reads as one gear of ratio 1, a zero MaxEngineRPM keeps the
// published values finite, and a missing marker, visual or mesh is skipped. Each is logged
// once, at set-up.
#pragma once

#include <vector>

#include "core/describe.h"
#include "kits/bike/hermite_curve.h"
#include "kits/vehicle/wheel_collider.h"
#include "platform/physics3d.h"
#include "platform/render.h"

namespace stuntway {

class controlHub;

class BikeController : public Component {
    SW_COMPONENT(BikeController)
public:
    static void Describe(Describer<BikeController>& d);

    // The name the front wheel collider's object must carry for the in-air probe.
    static constexpr const char* kFrontWheelName = "coll_front_wheel";
    static constexpr const char* kRearWheelName = "coll_rear_wheel";
    static constexpr const char* kHubObjectName = "gameScenario";

    // ---- fields, in declared order (editor values are set by the builder)
    Handle<WheelCollider> coll_frontWheel;   ///< steered and braked
    Handle<WheelCollider> coll_rearWheel;    ///< driven and braked; drives the engine rpm
    Handle<SceneObject> meshFrontWheel;      ///< visible front wheel: brake colour
    Handle<SceneObject> meshRearWheel;       ///< visible rear wheel: throttle and brake colour
    bool isFrontWheelInAir = true;           ///< the front ground probe found nothing
    float stiffPowerGain = 0;                ///< rear-slide amount, 0 .. 0.9
    float tmpMassShift = 0;                  ///< rider's forward/back shift, m
    bool crashed = false;
    float crashAngle01 = 0;                  ///< roll window, degrees [01, 02]
    float crashAngle02 = 0;
    float crashAngle03 = 0;                  ///< pitch window, degrees [03, 04]
    float crashAngle04 = 0;
    Handle<SceneObject> CoM;                 ///< marker: its local position is the centre of mass
    float normalCoM = 0;                     ///< marker height while riding, m
    float CoMWhenCrahsed = 0;                ///< marker height after a crash, m
    Handle<SceneObject> rearPendulumn;       ///< swing-arm visual
    Handle<SceneObject> steeringWheel;       ///< handlebar visual
    Handle<SceneObject> suspensionFront_down;   ///< lower fork visual
    int normalFrontSuspSpring = 0;           ///< N/m, the front spring rate at set-up
    int normalRearSuspSpring = 0;            ///< N/m, the rear spring rate at set-up
    bool forgeBlocked = true;                ///< front-brake latch
    float baseDistance = 0;                  ///< wheelbase along the bike's forward axis, m
    HermiteCurve wheelbarRestrictCurve{{0, 20, 0, 0}, {100, 1, 0, 0}};   ///< degrees by km/h
    float tempMaxWheelAngle = 0;             ///< steering limit of this step, degrees
    Vec3 wheelCCenter;                       ///< world centre of the wheel last placed
    RaycastHit hit;                          ///< ground probe of the wheel last placed
    float bikeSpeed = 0;                     ///< km/h to one decimal; never negative
    bool isReverseOn = false;
    float frontBrakePower = 0;               ///< N m at full brake input (x30 at set-up)
    float EngineTorque = 0;                  ///< N m at full normal throttle (x20 at set-up)
    float airRes = 0;                        ///< air-resistance factor
    float MaxEngineRPM = 0;                  ///< upshift threshold; over-redline value
    float EngineRedline = 0;
    float MinEngineRPM = 0;                  ///< downshift threshold
    float EngineRPM = 0;
    std::vector<float> GearRatio;            ///< ratio per gear, index 0 first
    int CurrentGear = 0;
    Handle<SceneObject> ctrlHub;
    Handle<controlHub> outsideControls;
    Handle<RigidBody> m_body;
    bool ESP = false;                        ///< the hub's ESPMode, copied every step

    void OnStart() override;
    void OnPhysicsStep() override;
    void OnOverlay() override;

    void ShiftGears();
    // Places the visible wheel (first child of the collider's object) on the ground probe.
    void ApplyLocalPositionToVisuals(WheelCollider& collider);
    void RearSuspensionRestoration();
    void FrontSuspensionRestoration(int sprWeakness);

    // |EngineRPM / MaxEngineRPM| for the engine sound; 0 while MaxEngineRPM is 0.
    float RpmRatio() const;
    // Road speed in km/h from |v| in m/s: |v| x 3.6 x 10 rounded half to even, x 0.1.
    static float RoadSpeedKmh(float metresPerSecond);
    // The hub was found at set-up (without it the bike takes no input).
    bool HasHub() const { return mHasHub; }

private:
    // One piece of the step each; OnPhysicsStep calls them in order.
    void UpdateEngineRpm();
    void SwingArmAndFork();
    void ApplyAirResistance(RigidBody& body);
    void Throttle(const controlHub& hub, RigidBody& body);
    void WheelieAssist();
    void FrontBrake(const controlHub& hub, RigidBody& body);
    void StoppieShift(const controlHub& hub, const RigidBody& body);
    void RearBrakeAndGrip(const controlHub& hub);
    void ReverseToggle(controlHub& hub);
    void Steering(const controlHub& hub);
    void RiderLean(const controlHub& hub);
    void Coasting(const controlHub& hub);
    void LeanRelease(const controlHub& hub);
    void Restart(const controlHub& hub, RigidBody& body);
    void DetectCrash(RigidBody& body);
    void ZeroTorques();

    // Marker helpers: the marker's local position, and copying it into the body.
    void SetMarker(float x, float y, float z);
    Vec3 Marker() const;
    void ApplyCenterOfMass();
    // The renderer that shows a visible wheel's colour, looked up once per wheel object (the
    // colour is set several times a step).
    struct WheelPaint {
        Handle<SceneObject> mesh;
        Handle<MeshRenderer> renderer;
    };
    void SetWheelColor(const Handle<SceneObject>& mesh, WheelPaint& paint, Color color);
    void SetSidewaysStiffness(WheelCollider& wheel, float stiffness);
    float Pitch() const;
    float Roll() const;

    float Ratio() const;             // the current gear's ratio (1 for an empty list)

    bool mHasHub = false;
    bool mSetUp = false;             // body and both wheels found
    WheelPaint mFrontPaint, mRearPaint;
};

}  // namespace stuntway
