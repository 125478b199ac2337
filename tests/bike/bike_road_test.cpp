// The three bikes on a flat Bullet road: they stand, ride, brake and wheelie by the centre of
// mass alone; the front brake's stoppie shift and the ground probe under the bike's own body.
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "bike/bike_spec.h"
#include "bike_fixture.h"

namespace stuntway::testing {
namespace {

// Signed lean from upright, degrees (roll or pitch as read back in [0, 360)).
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

class BikeOnRoad : public BikeRoadTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BikeOnRoad, StandsRidesAndBrakesWithoutFalling) {
    BikeSpec spec;
    ASSERT_TRUE(LoadBikeSpec(GetParam(), spec));
    AddHub();
    BikeRig r = MakeBike(spec, {0, 0.8f, 0});
    Step(75);   // settle
    EXPECT_FALSE(r.bike->crashed);
    EXPECT_FALSE(r.bike->isFrontWheelInAir);
    EXPECT_LT(r.bike->bikeSpeed, 1.0f);

    hub->Vertical = 0.9f;
    float top = 0;
    int topGear = 0;
    for (int i = 0; i < 400; ++i) {
        Step();
        top = std::max(top, r.bike->bikeSpeed);
        topGear = std::max(topGear, r.bike->CurrentGear);
        ASSERT_FALSE(r.bike->crashed) << "step " << i << " roll "
                                      << Signed(r.bike->Pose().LocalEulerAngles().z) << " pitch "
                                      << Signed(r.bike->Pose().LocalEulerAngles().x);
    }
    std::printf("%s: %.1f km/h in 8 s, gear %d\n", GetParam(), top, topGear + 1);
    EXPECT_GT(top, 25.0f);
    EXPECT_GT(topGear, 0);
    EXPECT_LT(std::fabs(Signed(r.bike->Pose().LocalEulerAngles().z)), 20.0f);
    EXPECT_GT(r.body->Position().z, 10.0f);

