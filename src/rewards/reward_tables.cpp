/*
 * Computes reward amounts, easing, counter texts and ad cadence from the arguments alone, with no
 * state kept between calls. For the fortune wheel, WholeDegrees turns the stop angle into the key
 * that FortunePrize looks up. The tag rules only return prizes as data; paying them is up to the
 * caller.
 */
#include "rewards/reward_tables.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "core/log.h"

namespace stuntway::rewards {

// The keys are zero or negative, as the wheel turns that way: -90 pays 700, but 270, the same
// position, falls to the default 300.
int FortunePrize(int startAngleWholeDegrees) {
    switch (startAngleWholeDegrees) {
        case -30: return 100;
        case -60: return 300;
        case -90: return 700;
        case -120: return 100;
        case -150: return 200;
        case -180: return 900;
        case -210: return 100;
        case -240: return 300;
        case -270: return 500;
        case -300: return 100;
        case -330: return 200;
        case 0: return 1000;
        default: return 300;
    }
}

// Casting a float outside the int range is undefined, hence the limits. Infinity gives 0, as NaN
// does.
int WholeDegrees(float angle) {
    if (!std::isfinite(angle)) return 0;
    const double t = std::trunc(static_cast<double>(angle));
    if (t >= INT_MAX) return INT_MAX;
    if (t <= INT_MIN) return INT_MIN;
    return static_cast<int>(t);
}

// The speed is zero at both ends, and t = 0.5 gives 0.125 * 4 = 0.5.
float QuinticStep(float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return t * t * t * (t * (6 * t - 15) + 10);
}

std::string GeneralFormat7(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7G", value);
    return buf;
}

std::string CountingText(int previous, int current, float elapsedSeconds) {
    double f = static_cast<double>(elapsedSeconds) * 2;
    // The negated test also catches NaN. Counting from 1000 to 700, 0.25 s gives f = 0.5 and the
    // text "850".
    if (!(f >= 0)) f = 0;
    if (f > 1) f = 1;
    const double shown = std::floor(previous + (static_cast<double>(current) - previous) * f);
    return GeneralFormat7(shown);
}

int AddClamped(int a, long long b, std::string_view what) {
    // Both fit in 64 bits: |a| < 2^31 and b is a balance-sized delta.
    const long long limit = 1LL << 40;
    // Cutting b to 2^40 keeps the sum from overflowing 64 bits and cannot change the result, since
    // such a b leaves the int range from any a.
    if (b > limit) b = limit;
    if (b < -limit) b = -limit;
    const long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX || sum < INT_MIN) {
        Log::Error(std::string(what) + ": " + std::to_string(a) + " + " + std::to_string(b) +
                   " is out of range; kept at " + (sum > INT_MAX ? "2147483647" : "-2147483648"));
        return sum > INT_MAX ? INT_MAX : INT_MIN;
    }
    return static_cast<int>(sum);
}

int Raised(int count) { return count == INT_MAX ? count : count + 1; }

bool FortuneWheelAsks(int before) { return before % 2 == 0; }

// Game 2 asks after turns 3, 6, 9; games 5 and 7 after turns 1, 3, 5.
bool OnePointerAsks(int game, int after) {
    switch (game) {
        case 2: return after % 3 == 0;
        case 5:
        case 7: return after % 2 != 0;
        default: return false;
    }
}

bool MatchingGameAsks(int game, int before) { return game == kMatchingGame && before == 1; }

bool TreasureHuntAsks(int game) { return game == kTreasureHuntGame; }

PrizeRule RandomSpinwheelRule(std::string_view tag) {
    if (tag == "Coins") return {"You Won Coins", {Prize::Coins}};
    return {"Better Luck Next Time", {}};
}

PrizeRule DiamondsSpinWheelRule(std::string_view tag) {
    if (tag == "10") return {"You Won", {Prize::TenDiamonds}};
    if (tag == "Diamonds") return {"You Won", {Prize::Diamond}};
    if (tag == "Jewels") return {"You Won", {Prize::Gems}};
    if (tag == "Coins") return {"You Won coins", {Prize::Coins}};
    return {"Better Luck Next Time", {}};
}

// Here an unlisted tag pays all three prizes, whereas in the two rule sets above it pays nothing.
PrizeRule WheelStarRule(std::string_view tag) {
    if (tag == "Empty") return {"Better Luck Next Time", {}};
    if (tag == "Coins") return {"You Won coins", {Prize::Coins}};
    return {"You Won coins", {Prize::Coins, Prize::TenDiamonds, Prize::Gems}};
}

std::vector<Prize> MatchingPrizes(std::string_view tag1, std::string_view tag2, int giftDraw) {
    if (tag1 != tag2) return {};
    if (tag1 == "Jewels") return {Prize::Gems};
    if (tag1 == "Coins") return {Prize::Coins};
    if (tag1 == "Gift") {
        switch (giftDraw) {
            case 0: return {Prize::Coins};
            case 1: return {Prize::Gems};
            default: return {Prize::Diamond};
        }
    }
    // Reached by two equal tags not listed above, even two empty ones.
    return {Prize::Coins, Prize::Gems, Prize::Diamond};
}

}  // namespace stuntway::rewards
