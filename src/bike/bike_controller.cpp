/*
 * Drives a two-wheeled rigid body from a control hub, once per physics step. Set-up scales the
 * torques and records the spring rates and wheelbase that the step works with. The step updates
 * rpm, gear, visuals and speed, then applies throttle, brakes, steering and rider lean, and ends
 * with restart and the crash test. Balance is steered through one local point, the CoM marker:
 * handlers move it, and ApplyCenterOfMass copies it into the body. Later handlers overwrite
 * torques, colours and marker values left by earlier ones, so their order is part of the
 * behaviour.
 */
#include "bike/bike_controller.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>

#include "bike/bike_readout.h"
#include "bike/control_hub.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "kits/bike/bike_math.h"
#include "platform/input.h"
#include "platform/render.h"

namespace stuntway {
namespace {

constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};

// A spring rate as a whole number, truncated toward zero; rates past the int range or not a
// number are held at the range's ends (0 for NaN) instead of being undefined.
int SpringAsInt(float rate) {
    if (std::isnan(rate)) return 0;
    if (rate >= 2147483520.0f) return INT_MAX;    // the largest float below 2^31
    if (rate <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(rate);
}

}  // namespace

void BikeController::Describe(Describer<BikeController>& d) {
    // The steering curve and the probe's hit record have no field form; the builder and the
    // content file set the curve.
    d.Field("coll_frontWheel", &BikeController::coll_frontWheel)
        .Field("coll_rearWheel", &BikeController::coll_rearWheel)
        .Field("meshFrontWheel", &BikeController::meshFrontWheel)
        .Field("meshRearWheel", &BikeController::meshRearWheel)
        .Field("isFrontWheelInAir", &BikeController::isFrontWheelInAir)
        .Field("stiffPowerGain", &BikeController::stiffPowerGain)
        .Field("tmpMassShift", &BikeController::tmpMassShift)
        .Field("crashed", &BikeController::crashed)
        .Field("crashAngle01", &BikeController::crashAngle01)
        .Field("crashAngle02", &BikeController::crashAngle02)
        .Field("crashAngle03", &BikeController::crashAngle03)
        .Field("crashAngle04", &BikeController::crashAngle04)
        .Field("CoM", &BikeController::CoM)
        .Field("normalCoM", &BikeController::normalCoM)
        .Field("CoMWhenCrahsed", &BikeController::CoMWhenCrahsed)
        .Field("rearPendulumn", &BikeController::rearPendulumn)
        .Field("steeringWheel", &BikeController::steeringWheel)
        .Field("suspensionFront_down", &BikeController::suspensionFront_down)
        .Field("normalFrontSuspSpring", &BikeController::normalFrontSuspSpring)
        .Field("normalRearSuspSpring", &BikeController::normalRearSuspSpring)
        .Field("forgeBlocked", &BikeController::forgeBlocked)
        .Field("baseDistance", &BikeController::baseDistance)
        .Field("tempMaxWheelAngle", &BikeController::tempMaxWheelAngle)
        .Field("wheelCCenter", &BikeController::wheelCCenter)
        .Field("bikeSpeed", &BikeController::bikeSpeed)
        .Field("isReverseOn", &BikeController::isReverseOn)
        .Field("frontBrakePower", &BikeController::frontBrakePower)
        .Field("EngineTorque", &BikeController::EngineTorque)
        .Field("airRes", &BikeController::airRes)
        .Field("MaxEngineRPM", &BikeController::MaxEngineRPM)
        .Field("EngineRedline", &BikeController::EngineRedline)
        .Field("MinEngineRPM", &BikeController::MinEngineRPM)
        .Field("EngineRPM", &BikeController::EngineRPM)
        .Field("GearRatio", &BikeController::GearRatio)
        .Field("CurrentGear", &BikeController::CurrentGear)
        .Field("ctrlHub", &BikeController::ctrlHub)
        .Field("outsideControls", &BikeController::outsideControls)
        .Field("m_body", &BikeController::m_body)
        .Field("ESP", &BikeController::ESP)
        .Handler("ShiftGears", &BikeController::ShiftGears)
        .Handler("RearSuspensionRestoration", &BikeController::RearSuspensionRestoration)
        .Handler("FrontSuspensionRestoration", &BikeController::FrontSuspensionRestoration);
}

// ---- set-up ------------------------------------------------------------------------------------

void BikeController::OnStart() {
    const std::string who = "BikeController on " + Object().Name() + ": ";
    // 1. The hub. Without it the bike takes no input; said once, here.
    ctrlHub = FindObject(kHubObjectName);
    outsideControls = ctrlHub ? Handle<controlHub>(ctrlHub->GetComponent<controlHub>()) : nullptr;
    mHasHub = static_cast<bool>(outsideControls);
    if (!mHasHub)
        Log::Error(who + "no \"" + kHubObjectName + "\" object with a controlHub; the bike " +
                   "takes no input");

    RigidBody* body = Object().GetComponent<RigidBody>();
    // When this is false, set-up ends before anything is scaled or recorded, and OnPhysicsStep
    // returns at its first test.
    mSetUp = body && coll_frontWheel && coll_rearWheel;
    if (!mSetUp) {
        Log::Error(who + "needs a RigidBody and both wheel colliders; the bike stands still");
        return;
    }
    // 2. Moving the centre of mass must leave the configured inertia as it is.
    if (CoM) {
        Vec3 inertia = body->InertiaTensor();
        body->SetCenterOfMassLocal(CoM->Pose().LocalPosition());
        body->SetInertiaTensor(inertia);
    } else {
        Log::Error(who + "no CoM marker; the centre of mass stays where the body has it");
    }
    // 3.
    m_body = body;
    SetWheelColor(meshFrontWheel, mFrontPaint, Color::Black());
    SetWheelColor(meshRearWheel, mRearPaint, Color::Black());
    body->interpolate = true;
    // 4.
    frontBrakePower = frontBrakePower * 30;
    // Both scalings are done in place and must run once only: a configured torque of 100 is 2000
    // from here on. Every later use, including the skid test in BikeAudio, expects the scaled
    // figures.
    EngineTorque = EngineTorque * 20;
    // 5.
    normalRearSuspSpring = SpringAsInt(coll_rearWheel->suspensionSpring.spring);
    // These recorded rates are the levels to which the two restoration methods bring the springs
    // back after a wheelie or a front brake.
    normalFrontSuspSpring = SpringAsInt(coll_frontWheel->suspensionSpring.spring);
    // 6.
    baseDistance = coll_frontWheel->Pose().LocalPosition().z -
                   coll_rearWheel->Pose().LocalPosition().z;

    if (GearRatio.empty()) Log::Error(who + "GearRatio is empty; driving on one gear of ratio 1");
    // The negated comparison also catches NaN, which a plain test against 0 would let through.
    if (!(std::fabs(MaxEngineRPM) > 0))
        Log::Error(who + "MaxEngineRPM is 0; the engine sound stays at idle");
    if (!meshFrontWheel || !meshRearWheel)
        Log::Error(who + "a visible wheel is missing; its colour and the swing arm or fork skip");
    if (!rearPendulumn) Log::Error(who + "no swing arm; it is not moved");
    if (!suspensionFront_down) Log::Error(who + "no lower fork; it is not moved");
    if (!steeringWheel) Log::Error(who + "no handlebar; it is not turned");
}

// ---- the step ----------------------------------------------------------------------------------

void BikeController::OnPhysicsStep() {
    // The handles are tested again on each step because the objects behind them can go away after
    // set-up.
    if (!mSetUp || !m_body || !coll_frontWheel || !coll_rearWheel) return;
    RigidBody& body = *m_body;
    // The rpm is worked out with the gear of the previous step and handed to the gear choice; a
    // new gear shows in the rpm one step later.
    UpdateEngineRpm();                                               // 1
    ShiftGears();                                                    // 2
    if (!outsideControls) return;   // no hub: rpm and gear only
    controlHub& hub = *outsideControls;
    ESP = hub.ESPMode;                                               // 3
    // Must come before the brake and coasting handlers, since the front wheel's ground test here
    // sets isFrontWheelInAir, which both of them read.
    ApplyLocalPositionToVisuals(*coll_frontWheel);                   // 4
    ApplyLocalPositionToVisuals(*coll_rearWheel);
    SwingArmAndFork();                                               // 5
    // Both wheels go back to black first; throttle then paints the rear green and a brake paints
    // its wheel red. With throttle and rear brake together, the later red stays.
    SetWheelColor(meshFrontWheel, mFrontPaint, Color::Black());                   // 6
    SetWheelColor(meshRearWheel, mRearPaint, Color::Black());
    // Skipped after a crash so that the low drag set by DetectCrash is not overwritten.
    if (!crashed) ApplyAirResistance(body);                          // 7
    bikeSpeed = RoadSpeedKmh(body.Velocity().Length());              // 8
    Throttle(hub, body);                                             // 9
    FrontBrake(hub, body);                                           // 10
    RearBrakeAndGrip(hub);                                           // 11
    ReverseToggle(hub);                                              // 12
    Steering(hub);                                                   // 13
    RiderLean(hub);                                                  // 14
    Coasting(hub);                                                   // 15
    LeanRelease(hub);                                                // 16
    // Comes after all the handlers so that its zeroed torques and marker stand, and before the
    // crash test so that the test sees the righted pose.
    if (hub.restartBike) Restart(hub, body);                         // 17
    DetectCrash(body);                                               // 18
    // The throttle handler may have set a torque earlier in the very step in which the crash is
    // found.
    if (crashed) coll_rearWheel->motorTorque = 0;                    // 19
}

// The gear is clamped for the lookup only: with six ratios, a CurrentGear of 9 reads the last one.
// An empty list counts as ratio 1.
float BikeController::Ratio() const {
    if (GearRatio.empty()) return 1;
    int gear = std::clamp(CurrentGear, 0, static_cast<int>(GearRatio.size()) - 1);
    return GearRatio[static_cast<std::size_t>(gear)];
}

// A wheel at 500 rpm with ratio 9 gives an engine rpm of 4500. Anything past the redline jumps to
// MaxEngineRPM, not to the redline itself. The finite test comes last and turns NaN, which passes
// the redline comparison unchanged, into 0.
void BikeController::UpdateEngineRpm() {
    EngineRPM = coll_rearWheel->Rpm() * Ratio();
    if (EngineRPM > EngineRedline) EngineRPM = MaxEngineRPM;
    if (!std::isfinite(EngineRPM)) EngineRPM = 0;
}

void BikeController::ShiftGears() {
    // This method is also registered as a handler, so a call need not come through the step and
    // its wheel check.
    if (!coll_rearWheel) return;
    if (GearRatio.empty()) {
        CurrentGear = 0;
        return;
    }
    int last = static_cast<int>(GearRatio.size()) - 1;
    CurrentGear = PickGear(coll_rearWheel->Rpm(), std::span<const float>(GearRatio),
                           std::clamp(CurrentGear, 0, last), EngineRPM, MaxEngineRPM,
                           MinEngineRPM);
}

float BikeController::RpmRatio() const {
    float ratio = std::fabs(EngineRPM / MaxEngineRPM);
    return std::isfinite(ratio) ? ratio : 0.0f;
}

// Works in tenths of km/h: 7.77 m/s is 279.72 tenths, rounded to 280, so 28.0. The result is never
// negative, and speeds under about 0.014 m/s read exactly 0, which ReverseToggle depends on.
float BikeController::RoadSpeedKmh(float metresPerSecond) {
    float tenths = std::fabs(metresPerSecond) * 3.6f * 10.0f;
    return RoundHalfEven(tenths) * 0.1f;
}

// Here the speed is in m/s, not km/h. At 21 m/s the drag is a tenth of airRes and the angular drag
// is 8.05.
void BikeController::ApplyAirResistance(RigidBody& body) {
    float v = body.Velocity().Length();
    body.drag = airRes * (v / 210);
    body.angularDrag = v / 20 + 7;
}

void BikeController::Throttle(const controlHub& hub, RigidBody& body) {
    if (crashed) {
        // A spring stiffened by a wheelie keeps relaxing after the crash.
        RearSuspensionRestoration();
        return;
    }
    WheelCollider& front = *coll_frontWheel;
    WheelCollider& rear = *coll_rearWheel;
    const float v = hub.Vertical;
    if (v > 0 && !isReverseOn) {                                     // 9a
        front.brakeTorque = 0;
        rear.motorTorque = EngineTorque * v;
        SetWheelColor(meshRearWheel, mRearPaint, kGreen);
        SetMarker(Marker().x, normalCoM, tmpMassShift);
        ApplyCenterOfMass();
    }
    if (v > 0 && isReverseOn) {                                      // 9b
        // The speed term works against the reverse torque. With a scaled EngineTorque of 2000 and
        // full throttle it is -200 at rest, 0 at 4 km/h and positive above that, so reverse speed
        // levels off by itself.
        rear.motorTorque = EngineTorque * v / -10 + bikeSpeed * 50;
        SetWheelColor(meshRearWheel, mRearPaint, kGreen);
        SetMarker(Marker().x, normalCoM, tmpMassShift);
        ApplyCenterOfMass();
    }
    // Runs on top of 9a and replaces its torque: above 0.9 the input no longer scales it, so 2000
    // becomes 2400 at once. The angular drag of 20 likewise replaces the value from
    // ApplyAirResistance for this step.
    if (v > 0.9f && !isReverseOn) {                                  // 9c
        front.brakeTorque = 0;
        rear.motorTorque = EngineTorque * 1.2f;
        SetWheelColor(meshRearWheel, mRearPaint, kGreen);
        body.angularDrag = 20;
        WheelieAssist();
    } else {
        RearSuspensionRestoration();
    }
}

void BikeController::WheelieAssist() {
    // With ESP on, the marker stays where 9a put it, and only the spring part below takes effect.
    if (!ESP) {
        Vec3 m = Marker();
        // Moves the mass backwards by an amount that depends on the wheelbase: 1.4 gives -1 + 2,
        // so z ends one unit behind the rider's own shift, while 2.8 gives no shift.
        m.z = tmpMassShift - (baseDistance / -1.4f + 2);
        float r = Roll();
        float lean = 0;
        // Angles run from 0 to 360, so a roll of 9 and one of 351 are the same lean to either
        // side: both give 0.3. From 15 degrees the value is held at 0.5.
        if (r < 70) lean = std::min(r / 30, 0.5f);
        if (r > 290) lean = std::min((360 - r) / 30, 0.5f);
        float s = bikeSpeed / 3 / 100;
        // Lean counts only through this limit. At 90 km/h s is 0.3; upright it stays so, but with
        // a lean of 0.3 the sum passes 0.5 and s becomes 0.5. For a wheelbase of 1.4 the height is
        // then -0.5 - 0.5 = -1.
        if (s + lean > 0.5f) s = 0.5f;
        m.y = -(baseDistance / -2.8f + 1) - s;
        SetMarker(m.x, m.y, m.z);
    }
    ApplyCenterOfMass();
    float p = Pitch();
    if (p > 200) {
        float& rate = coll_rearWheel->suspensionSpring.spring;
        // A pitch of 340 is 20 degrees below zero and adds 10000 to the recorded rate; from 40
        // degrees the next line holds the addition at 20000. It is computed from the recorded
        // rate, so it does not build up over steps.
        rate = normalRearSuspSpring + (360 - p) * 500;
        if (rate >= normalRearSuspSpring + 20000) rate = normalRearSuspSpring + 20000;
    }
}

void BikeController::FrontBrake(const controlHub& hub, RigidBody& body) {
    // Vertical is negative here, so the minus sign below makes the torque positive: 3000 at an
    // input of -0.5 gives 1500. With the front wheel off the ground, Coasting takes over instead.
    if (!crashed && hub.Vertical < 0 && !isFrontWheelInAir) {
        coll_frontWheel->brakeTorque = -frontBrakePower * hub.Vertical;
        coll_rearWheel->motorTorque = 0;
        if (!ESP) StoppieShift(hub, body);
        ApplyCenterOfMass();
        SetWheelColor(meshFrontWheel, mFrontPaint, kRed);
        // Marks the fork as held down; the first step without braking uses this to let the spring
        // go once.
        forgeBlocked = true;
    } else {
        FrontSuspensionRestoration(0);
    }
}

void BikeController::StoppieShift(const controlHub& hub, const RigidBody& body) {
    Vec3 m = Marker();
    if (bikeSpeed > 1) {
        float k = hub.rearBrakeOn ? 0.0025f : 0.0f;
        // The height is added to the marker's present value, so it rises for as long as the brake
        // is held: a scaled brake power of 3000 adds 0.015 a step, or 0.0125 with the rear brake
        // on too.
        m.y = m.y + tmpMassShift / 50 + frontBrakePower / 200000 - k;
        m.z = m.z + 0.05f;
    } else {
        float r = Roll(), p = Pitch();
        // Nearly stopped and nearly upright, the bike gets its normal mass height back. Both angle
        // tests wrap around zero, so 350 degrees of roll counts as 10.
        if ((r < 45 || r > 315) && (p < 5 || p > 355)) m.y = normalCoM;
    }
    if (m.y >= -0.1f) m.y = -0.1f;
    // A heavier bike may shift its mass further forward: 220 gives a limit of 0.4.
    float zCap = body.mass / 1100 + 0.2f;
    if (m.z >= zCap) m.z = zCap;
    SetMarker(m.x, m.y, m.z);
}

void BikeController::RearBrakeAndGrip(const controlHub& hub) {
    WheelCollider& front = *coll_frontWheel;
    WheelCollider& rear = *coll_rearWheel;
    if (!crashed && hub.rearBrakeOn) {
        rear.brakeTorque = frontBrakePower * 0.5f;
        float p = Pitch();
        if (p > 180 && p < 350) {
            Vec3 m = Marker();
            SetMarker(m.x, m.y, tmpMassShift);
        }
        // Uses the grip loss of the previous step, as it is updated only below. Leaning forward
        // adds front grip: a loss of 0.4 and a shift of 0.08 give 1 - (0.2 - 0.24) = 1.04.
        SetSidewaysStiffness(front, 1 - (0.5f * stiffPowerGain - 3 * tmpMassShift));
        stiffPowerGain = stiffPowerGain + 0.025f - bikeSpeed / 10000;
        // Higher speed slows the loss of grip and lowers its ceiling. At 60 km/h the loss grows by
        // 0.019 a step up to 0.7, which leaves the rear wheel a stiffness of 0.3.
        if (stiffPowerGain > 0.9f - bikeSpeed / 300) stiffPowerGain = 0.9f - bikeSpeed / 300;
        SetSidewaysStiffness(rear, 1 - stiffPowerGain);
        SetWheelColor(meshRearWheel, mRearPaint, kRed);
    } else {
        rear.brakeTorque = 0;
        // Grip returns gradually, and equally on both wheels: a loss of 0.7 takes about 14 steps
        // to fade.
        stiffPowerGain = std::max(stiffPowerGain - 0.05f, 0.0f);
        SetSidewaysStiffness(rear, 1 - stiffPowerGain);
        SetSidewaysStiffness(front, 1 - stiffPowerGain);
    }
}

void BikeController::ReverseToggle(controlHub& hub) {
    // As the speed is never below 0, this asks for a reading of exactly 0. Clearing the request
    // makes it toggle once; while the bike still rolls, the request is left as it is.
    if (!crashed && hub.reverse && bikeSpeed <= 0) {
        hub.reverse = false;
        isReverseOn = !isReverseOn;
    }
}

void BikeController::Steering(const controlHub& hub) {
    tempMaxWheelAngle = wheelbarRestrictCurve.Evaluate(bikeSpeed);
    WheelCollider& front = *coll_frontWheel;
    if (!crashed && hub.Horizontal != 0) {
        // The curve gives the largest angle for the present speed and the input takes a share of
        // it: 30 degrees at an input of 0.5 steers 15.
        front.steerAngle = tempMaxWheelAngle * hub.Horizontal;
        if (steeringWheel) {
            Quat wheelRotation = front.Pose().Rotation();
            // The added roll is the rotation's z component read as degrees: a hair of roll
            // that the handlebar has always had.
            steeringWheel->Pose().SetRotation(
                wheelRotation * Quat::Euler(0, front.steerAngle, wheelRotation.z));
        }
    } else {
        front.steerAngle = 0;
    }
}

void BikeController::RiderLean(const controlHub& hub) {
    if (hub.VerticalMassShift > 0 || hub.VerticalMassShift < 0) {
        // Full input moves the mass by 0.08 lengthwise, and by 0.025 sideways further down. The
        // lengthwise shift is kept in tmpMassShift because throttle, brake and grip handlers use
        // it in the next step.
        tmpMassShift = hub.VerticalMassShift / 12.5f;
        Vec3 m = Marker();
        SetMarker(m.x, m.y, tmpMassShift);
        ApplyCenterOfMass();
    }
    if (hub.HorizontalMassShift < 0 || hub.HorizontalMassShift > 0) {
        Vec3 m = Marker();
        SetMarker(hub.HorizontalMassShift / 40, m.y, m.z);
        ApplyCenterOfMass();
    }
}

void BikeController::Coasting(const controlHub& hub) {
    // Two cases let the bike roll free: no throttle and no brake of either kind, or front braking
    // while the front wheel is off the ground.
    if ((!crashed && hub.Vertical == 0 && !hub.rearBrakeOn) ||
        (hub.Vertical < 0 && isFrontWheelInAir)) {
        SetMarker(Marker().x, normalCoM, tmpMassShift);
        ZeroTorques();
        ApplyCenterOfMass();
    }
}

// Changes the marker but leaves the body alone on purpose of order: the mass point applied by a
// wheelie or front brake earlier in this step stays in force until the next ApplyCenterOfMass.
// Applying it here would cancel that shift at once.
void BikeController::LeanRelease(const controlHub& hub) {
    if (hub.VerticalMassShift == 0) {
        Vec3 m = Marker();
        SetMarker(m.x, m.y, 0);
        tmpMassShift = 0;
    }
    if (hub.HorizontalMassShift == 0) {
        Vec3 m = Marker();
        SetMarker(0, m.y, m.z);
    }
}

void BikeController::Restart(const controlHub& hub, RigidBody& body) {
    Transform& pose = Pose();
    if (hub.fullRestartBike) {
        pose.SetPosition({0, 1, -11});
        pose.SetRotation(Quat::Identity());
    }
    crashed = false;
    // Lifts the bike from wherever it now is, so a full restart ends at a height of 1.1. Each step
    // with the request set lifts it again.
    pose.SetPosition(pose.Position() + Vec3{0, 0.1f, 0});
    // Keeps only the heading; pitch and roll become 0, which stands the bike up.
    pose.SetRotation(Quat::Euler(0, pose.LocalEulerAngles().y, 0));
    body.SetVelocity(Vec3::Zero());
    body.SetAngularVelocity(Vec3::Zero());
    SetMarker(0, normalCoM, 0);
    ZeroTorques();
    ApplyCenterOfMass();
}

void BikeController::DetectCrash(RigidBody& body) {
    float r = Roll(), p = Pitch();
    // Both ranges include their ends. With limits of 60 and 300, for instance, a roll of 75 is a
    // crash and 350, ten degrees the other way, is not. The flag stays set when the angles leave
    // the range; Restart clears it.
    if ((crashAngle01 <= r && r <= crashAngle02) || (crashAngle03 <= p && p <= crashAngle04)) {
        body.drag = 0.1f;
        body.angularDrag = 0.01f;
        crashed = true;
        SetMarker(0, CoMWhenCrahsed, 0);
        ApplyCenterOfMass();
    }
}

void BikeController::ZeroTorques() {
    // Relies on the step's check that both wheels exist, since neither pointer is tested here.
    for (WheelCollider* w : {coll_frontWheel.Get(), coll_rearWheel.Get()}) {
        w->motorTorque = 0;
        w->brakeTorque = 0;
    }
}

// ---- wheels, visuals and springs -------------------------------------------------------------

void BikeController::ApplyLocalPositionToVisuals(WheelCollider& collider) {
    SceneObject& owner = collider.Object();
    // Without a visual child the ground test is skipped as well, so isFrontWheelInAir keeps its
    // last value.
    if (owner.ChildCount() == 0) return;
    SceneObject& visual = owner.Child(0);
    const Transform& mount = owner.Pose();
    wheelCCenter = mount.TransformPoint(collider.center);
    const Vec3 up = mount.Up();
    const bool isFront = owner.Name() == kFrontWheelName;
    hit = RaycastHit{};
    // The ray reaches as far as the tyre can at full suspension travel: 0.2 of travel and a radius
    // of 0.3 search 0.5 downwards. A hit puts the wheel one radius above the contact point; a miss
    // lets it hang at full travel.
    if (Physics::Raycast(wheelCCenter, -up, collider.suspensionDistance + collider.radius, &hit,
                         false, m_body.TryGet())) {
        visual.Pose().SetPosition(hit.pointWorld + up * collider.radius);
        if (isFront) isFrontWheelInAir = false;
    } else {
        visual.Pose().SetPosition(wheelCCenter - up * collider.suspensionDistance);
        if (isFront) isFrontWheelInAir = true;
    }
    Vec3 e = visual.Pose().LocalEulerAngles();
    visual.Pose().SetLocalEulerAngles({e.x, collider.steerAngle - e.z, e.z});
    // Rpm becomes degrees for this step: 300 rpm is 1800 degrees a second, or 36 in a step of 0.02
    // s. It is added to the x angle kept from the previous step.
    visual.Pose().Rotate(Vec3{collider.Rpm() / 60 * 360 * Time::FixedDeltaTime(), 0, 0});
}

void BikeController::SwingArmAndFork() {
    if (rearPendulumn && meshRearWheel) {
        Transform& arm = rearPendulumn->Pose();
        Vec3 e = arm.LocalRotation().EulerAngles();
        // One unit of wheel height is 100 degrees of arm angle, with level at 0.08; a height of
        // 0.1 gives 2 degrees.
        e.x = meshRearWheel->Pose().LocalPosition().y * 100 - 8;
        arm.SetLocalEulerAngles(e);
    }
    if (suspensionFront_down && meshFrontWheel) {
        Transform& fork = suspensionFront_down->Pose();
        Transform& wheel = meshFrontWheel->Pose();
        Vec3 f = fork.LocalPosition();
        fork.SetLocalPosition({f.x, wheel.LocalPosition().y - 0.15f, f.z});
        Vec3 w = wheel.LocalPosition();
        // A fork height of -0.4 leaves the wheel alone; at -0.3 it moves back by 0.02. The move is
        // relative, so it relies on the wheel having been placed afresh earlier in the step.
        wheel.SetLocalPosition({w.x, w.y, w.z + (fork.LocalPosition().y + 0.4f) / -5});
    }
}

void BikeController::RearSuspensionRestoration() {
    if (!coll_rearWheel) return;
    float& rate = coll_rearWheel->suspensionSpring.spring;
    // Steps down by 500 and stops at or just below the recorded rate: 10000 too much takes 20
    // steps.
    if (rate > normalRearSuspSpring) rate = rate - 500;
}

void BikeController::FrontSuspensionRestoration(int sprWeakness) {
    if (!coll_frontWheel) return;
    float& rate = coll_frontWheel->suspensionSpring.spring;
    // Runs once after each braking: the rate drops to sprWeakness, then climbs by 500 a step. From
    // 0 to a recorded 25000 takes 50 steps, the first of them in this same call.
    if (forgeBlocked) {
        rate = static_cast<float>(sprWeakness);
        forgeBlocked = false;
    }
    if (rate < normalFrontSuspSpring) rate = rate + 500;
}

// ---- small helpers ------------------------------------------------------------------------------

Vec3 BikeController::Marker() const {
    // With no marker this reads as zero and the two methods below do nothing, so handlers need no
    // test of their own.
    return CoM ? CoM->Pose().LocalPosition() : Vec3{};
}

void BikeController::SetMarker(float x, float y, float z) {
    if (CoM) CoM->Pose().SetLocalPosition({x, y, z});
}

void BikeController::ApplyCenterOfMass() {
    if (CoM && m_body) m_body->SetCenterOfMassLocal(CoM->Pose().LocalPosition());
}

void BikeController::SetWheelColor(const Handle<SceneObject>& mesh, WheelPaint& paint,
                                   Color color) {
    SceneObject* wheel = mesh.TryGet();
    if (!wheel) return;
    // The renderer is searched for only when the mesh has changed or the remembered one is gone,
    // as colours are set several times a step.
    if (paint.mesh.TryGet() != wheel || !paint.renderer.Exists()) {
        auto* renderer = wheel->GetComponent<MeshRenderer>();
        if (!renderer) renderer = wheel->GetComponentInChildren<MeshRenderer>(true);
        paint.mesh = mesh;
        paint.renderer = Handle<MeshRenderer>(renderer);
    }
    if (MeshRenderer* renderer = paint.renderer.TryGet()) renderer->color = color;
}

void BikeController::SetSidewaysStiffness(WheelCollider& wheel, float stiffness) {
    // Copies the whole curve so that only its stiffness changes.
    FrictionCurve record = wheel.sidewaysFriction;
    record.stiffness = stiffness;
    wheel.sidewaysFriction = record;
}

// Callers expect 0 to 360, with small negative turns reading just under 360.
float BikeController::Pitch() const { return Pose().LocalEulerAngles().x; }
float BikeController::Roll() const { return Pose().LocalEulerAngles().z; }

void BikeController::OnOverlay() { DrawBikeReadout(*this, Screen::Width(), Screen::Height()); }

}  // namespace stuntway
