// The reward scene's fixed tables and arithmetic: the fortune wheel's prize by stop angle, its
// easing, the counters' texts, the balance arithmetic (wide, clamped to 32 bits) and the
// interstitial cadence of every mini-game. Plain functions, so each table reads in one place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stuntway::rewards {

// Coins paid for a whole-degree stop angle (0, -30 ... -330; anything else pays 300).
int FortunePrize(int startAngleWholeDegrees);
// The whole-degree value of an angle, the fraction cut off toward zero; 0 for NaN.
int WholeDegrees(float angle);
// The fortune wheel's quintic smooth step t^3 (t (6t - 15) + 10), t clamped to [0, 1].
float QuinticStep(float t);

// The counter's text while counting: floor(previous + (current - previous) * min(1, 2 elapsed))
// in the general format with 7 significant digits ("1000", "1.234568E+07").
std::string CountingText(int previous, int current, float elapsedSeconds);
// The general format of one value, 7 significant digits.
std::string GeneralFormat7(double value);

// a + b computed wide and clamped to the 32-bit range; a clamp writes one log line naming
// `what`.
int AddClamped(int a, long long b, std::string_view what);
// count + 1 that stops at the largest 32-bit value.
int Raised(int count);

// The mini-game variants whose index carries rules of its own.
inline constexpr int kTreasureHuntGame = 3;
inline constexpr int kMatchingGame = 4;
inline constexpr int kMatchingGameTurnCost = 50;

// Interstitial cadence. `before` is SpinCount before it is raised, `after` the raised count.
bool FortuneWheelAsks(int before);                        // even
bool OnePointerAsks(int game, int after);                 // 2: % 3 == 0; 5, 7: odd
bool MatchingGameAsks(int game, int before);              // 4 and == 1
bool TreasureHuntAsks(int game);                          // 3

// The prize operations of Coins_manager: OnWinCoins, OnWinDiamonds, OnWin10Diamonds, OnWinGems.
enum class Prize { Coins, Diamond, TenDiamonds, Gems };
struct PrizeRule {
    const char* log;                 // the line written before paying
    std::vector<Prize> prizes;       // paid in this order
};
// The one-pointer rule sets, by the tag of the sector under the pointer.
PrizeRule RandomSpinwheelRule(std::string_view tag);
PrizeRule DiamondsSpinWheelRule(std::string_view tag);
PrizeRule WheelStarRule(std::string_view tag);
// The matching game: what two sector tags pay. `giftDraw` (0, 1, 2: coins, gems, diamond) is
// used only for two "Gift" tags.
std::vector<Prize> MatchingPrizes(std::string_view tag1, std::string_view tag2, int giftDraw);

}  // namespace stuntway::rewards
