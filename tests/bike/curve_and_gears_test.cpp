// The rule-free mechanics under the bike: the steering curve, the two roundings and the gear
// pick, against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "bike/bike_controller.h"
#include "kits/bike/bike_math.h"
#include "kits/bike/hermite_curve.h"

namespace stuntway::testing {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(HermiteCurve, EvaluatesHandComputedPoints) {
    // Zero tangents: value = v0 + (v1 - v0)(3s^2 - 2s^3).
    HermiteCurve steering{{0, 20, 0, 0}, {100, 1, 0, 0}};
    // Tangents scaled by the interval of 2: at s the value is
    // h10(s) * 2 * 1 + h01(s) * 4 + h11(s) * 2 * 3.
    HermiteCurve sloped{{0, 0, 0, 1}, {2, 4, 3, 0}};
    // Three keys: the second segment must use its own keys.
    HermiteCurve three{{0, 0, 0, 0}, {1, 10, 0, 0}, {3, 4, 0, 0}};
    struct Case {
        const HermiteCurve* curve;
        float time, expected;
    } cases[] = {
        {&steering, 0, 20},     {&steering, 50, 10.5f},  {&steering, 25, 20 - 19 * 0.15625f},
        {&steering, 100, 1},    {&steering, 150, 1},     {&steering, -5, 20},
        {&steering, kNaN, 20},  {&steering, kInf, 1},    {&sloped, 1, 1.5f},
        {&sloped, 0.5f, 0.625f}, {&three, 2, 7},         {&three, 0.5f, 5},
        {&three, 1, 10},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve->Evaluate(c.time), c.expected, 1e-5f) << "time " << c.time;
}

TEST(HermiteCurve, KeysAreSortedAndBadKeysRefused) {
    HermiteCurve curve;
    EXPECT_EQ(curve.Evaluate(3), 0);   // no keys
    ASSERT_TRUE(curve.SetKeys({{10, 2, 0, 0}, {0, 8, 0, 0}}));
    EXPECT_EQ(curve.Keys().front().time, 0);
    EXPECT_EQ(curve.Evaluate(-1), 8);
    EXPECT_EQ(curve.Evaluate(11), 2);

    std::string why;
    EXPECT_FALSE(curve.SetKeys({{0, 1, 0, 0}, {0, 2, 0, 0}}, &why));
    EXPECT_NE(why.find("share"), std::string::npos) << why;
    EXPECT_FALSE(curve.SetKeys({{0, 1, kNaN, 0}}, &why));
    EXPECT_NE(why.find("key 0"), std::string::npos) << why;
    EXPECT_EQ(curve.Evaluate(-1), 8);   // the refused keys left the curve as it was
    HermiteCurve single{{4, 6, 0, 0}};
    EXPECT_EQ(single.Evaluate(0), 6);
    EXPECT_EQ(single.Evaluate(9), 6);
}

TEST(BikeRounding, HalvesGoToEvenForSpeedAndAwayForDisplay) {
    struct Case {
        float value, even, away;
    } cases[] = {
        {12.5f, 12, 13}, {13.5f, 14, 14}, {0.5f, 0, 1},    {1.5f, 2, 2},   {2.5f, 2, 3},
        {2.4999f, 2, 2}, {-2.5f, -2, -3}, {-0.5f, 0, -1},  {7, 7, 7},      {0.4f, 0, 0},
        {kNaN, 0, 0},    {kInf, 0, 0},    {-kInf, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.value), c.even) << c.value;
        EXPECT_EQ(RoundHalfAway(c.value), c.away) << c.value;
    }
}

// The float speeds whose |v| x 3.6 x 10 comes out at exactly `tenths` in single precision.
float SpeedGiving(float tenths) {
    float v = tenths / 36;
    for (int i = 0; i < 64; ++i) {
        float p = v * 3.6f * 10.0f;
        if (p == tenths) return v;
        v = std::nextafter(v, p < tenths ? kInf : -kInf);
    }
    ADD_FAILURE() << "no float speed gives " << tenths;
    return v;
}

TEST(BikeRounding, RoadSpeedAtExactHalves) {
    EXPECT_FLOAT_EQ(BikeController::RoadSpeedKmh(SpeedGiving(12.5f)), 1.2f);
    EXPECT_FLOAT_EQ(BikeController::RoadSpeedKmh(SpeedGiving(13.5f)), 1.4f);
    EXPECT_FLOAT_EQ(BikeController::RoadSpeedKmh(-SpeedGiving(13.5f)), 1.4f);   // never negative
    EXPECT_EQ(BikeController::RoadSpeedKmh(kNaN), 0);
    EXPECT_FLOAT_EQ(BikeController::RoadSpeedKmh(10), 36);
}

TEST(BikeGears, PickGearTable) {
    const std::vector<float> r{4, 3, 2, 1};
    struct Case {
        const char* what;
        float wheelRpm;
        int current;
        float engineRpm, maxRpm, minRpm;
        int expected;
    } cases[] = {
        // 1000 rpm: 4000, 3000, 2000, 1000 -> the lowest under 2500 is index 2, two gears up.
        {"upshift settles on the lowest gear under the maximum", 1000, 0, 4000, 2500, 500, 2},
        {"at exactly the maximum it shifts", 1000, 0, 2500, 2500, 500, 2},
        {"below the maximum nothing", 1000, 0, 2400, 2500, 500, 0},
        {"no gear brings it under: stays", 5000, 1, 15000, 2500, 500, 1},
        // 400 rpm: 1600, 1200, 800, 400 -> the highest above 1000 is index 1.
        {"downshift picks the highest gear above the minimum", 400, 3, 400, 9000, 1000, 1},
        {"at exactly the minimum it shifts", 400, 3, 1000, 9000, 1000, 1},
        {"rolling backwards: no gear qualifies", -300, 2, -600, 9000, 1000, 2},
        {"standing still: no gear qualifies", 0, 3, 0, 9000, 1000, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickGear(c.wheelRpm, r, c.current, c.engineRpm, c.maxRpm, c.minRpm), c.expected)
            << c.what;
    EXPECT_EQ(PickGear(1000, {}, 0, 9000, 100, 50), 0) << "no ratios keep the gear";
}

TEST(BikeGears, DownshiftUsesTheStepsRpmNotTheUpshiftedOne) {
    // 3000 is over the maximum 2500: up to index 1 (2000). Recomputed, 2000 would be under the
    // minimum 2800 and drop back to index 0 (3000 > 2800); the step's 3000 is not under it.
    const std::vector<float> r{3, 2, 1};
    EXPECT_EQ(PickGear(1000, r, 0, 3000, 2500, 2800), 1);
}

}  // namespace
}  // namespace stuntway::testing
