// What the bike does with a scene that lacks a piece: no hub, no gears, a zero rpm limit, no
// marker or visuals. Each is said once at set-up, and the steps go on without errors.
#include <cmath>

#include "bike_fixture.h"

namespace stuntway::testing {
namespace {

int GuardErrors() {
    int n = 0;
    for (const LogLine& l : Log::Captured()) n += l.text.find("BikeController.") == 0;
    return n;
}

TEST_F(BikeTest, WithoutAHubOnlyRpmAndGearFollowTheRearWheel) {
    BikeSpec spec;
    spec.GearRatio = {10, 5, 2};
    spec.MaxEngineRPM = 3000;
    spec.EngineRedline = 3500;
    spec.MinEngineRPM = 500;
    BikeRig r = MakeBike(spec);   // no "gameScenario"
    EXPECT_FALSE(r.bike->HasHub());
    r.body->SetVelocity({0, 0, 20});
    for (int i = 0; i < 40; ++i) {
        r.rear->motorTorque = 300;   // turned by hand: the bike writes no torque
        const float wheelRpm = r.rear->Rpm();
        const int gear = r.bike->CurrentGear;
        Step();
        float rpm = wheelRpm * spec.GearRatio[gear];
        if (rpm > spec.EngineRedline) rpm = spec.MaxEngineRPM;
        ASSERT_FLOAT_EQ(r.bike->EngineRPM, rpm);
        EXPECT_EQ(r.rear->motorTorque, 300);
    }
    EXPECT_GT(r.rear->Rpm(), 300);
    EXPECT_GT(r.bike->CurrentGear, 0);
    EXPECT_EQ(r.bike->bikeSpeed, 0);   // no road speed, no drive, no steering
    EXPECT_EQ(r.front->steerAngle, 0);
    EXPECT_EQ(LoggedWith("gameScenario"), 1);
    EXPECT_EQ(GuardErrors(), 0);
}

TEST_F(BikeTest, AnEmptyGearListDrivesOnOneGearOfRatioOne) {
    AddHub();
    BikeRig r = BuildOnly();
    r.bike->GearRatio.clear();
    r.bike->CurrentGear = 3;   // and a gear that points nowhere
    Step();
    EXPECT_EQ(r.bike->CurrentGear, 0);
    hub->Vertical = 0.5f;
    for (int i = 0; i < 30; ++i) {
        const float wheelRpm = r.rear->Rpm();
        Step();
        float rpm = wheelRpm > r.bike->EngineRedline ? r.bike->MaxEngineRPM : wheelRpm;
        ASSERT_FLOAT_EQ(r.bike->EngineRPM, rpm);
    }
    EXPECT_GT(r.bike->EngineRPM, 0);
    EXPECT_EQ(r.bike->CurrentGear, 0);
    EXPECT_EQ(LoggedWith("GearRatio is empty"), 1);
    EXPECT_EQ(GuardErrors(), 0);
}

TEST_F(BikeTest, AZeroRpmLimitKeepsThePublishedValuesFinite) {
    AddHub();
    BikeRig r = BuildOnly();
    r.bike->MaxEngineRPM = 0;
    r.bike->EngineRedline = 0;
    r.bike->MinEngineRPM = 0;
    hub->Vertical = 0.5f;
    for (int i = 0; i < 30; ++i) {
        Step();
        ASSERT_TRUE(std::isfinite(r.bike->EngineRPM));
        ASSERT_EQ(r.bike->RpmRatio(), 0);
    }
    EXPECT_EQ(r.bike->EngineRPM, 0);   // pinned to the limit
    EXPECT_EQ(LoggedWith("MaxEngineRPM is 0"), 1);
    // A live limit gives the plain ratio.
    r.bike->MaxEngineRPM = 4000;
    r.bike->EngineRPM = -1000;
    EXPECT_FLOAT_EQ(r.bike->RpmRatio(), 0.25f);
}

TEST_F(BikeTest, MissingMarkerAndVisualsAreSkipped) {
    AddHub();
    BikeRig r = BuildOnly();
    const Vec3 bodyCoM = r.body->CenterOfMassLocal();
    r.bike->CoM = nullptr;
    r.bike->rearPendulumn = nullptr;
    r.bike->suspensionFront_down = nullptr;
    r.bike->steeringWheel = nullptr;
    r.bike->meshFrontWheel = nullptr;
    r.bike->meshRearWheel = nullptr;
    Step();
    // Every branch: throttle, full power, brake, lean, steering, crash, restart.
    for (float v : {0.5f, 1.0f, -1.0f, 0.0f}) {
        hub->Vertical = v;
        hub->Horizontal = 1;
        hub->VerticalMassShift = 1;
        hub->HorizontalMassShift = -1;
        hub->rearBrakeOn = v < 0;
        Step(3);
    }
    EXPECT_NEAR(r.front->steerAngle, 20, 1e-3f);
    r.bike->Pose().SetLocalEulerAngles({0, 0, 90});
    Step();
    EXPECT_TRUE(r.bike->crashed);
    hub->restartBike = true;
    Step();
    EXPECT_FALSE(r.bike->crashed);
    EXPECT_EQ(r.body->CenterOfMassLocal(), bodyCoM);   // no marker: never moved
    EXPECT_EQ(GuardErrors(), 0);
    EXPECT_EQ(LoggedWith("no CoM marker"), 1);
    EXPECT_EQ(LoggedWith("no swing arm"), 1);
    EXPECT_EQ(LoggedWith("no lower fork"), 1);
    EXPECT_EQ(LoggedWith("no handlebar"), 1);
    EXPECT_EQ(LoggedWith("visible wheel is missing"), 1);
}

TEST_F(BikeTest, ABikeWithoutWheelsStandsStillQuietly) {
    AddHub();
    BikeRig r = BuildOnly();
    r.bike->coll_rearWheel = nullptr;
    hub->Vertical = 1;
    Step(10);
    EXPECT_EQ(r.bike->EngineRPM, 0);
    EXPECT_EQ(LoggedWith("needs a RigidBody and both wheel colliders"), 1);
    EXPECT_EQ(GuardErrors(), 0);
}

TEST_F(BikeTest, SpringRatesPastTheIntRangeAreHeldNotWrapped) {
    AddHub();
    BikeRig r = BuildOnly();
    r.front->suspensionSpring.spring = 1e20f;
    r.rear->suspensionSpring.spring = std::nanf("");
    Step();
    EXPECT_EQ(r.bike->normalFrontSuspSpring, 2147483647);
    EXPECT_EQ(r.bike->normalRearSuspSpring, 0);
}

}  // namespace
}  // namespace stuntway::testing
