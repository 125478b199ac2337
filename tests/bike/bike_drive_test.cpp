// The drive side of the bike's step, read exactly on a bike without a physics world: the
// throttle branches, road speed, steering limits, the rear-slide grip, the reverse toggle,
// coasting, engine rpm and gears.
#include <cmath>

#include "bike_fixture.h"

namespace stuntway::testing {
namespace {

// Gives the bike a speed that reads back as `kmh` (to the tenth) in the next step.
void SetKmh(BikeRig& r, float kmh) { r.body->SetVelocity({0, 0, kmh / 3.6f}); }

TEST_F(BikeTest, SetUpScalesTorquesAndSavesSpringsAndWheelbase) {
    AddHub();
    BikeSpec spec;
    spec.EngineTorque = 15;
    spec.frontBrakePower = 100;
    spec.wheelBase = 1.5f;
    spec.frontWheel.spring = 35250.9f;
    spec.rearWheel.spring = 41000;
    BikeRig r = MakeBike(spec);
    EXPECT_FLOAT_EQ(r.bike->EngineTorque, 300);
    EXPECT_FLOAT_EQ(r.bike->frontBrakePower, 3000);
    EXPECT_EQ(r.bike->normalFrontSuspSpring, 35250);   // truncated
    EXPECT_EQ(r.bike->normalRearSuspSpring, 41000);
    EXPECT_FLOAT_EQ(r.bike->baseDistance, 1.5f);
    EXPECT_TRUE(r.body->interpolate);
    EXPECT_TRUE(r.bike->HasHub());
    EXPECT_EQ(LoggedWith("BikeController"), 0);
}

TEST_F(BikeTest, ThrottleBranches) {
    AddHub();
    BikeRig r = MakeBike();
    const float torque = r.bike->EngineTorque;
    struct Case {
        float vertical;
        bool reverse;
        float kmh;
        float rearTorque;
        bool fullPower;
    } cases[] = {
        {0.5f, false, 20, torque * 0.5f, false},
        {0.9f, false, 20, torque * 0.9f, false},    // the top of normal throttle
        {0.91f, false, 20, torque * 1.2f, true},    // full power: its torque stands
        {1, false, 20, torque * 1.2f, true},
        {1, true, 7.2f, -torque / 10 + 50 * 7.2f, false},   // reverse: no full-power effects
        {0.5f, true, 0, torque * 0.5f / -10, false},
    };
    for (const Case& c : cases) {
        r.bike->isReverseOn = c.reverse;
        hub->Vertical = c.vertical;
        SetKmh(r, c.kmh);
        Step();
        EXPECT_NEAR(r.bike->bikeSpeed, c.kmh, 1e-4f);
        EXPECT_NEAR(r.rear->motorTorque, c.rearTorque, 1e-3f) << c.vertical << " " << c.reverse;
        if (c.fullPower)
            EXPECT_EQ(r.body->angularDrag, 20) << c.vertical;
        else
            EXPECT_FLOAT_EQ(r.body->angularDrag, c.kmh / 3.6f / 20 + 7) << c.vertical;
    }
}

TEST_F(BikeTest, ReverseSpeedLevelsOffWhereTheTorqueCancels) {
    AddHub();
    BikeRig r = MakeBike();
    r.bike->isReverseOn = true;
    hub->Vertical = 1;
    // bikeSpeed = EngineTorque x Vertical / 500 gives zero torque.
    SetKmh(r, r.bike->EngineTorque / 500);
    Step();
    EXPECT_NEAR(r.rear->motorTorque, 0, 0.05f);
}

TEST_F(BikeTest, AirResistanceFollowsSpeedUntilACrash) {
    AddHub();
    BikeSpec spec;
    spec.airRes = 2;
    BikeRig r = MakeBike(spec);
    SetKmh(r, 75.6f);   // 21 m/s
    Step();
    EXPECT_NEAR(r.body->drag, 2 * 21.0f / 210, 1e-5f);
    EXPECT_NEAR(r.body->angularDrag, 21.0f / 20 + 7, 1e-4f);
    r.bike->Pose().SetLocalEulerAngles({0, 0, 90});   // on its side: crashes this step
    Step(2);
    EXPECT_TRUE(r.bike->crashed);
    EXPECT_FLOAT_EQ(r.body->drag, 0.1f);
    EXPECT_FLOAT_EQ(r.body->angularDrag, 0.01f);
}

TEST_F(BikeTest, SteeringLimitAcrossSpeeds) {
    AddHub();
    BikeRig r = MakeBike();
    struct Case {
        float kmh, horizontal, limit;
    } cases[] = {
        {0, 1, 20}, {0, -0.5f, 20}, {50, 1, 10.5f}, {25, 1, 20 - 19 * 0.15625f},
        {100, 1, 1}, {150, -1, 1},  {75, 0.25f, 20 - 19 * 0.84375f},
    };
    for (const Case& c : cases) {
        hub->Horizontal = c.horizontal;
        SetKmh(r, c.kmh);
        Step();
        EXPECT_NEAR(r.bike->tempMaxWheelAngle, c.limit, 1e-3f) << c.kmh;
        EXPECT_NEAR(r.front->steerAngle, c.limit * c.horizontal, 1e-3f) << c.kmh;
    }
}

TEST_F(BikeTest, CentredSteeringZeroesTheWheelButLeavesTheHandlebar) {
    AddHub();
    BikeRig r = MakeBike();
    SceneObject& bar = *r.bike->steeringWheel;
    hub->Horizontal = 1;
    Step();
    const Quat turned = bar.Pose().Rotation();
    EXPECT_GT(Angle(turned, r.front->Pose().Rotation()), 19.0f);   // 20 degrees at a standstill
    hub->Horizontal = 0;
    Step();
    EXPECT_EQ(r.front->steerAngle, 0);
    EXPECT_EQ(bar.Pose().Rotation(), turned);
}

TEST_F(BikeTest, RearSlideGainRisesThenDecays) {
    AddHub();
    BikeRig r = MakeBike();
    hub->rearBrakeOn = true;
    for (int i = 1; i <= 36; ++i) {
        Step();
        EXPECT_NEAR(r.bike->stiffPowerGain, std::min(0.025f * i, 0.9f), 1e-5f) << i;
    }
    Step(4);
    EXPECT_FLOAT_EQ(r.bike->stiffPowerGain, 0.9f);   // held at the cap at a standstill
    EXPECT_NEAR(r.rear->sidewaysFriction.stiffness, 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(r.rear->brakeTorque, r.bike->frontBrakePower * 0.5f);
    // Front grip from the gain before the step: 1 - 0.5 x 0.9.
    EXPECT_NEAR(r.front->sidewaysFriction.stiffness, 0.55f, 1e-5f);

    hub->rearBrakeOn = false;
    Step(18);
    EXPECT_EQ(r.bike->stiffPowerGain, 0);
    EXPECT_EQ(r.rear->sidewaysFriction.stiffness, 1);
    EXPECT_EQ(r.front->sidewaysFriction.stiffness, 1);
    EXPECT_EQ(r.rear->brakeTorque, 0);
}

TEST_F(BikeTest, RearSlideCapFallsWithSpeedAndLeanRaisesFrontGrip) {
    AddHub();
    BikeRig r = MakeBike();
    hub->rearBrakeOn = true;
    hub->VerticalMassShift = 1;   // tmpMassShift 0.08
    SetKmh(r, 100);
    Step(60);
    const float cap = 0.9f - 100.0f / 300;
    EXPECT_NEAR(r.bike->stiffPowerGain, cap, 1e-5f);
    EXPECT_NEAR(r.rear->sidewaysFriction.stiffness, 1 - cap, 1e-5f);   // about 0.43
    EXPECT_NEAR(r.front->sidewaysFriction.stiffness, 1 - (0.5f * cap - 0.24f), 1e-5f);
    // Crashed (at the end of the first step), the brake lets go and the slide decays.
    r.bike->Pose().SetLocalEulerAngles({0, 0, 90});
    Step(2);
    ASSERT_TRUE(r.bike->crashed);
    EXPECT_EQ(r.rear->brakeTorque, 0);
    EXPECT_NEAR(r.bike->stiffPowerGain, cap - 0.05f, 1e-5f);
}

TEST_F(BikeTest, ReverseRequestWaitsForAStandstill) {
    AddHub();
    BikeRig r = MakeBike();
    hub->reverse = true;
    SetKmh(r, 0.1f);
    Step(3);
    EXPECT_TRUE(hub->reverse);   // pending while the bike moves
    EXPECT_FALSE(r.bike->isReverseOn);
    SetKmh(r, 0);
    Step();
    EXPECT_FALSE(hub->reverse);
    EXPECT_TRUE(r.bike->isReverseOn);
    hub->reverse = true;
    Step();
    EXPECT_FALSE(r.bike->isReverseOn);   // a second request toggles back

    r.bike->Pose().SetLocalEulerAngles({0, 0, 90});
    Step();
    hub->reverse = true;
    Step();
    EXPECT_TRUE(hub->reverse) << "no toggle while crashed";
}

TEST_F(BikeTest, BrakingWithTheFrontWheelInTheAirCoastsAndZeroesEveryTorque) {
    AddHub();
    BikeRig r = MakeBike();   // no world: the probe finds no ground
    hub->Vertical = -1;
    hub->rearBrakeOn = true;
    Step();
    EXPECT_TRUE(r.bike->isFrontWheelInAir);
    EXPECT_EQ(r.front->brakeTorque, 0);
    EXPECT_EQ(r.rear->brakeTorque, 0);   // set by the rear brake, zeroed by coasting
    EXPECT_EQ(r.front->motorTorque, 0);
    EXPECT_EQ(r.rear->motorTorque, 0);
    EXPECT_FLOAT_EQ(r.Marker().y, r.bike->normalCoM);
}

TEST_F(BikeTest, EngineRpmFollowsTheRearWheelAndGearsClimb) {
    AddHub();
    BikeSpec spec;
    spec.GearRatio = {12, 8, 6, 4};
    spec.MaxEngineRPM = 6000;
    spec.EngineRedline = 6500;
    spec.MinEngineRPM = 2000;
    BikeRig r = MakeBike(spec);
    hub->Vertical = 0.5f;   // the rear wheel spins up in the air
    int top = 0;
    for (int i = 0; i < 60; ++i) {
        // The bike steps before its wheels: it reads the rpm of the step before.
        const int gear = r.bike->CurrentGear;
        const float wheelRpm = r.rear->Rpm();
        Step();
        float rpm = wheelRpm * spec.GearRatio[gear];
        if (rpm > spec.EngineRedline) rpm = spec.MaxEngineRPM;
        ASSERT_FLOAT_EQ(r.bike->EngineRPM, rpm) << "step " << i;
        ASSERT_LE(r.bike->EngineRPM, spec.EngineRedline);
        top = std::max(top, r.bike->CurrentGear);
    }
    EXPECT_EQ(top, 3);
    // The rear brake stops the wheel; the gears come down on the way.
    hub->Vertical = 0;
    hub->rearBrakeOn = true;
    Step(40);
    EXPECT_EQ(r.rear->Rpm(), 0);
    const int stopped = r.bike->CurrentGear;
    EXPECT_LT(stopped, 3);
    // Rolling backwards: negative rpm, the downshift finds nothing and the gear stays.
    hub->rearBrakeOn = false;
    hub->Vertical = 1;
    r.bike->isReverseOn = true;
    Step(20);
    EXPECT_LT(r.rear->Rpm(), 0);
    EXPECT_LT(r.bike->EngineRPM, 0);
    EXPECT_EQ(r.bike->CurrentGear, stopped);
}

}  // namespace
}  // namespace stuntway::testing