    hub->Vertical = -1;
    for (int i = 0; i < 400 && r.bike->bikeSpeed > 0.5f; ++i) {
        Step();
        ASSERT_FALSE(r.bike->crashed) << "braking, step " << i;
    }
    EXPECT_LT(r.bike->bikeSpeed, 3.0f);
}

TEST_P(BikeOnRoad, LeansIntoATurnAndComesRound) {
    BikeSpec spec;
    ASSERT_TRUE(LoadBikeSpec(GetParam(), spec));
    AddHub();
    BikeRig r = MakeBike(spec, {0, 0.8f, 0});
    Step(75);
    hub->Vertical = 0.9f;
    Step(150);
    hub->Horizontal = 0.6f;   // right
    float lean = 0;
    for (int i = 0; i < 100; ++i) {
        Step();
        ASSERT_FALSE(r.bike->crashed) << "step " << i;
        lean = std::min(lean, Signed(r.bike->Pose().LocalEulerAngles().z));
    }
    EXPECT_LT(lean, -10.0f) << "a lean to the right reads as a roll below 360";
    EXPECT_GT(r.bike->Pose().LocalEulerAngles().y, 30.0f);
    EXPECT_LT(r.bike->Pose().LocalEulerAngles().y, 180.0f);
}

// Standing still, the two springs carry the weight between them from step to step; a damper
// too strong for the bike's pitch inertia at the physics rate rocks it at the step rate
// instead, one wheel holding the whole weight and the other none (and so no brake grip).
TEST_P(BikeOnRoad, StandingBikeSharesItsWeightEveryStep) {
    BikeSpec spec;
    ASSERT_TRUE(LoadBikeSpec(GetParam(), spec));
    AddHub();
    BikeRig r = MakeBike(spec, {0, 0.8f, 0});
    Step(100);
    const float weight = spec.mass * 9.81f;
    for (int i = 0; i < 20; ++i) {
        Step();
        WheelHit front, rear;
        ASSERT_TRUE(r.front->GetGroundHit(front));
        ASSERT_TRUE(r.rear->GetGroundHit(rear));
        EXPECT_GT(front.force, 0.3f * weight) << "step " << i;
        EXPECT_GT(rear.force, 0.3f * weight) << "step " << i;
        EXPECT_NEAR(front.force + rear.force, weight, 0.05f * weight) << "step " << i;
    }
}

// Stopped on the front brake and put back on its wheels in place with one step of R, a bike
// stands: its centre of mass hangs below the wheels' contact line.
TEST_P(BikeOnRoad, RestartedInPlaceAtAStandstillStaysUp) {
    BikeSpec spec;
    ASSERT_TRUE(LoadBikeSpec(GetParam(), spec));
    AddHub();
    BikeRig r = MakeBike(spec, {0, 0.8f, 0});
    Step(75);
    hub->Vertical = 0.9f;
    Step(150);
    hub->Vertical = -1;
    for (int i = 0; i < 300 && r.bike->bikeSpeed > 0.3f; ++i) Step();
    hub->Vertical = 0;
    ASSERT_FALSE(r.bike->crashed);
    hub->restartBike = true;
    Step();
    hub->restartBike = false;
    for (int i = 0; i < 100; ++i) {
        Step();
        ASSERT_FALSE(r.bike->crashed) << "step " << i;
    }
    EXPECT_LT(std::fabs(Signed(r.bike->Pose().LocalEulerAngles().z)), 5.0f);
    EXPECT_LT(std::fabs(Signed(r.bike->Pose().LocalEulerAngles().x)), 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Bikes, BikeOnRoad, ::testing::Values("sport", "chopper", "motard"));

// Full front brake from 40 km/h: the sport and motard bikes stand on the front wheel (rear up,
// nose down several degrees) and come back down; the heavy chopper brakes as hard but stays on
// both wheels. None of them goes over.
struct BrakeCase {
    const char* bike;
    bool stoppie;
};

void PrintTo(const BrakeCase& c, std::ostream* os) { *os << c.bike; }

class FrontBrakeFrom40 : public BikeRoadTest, public ::testing::WithParamInterface<BrakeCase> {};

TEST_P(FrontBrakeFrom40, StoppieOrNotAsTheBikeIsBuilt) {
    const BrakeCase& c = GetParam();
    BikeSpec spec;
    ASSERT_TRUE(LoadBikeSpec(c.bike, spec));
    AddHub();
    BikeRig r = MakeBike(spec, {0, 0.8f, 0});
    Step(100);
    r.body->SetVelocity(r.bike->Pose().Forward() * (40 / 3.6f));
    Step();
    hub->Vertical = -1;
    float noseDown = 0;
    int rearUpSteps = 0, to25 = -1, steps = 0;
    for (; steps < 200 && r.bike->bikeSpeed > 0.3f; ++steps) {
        Step();
        ASSERT_FALSE(r.bike->crashed) << c.bike << " went over at step " << steps;
        noseDown = std::max(noseDown, Signed(r.bike->Pose().LocalEulerAngles().x));
        rearUpSteps += !r.rear->IsGrounded();
        if (to25 < 0 && r.bike->bikeSpeed < 25) to25 = steps + 1;
    }
    const float dt = Time::FixedDeltaTime();
    std::printf("%s: 40 to 25 km/h in %.2f s, stopped in %.2f s, nose down %.1f deg, rear up "
                "%d steps\n", c.bike, to25 * dt, steps * dt, noseDown, rearUpSteps);
    ASSERT_GT(to25, 0);
    EXPECT_LT(to25 * dt, 0.8f) << "a hard brake: about 8 m/s2 or more";
    EXPECT_LT(r.bike->bikeSpeed, 0.5f);
    if (c.stoppie) {
        EXPECT_GT(noseDown, 5.0f);
        EXPECT_GT(rearUpSteps, 5);
    } else {
        EXPECT_LT(noseDown, 3.0f);
        EXPECT_EQ(rearUpSteps, 0);
    }
    hub->Vertical = 0;
    Step(100);
    EXPECT_FALSE(r.bike->crashed);
    EXPECT_LT(std::fabs(Signed(r.bike->Pose().LocalEulerAngles().x)), 3.0f) << "back down";
    EXPECT_TRUE(r.rear->IsGrounded());
}

INSTANTIATE_TEST_SUITE_P(Bikes, FrontBrakeFrom40,
                         ::testing::Values(BrakeCase{"sport", true}, BrakeCase{"motard", true},
                                           BrakeCase{"chopper", false}),
                         [](const auto& test) { return std::string(test.param.bike); });

// A settled default bike rolling forward at `kmh`.
BikeRig RollingBike(BikeRoadTest& t, BikeRig r, float kmh) {
    (void)t;
    r.body->SetVelocity(r.bike->Pose().Forward() * (kmh / 3.6f));
    return r;
}

TEST_F(BikeRoadTest, StoppieRaisesTheMarkerStepByStepToItsCap) {
    AddHub();
    BikeSpec spec;
    spec.frontBrakePower = 100;   // 3000 after set-up
    BikeRig r = MakeBike(spec, {0, 0.8f, 0});
    Step(75);
    ASSERT_FALSE(r.bike->isFrontWheelInAir);
    RollingBike(*this, r, 50);
    hub->Vertical = -1;
    float y = r.Marker().y;
    for (int i = 0; i < 4; ++i) {
        Step();
        ASSERT_GT(r.bike->bikeSpeed, 1);
        EXPECT_FLOAT_EQ(r.front->brakeTorque, 3000);
        EXPECT_EQ(r.rear->motorTorque, 0);
        EXPECT_TRUE(r.bike->forgeBlocked);
        EXPECT_NEAR(r.Marker().y, y + 0.015f, 1e-5f) << "step " << i;
        // Applied with z = the lean value (0) + 0.05; the release re-centres the marker after.
        EXPECT_NEAR(r.body->CenterOfMassLocal().z, 0.05f, 1e-6f);
        EXPECT_EQ(r.body->CenterOfMassLocal().y, r.Marker().y);
        EXPECT_EQ(r.Marker().z, 0);
        y = r.Marker().y;
    }
    r.marker->Pose().SetLocalPosition({0, -0.11f, 0});
    Step();
    EXPECT_FLOAT_EQ(r.Marker().y, -0.1f);
    // Released: the front spring drops to 0 (+500) on the first step without the brake.
    hub->Vertical = 0;
    Step();
    EXPECT_FALSE(r.bike->forgeBlocked);
    EXPECT_EQ(r.front->suspensionSpring.spring, 500);
}

TEST_F(BikeRoadTest, StandingStillTheBrakeResetsTheMarkerHeight) {
    AddHub();
    BikeRig r = MakeBike({}, {0, 0.8f, 0});
    Step(75);
    hub->Vertical = -1;
    r.marker->Pose().SetLocalPosition({0, -0.4f, 0});
    Step();
    EXPECT_LE(r.bike->bikeSpeed, 1);
    EXPECT_FLOAT_EQ(r.Marker().y, r.bike->normalCoM);
}

TEST_F(BikeRoadTest, GroundProbeLooksPastTheBikesOwnColliders) {
    AddHub();
    BikeRig r = BuildOnly({}, {0, 0.8f, 0});
    // A mudguard of the bike's own under the front wheel's mount.
    SceneObject& guard = r.front->Object().AddChild("mudguard");
    guard.Pose().SetLocalPosition({0, -0.25f, 0});
    guard.AddComponent<BoxCollider>().size = {0.3f, 0.04f, 0.3f};
    Step(75);
    ASSERT_FALSE(r.bike->isFrontWheelInAir);
    // The last probe was the rear's; probe the front again.
    r.bike->ApplyLocalPositionToVisuals(*r.front);
    ASSERT_TRUE(r.bike->hit.object);
    EXPECT_EQ(r.bike->hit.object->Name(), "Road");
    const SceneObject& visual = r.front->Object().Child(0);
    EXPECT_NEAR(visual.Pose().Position().y, r.front->radius, 0.02f);   // on the road
}

TEST_F(BikeRoadTest, AFrontWheelNotNamedForTheProbeNeverBrakes) {
    AddHub();
    BikeRig r = BuildOnly({}, {0, 0.8f, 0});
    r.front->Object().SetName("front");
    Step(75);
    RollingBike(*this, r, 30);
    hub->Vertical = -1;
    Step(3);
    EXPECT_TRUE(r.bike->isFrontWheelInAir);
    EXPECT_EQ(r.front->brakeTorque, 0);
    EXPECT_FALSE(r.bike->forgeBlocked);
}

TEST_F(BikeRoadTest, AFullRestartMovesTheBodyInTheWorld) {
    AddHub();
    BikeRig r = MakeBike({}, {4, 0.8f, 9}, 70);
    Step(50);
    r.body->SetVelocity({3, 0, 3});
    hub->restartBike = hub->fullRestartBike = true;
    Step();
    hub->restartBike = hub->fullRestartBike = false;
    EXPECT_NEAR(r.body->Position().x, 0, 1e-3f);
    EXPECT_NEAR(r.body->Position().z, -11, 1e-3f);
    EXPECT_LT(r.body->Velocity().Length(), 0.3f);   // one step of gravity at most
    Step(75);   // it drops onto its wheels there and stands
    EXPECT_FALSE(r.bike->crashed);
    EXPECT_NEAR(r.body->Position().z, -11, 0.05f);
    EXPECT_FALSE(r.bike->isFrontWheelInAir);
}

TEST_F(BikeRoadTest, FullPowerLiftsTheFront) {
    AddHub();
    BikeSpec spec;
    ASSERT_TRUE(LoadBikeSpec("sport", spec));
    BikeRig r = MakeBike(spec, {0, 0.8f, 0});
    Step(75);
    hub->Vertical = 1;
    float noseUp = 0;
    for (int i = 0; i < 150 && !r.bike->crashed; ++i) {
        Step();
        noseUp = std::max(noseUp, -Signed(r.bike->Pose().LocalEulerAngles().x));
    }
    EXPECT_GT(noseUp, 5.0f);
}

}  // namespace
}  // namespace stuntway::testing
