// The balance side of the bike's step on a bare engine: crash windows, restart poses, spring
// restoration, the wheelie assist and the rider's lean, all read from the marker and the body.
#include <cmath>
#include <limits>

#include "bike_fixture.h"

namespace stuntway::testing {
namespace {

// The direction given to nextafter when a bound must move up by one float; its negative moves the
// bound down.
constexpr float kUp = std::numeric_limits<float>::infinity();

// Sets the speed along world +z, replacing any other velocity: 36 km/h becomes 10 m/s.
void SetKmh(BikeRig& r, float kmh) { r.body->SetVelocity({0, 0, kmh / 3.6f}); }

TEST_F(BikeTest, CrashWindowsAreInclusive) {
    AddHub();
    // Each case: a pose, which bound is set to the angle it reads back, and which way "just
    // outside" lies. The other window is out of reach.
    struct Case {
        const char* what;
        Vec3 euler;
        int bound;         // 1..4: crashAngle01..04
        float outward;     // direction of the value just outside the window
    } cases[] = {
        {"roll at the lower bound", {0, 0, 60}, 1, kUp},
        {"roll at the upper bound", {0, 0, 300}, 2, -kUp},
        {"pitch at the lower bound", {50, 0, 0}, 3, kUp},
        {"pitch at the upper bound", {310, 0, 0}, 4, -kUp},
    };
    for (const Case& c : cases) {
        for (bool inside : {true, false}) {
            BikeRig r = BuildOnly();
            r.bike->Pose().SetLocalEulerAngles(c.euler);
            // The angle is read back because the way through a rotation can change its last bits.
            // The bounds are set to a single float's precision, so they need the value that the
            // pose reports, not the one that was put in.
            const Vec3 read = r.bike->Pose().LocalEulerAngles();
            const float angle = c.bound <= 2 ? read.z : read.x;
            // With the lower roll bound at the angle itself the bike must crash. One float higher,
            // the angle lies just outside the window and the bike must not.
            const float bound = inside ? angle : std::nextafter(angle, c.outward);
            // A bike crashes when its roll lies from bound 1 to bound 2 or its pitch from 3 to 4.
            // When bound 1 is tested the roll window runs from about 60 to 350, while the pitch
            // window, 100 to 260, stays clear of the pitch of 0.
            r.bike->crashAngle01 = c.bound == 1 ? bound : (c.bound == 2 ? 10 : 100);
            r.bike->crashAngle02 = c.bound == 2 ? bound : (c.bound == 1 ? 350 : 260);
            r.bike->crashAngle03 = c.bound == 3 ? bound : (c.bound == 4 ? 10 : 100);
            r.bike->crashAngle04 = c.bound == 4 ? bound : (c.bound == 3 ? 350 : 260);
            Step();
            EXPECT_EQ(r.bike->crashed, inside) << c.what;
            if (inside) {
                EXPECT_EQ(r.Marker(), Vec3(0, r.bike->CoMWhenCrahsed, 0)) << c.what;
                EXPECT_EQ(r.body->CenterOfMassLocal(), r.Marker()) << c.what;
                EXPECT_FLOAT_EQ(r.body->drag, 0.1f);
                EXPECT_FLOAT_EQ(r.body->angularDrag, 0.01f);
            }
            // The bike is removed and a step run before the next case builds its own, so two bikes
            // never share a step.
            Destroy(r.bike->Object());
            Step();
        }
    }
}

TEST_F(BikeTest, WhileCrashedNothingDrivesOrSteers) {
    AddHub();
    BikeRig r = MakeBike();
    r.bike->Pose().SetLocalEulerAngles({0, 0, 90});
    Step();
    ASSERT_TRUE(r.bike->crashed);
    // Full throttle and steering are given after the crash, together with a speed, so the zeros
    // below come from the crash and not from missing input.
    hub->Vertical = 1;
    hub->Horizontal = 1;
    SetKmh(r, 50);
    Step(3);
    EXPECT_EQ(r.rear->motorTorque, 0);
    EXPECT_EQ(r.front->steerAngle, 0);
    EXPECT_FLOAT_EQ(r.body->drag, 0.1f);   // air resistance is not updated while crashed
    EXPECT_TRUE(r.bike->crashed);
}

TEST_F(BikeTest, FullRestartPutsTheBikeAtTheStartEveryStep) {
    AddHub();
    BikeRig r = MakeBike();
    r.bike->Pose().SetPositionAndRotation({5, 3, 7}, Quat::Euler(20, 45, 90));
    r.body->SetVelocity({1, 2, 3});
    r.body->SetAngularVelocity({0.5f, 0, 0});
    // A torque left from before the crash, which the restart has to clear.
    r.rear->motorTorque = 100;
    Step();
    ASSERT_TRUE(r.bike->crashed);
    hub->restartBike = hub->fullRestartBike = true;
    // The flags stay set, so the second step must restart the bike again with the same result
    // instead of letting it fall or drive.
    for (int i = 0; i < 2; ++i) {
        Step();
        EXPECT_FALSE(r.bike->crashed);
        EXPECT_EQ(r.bike->Pose().Position(), Vec3(0, 1.1f, -11));
        EXPECT_EQ(r.bike->Pose().Rotation(), Quat::Identity());
        EXPECT_EQ(r.body->Velocity(), Vec3::Zero());
        EXPECT_EQ(r.body->AngularVelocity(), Vec3::Zero());
        EXPECT_EQ(r.Marker(), Vec3(0, r.bike->normalCoM, 0));
        EXPECT_EQ(r.body->CenterOfMassLocal(), r.Marker());
        EXPECT_EQ(r.rear->motorTorque, 0);
        EXPECT_EQ(r.front->brakeTorque, 0);
    }
}

TEST_F(BikeTest, RestartRisesUprightOnItsHeadingAndKeepsTheRest) {
    AddHub();
    BikeRig r = MakeBike();
    // Only the roll of 30 degrees should go; the heading of 45 has to stay.
    r.bike->Pose().SetPositionAndRotation({5, 3, 7}, Quat::Euler(0, 45, 30));
    r.bike->isReverseOn = true;
    r.bike->stiffPowerGain = 0.3f;
    r.bike->CurrentGear = 2;
    r.rear->suspensionSpring.spring = r.bike->normalRearSuspSpring + 3000.0f;
    hub->VerticalMassShift = 0.5f;
    hub->restartBike = true;
    Step();
    // The bike rises by 0.1 for each step that the restart is held: 3, 3.1, 3.2.
    EXPECT_NEAR(r.bike->Pose().Position().y, 3.1f, 1e-5f);
    EXPECT_NEAR(r.bike->Pose().Position().x, 5, 1e-5f);
    const Vec3 e = r.bike->Pose().EulerAngles();
    EXPECT_NEAR(e.y, 45, 1e-3f);
    EXPECT_TRUE(std::fabs(e.x) < 1e-3f && std::fabs(e.z) < 1e-3f) << ToString(e);
    Step();
    EXPECT_NEAR(r.bike->Pose().Position().y, 3.2f, 1e-5f);   // again on every held step
    // Carried over: lean, reverse, gear, slide (decaying as released) and spring rates.
    EXPECT_FLOAT_EQ(r.bike->tmpMassShift, 0.04f);
    EXPECT_TRUE(r.bike->isReverseOn);
    EXPECT_EQ(r.bike->CurrentGear, 2);
    // Two steps have passed: the slide lost 0.05 in each, and the rear spring 500, from 3000 above
    // its normal rate to 2000. The lean is 0.08 times the input of 0.5.
    EXPECT_NEAR(r.bike->stiffPowerGain, 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(r.rear->suspensionSpring.spring, r.bike->normalRearSuspSpring + 2000.0f);
}

TEST_F(BikeTest, FrontSpringDropsAfterTheBrakeAndClimbsTo500Steps) {
    AddHub();
    BikeSpec spec;
    spec.frontWheel.spring = 35250;
    BikeRig r = MakeBike(spec);   // the latch starts set: this first step dropped it
    EXPECT_FALSE(r.bike->forgeBlocked);
    EXPECT_EQ(r.front->suspensionSpring.spring, 500);
    // From 500 the spring gains 500 a step, so 69 steps reach 500 + 34500 = 35000. That is still
    // below 35250, so one more step is taken, to 35500, and there it stays.
    Step(69);
    EXPECT_EQ(r.front->suspensionSpring.spring, 35000);
    Step();
    EXPECT_EQ(r.front->suspensionSpring.spring, 35500);   // the first multiple of 500 above
    Step(5);
    EXPECT_EQ(r.front->suspensionSpring.spring, 35500);
    r.bike->forgeBlocked = true;   // as a front-brake step leaves it
    Step();
    EXPECT_EQ(r.front->suspensionSpring.spring, 500);
}

TEST_F(BikeTest, RearSpringStiffensWithNoseUpAtFullPowerAndFallsBack) {
    AddHub();
    struct Case {
        float pitch;
        bool esp;
        float added;
    } cases[] = {
        {330, false, 15000}, {300, false, 20000}, {345, true, 7500}, {30, false, 0},
    };
    // The gain is 500 for each degree of nose-up: pitch 330 is 30 degrees up and adds 15000, 345
    // adds 7500. At 60 degrees it is 20000, not 30000. A pitch of 30 points the nose down and adds
    // nothing.
    for (const Case& c : cases) {
        BikeRig r = MakeBike();
        const float saved = static_cast<float>(r.bike->normalRearSuspSpring);
        r.bike->Pose().SetLocalEulerAngles({c.pitch, 0, 0});
        hub->Vertical = 1;
        hub->ESPMode = c.esp;
        Step();
        EXPECT_NEAR(r.rear->suspensionSpring.spring, saved + c.added, 0.05f) << c.pitch;
        Destroy(r.bike->Object());
        Step();
    }
    // The hub is shared by all the bikes of this test, so the input of the last case must be
    // cleared first.
    hub->Vertical = 0;
    hub->ESPMode = false;
    BikeRig r = MakeBike();
    const float saved = static_cast<float>(r.bike->normalRearSuspSpring);
    // Above its normal rate the spring loses 500 a step: 7345.6 - 15 * 500 = -154.4. The last step
    // may pass below the normal rate, and nothing brings the spring back up.
    r.rear->suspensionSpring.spring = saved + 7345.6f;
    Step(15);
    EXPECT_NEAR(r.rear->suspensionSpring.spring, saved - 154.4f, 0.01f);
    Step(3);
    EXPECT_NEAR(r.rear->suspensionSpring.spring, saved - 154.4f, 0.01f);   // below, and stays
}

TEST_F(BikeTest, WheelieAssistMovesTheCentreOfMassBySpeedAndLean) {
    AddHub();
    BikeSpec spec;
    spec.wheelBase = 1.4f;
    struct Case {
        float kmh, roll;
        bool esp;
        // At 30 km/h the drop is 0.1 while the bike is nearly upright and 0.5 at 20 degrees to
        // either side (340 is 20 the other way). At 150 km/h it is 0.5 whatever the roll.
        float drop;   // S as it stands
    } cases[] = {
        {30, 0, false, 0.1f}, {30, 20, false, 0.5f}, {30, 340, false, 0.5f},
        {30, 5, false, 0.1f}, {150, 0, false, 0.5f}, {150, 45, false, 0.5f},
    };
    for (const Case& c : cases) {
        BikeRig r = MakeBike(spec);
        const float bd = r.bike->baseDistance;
        r.bike->Pose().SetLocalEulerAngles({0, 0, c.roll});
        hub->Vertical = 1;
        SetKmh(r, c.kmh);
        Step();
        const Vec3 com = r.body->CenterOfMassLocal();
        // With a baseDistance of 1.4 and a drop of 0.1, y is 0.5 - 1 - 0.1 = -0.6 and z is 1 - 2 =
        // -1.
        EXPECT_NEAR(com.y, bd / 2.8f - 1 - c.drop, 1e-4f) << c.kmh << " km/h, roll " << c.roll;
        EXPECT_NEAR(com.z, bd / 1.4f - 2, 1e-4f);
        Destroy(r.bike->Object());
        Step();
    }
    // ESP: the marker keeps its riding place.
    BikeRig r = MakeBike(spec);
    // The throttle is still full from the loop above, so it is the ESP mode that keeps the centre
    // of mass in place.
    hub->ESPMode = true;
    SetKmh(r, 30);
    Step();
    EXPECT_EQ(r.body->CenterOfMassLocal(), Vec3(0, r.bike->normalCoM, 0));
}

TEST_F(BikeTest, RiderLeanMovesTheMarkerAndReleaseRecentresIt) {
    AddHub();
    BikeRig r = MakeBike();
    hub->VerticalMassShift = 1;
    hub->HorizontalMassShift = -1;
    Step();
    EXPECT_FLOAT_EQ(r.bike->tmpMassShift, 0.08f);
    // A full sideways lean moves the marker by 1/40 and a full forward lean by 0.08, while the
    // height stays at the riding value.
    EXPECT_EQ(r.Marker(), Vec3(-1 / 40.0f, r.bike->normalCoM, 0.08f));
    EXPECT_EQ(r.body->CenterOfMassLocal(), r.Marker());
    hub->VerticalMassShift = 0;
    hub->HorizontalMassShift = 0;
    Step();
    // Release is not gradual: a single step takes the lean back to exactly 0.
    EXPECT_EQ(r.bike->tmpMassShift, 0);
    EXPECT_EQ(r.Marker(), Vec3(0, r.bike->normalCoM, 0));
    // Coasting applied the marker before the release: the body keeps the lean for a step.
    EXPECT_EQ(r.body->CenterOfMassLocal(), Vec3(-1 / 40.0f, r.bike->normalCoM, 0.08f));
    // This second step hands the recentred marker to the body.
    Step();
    EXPECT_EQ(r.body->CenterOfMassLocal(), r.Marker());
}

}  // namespace
}  // namespace stuntway::testing
