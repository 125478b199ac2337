// The three bikes on a flat Bullet road: they stand, ride, brake and wheelie by the centre of
// mass alone; the front brake's stoppie shift and the ground probe under the bike's own body.
#include <cmath>
#include <cstdio>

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
    for (int i = 0; i < 250 && r.bike->bikeSpeed > 0.5f; ++i) {
        Step();
        ASSERT_FALSE(r.bike->crashed) << "braking, step " << i;
    }
    EXPECT_LT(r.bike->bikeSpeed, 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Bikes, BikeOnRoad, ::testing::Values("sport", "chopper", "motard"));

}  // namespace
}  // namespace stuntway::testing
