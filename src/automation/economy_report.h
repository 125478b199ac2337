// Economy report: how much play each showroom model costs. Every level is played once by the
// autopilot with model 0 in the gameplay scene, and the cash is what the game itself paid into
// "cashin" from the start of the drive until its completion panel showed. Models are bought in
// showroom order; once every level is finished, the last level is replayed. Beside it, a visit
// to the reward scene after each level adds its time and its mini-game winnings (minigame_value.h),
// which the game keeps apart from the cash; a third view counts them as cash.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "automation/minigame_value.h"

namespace stuntway {
class Engine;
namespace automation {
class GameHost;

struct EconomyLevel {
    int mode = 0, level = 0;
    bool finished = false;           ///< finished, and its completion panel shown
    double driveSeconds = 0;         ///< s of game time from the start to the finish
    double rewardSeconds = 0;        ///< s from the finish to the completion panel
    long long cashBefore = 0;        ///< "cashin" when the drive began
    long long cash = 0;              ///< what the level paid
    std::string note;                ///< why it paid nothing
};

// Plays one level in a game that has just been made and measures what it pays.
EconomyLevel MeasureEconomyLevel(GameHost& host, Engine& engine, int mode, int level);

struct EconomyRow {
    int model = 0;
    int price = 0;                   ///< charged
    long long totalPrice = 0;        ///< models 1 up to this one
    int levels = 0;                  ///< level plays needed (replays included)
    double minutes = 0;
    double minutesWithVisits = 0;    ///< a reward-scene visit after every play
    int levelsCoinsAsCash = 0;       ///< with the visits' coin worth counted as cash
    double minutesCoinsAsCash = 0;
    double coinsByThen = 0;          ///< mini-game coin worth gathered by `levels` plays
};

// The table from measured levels (in play order) and the mini-games' value; `startCash` is the
// cash a new player has.
std::vector<EconomyRow> EconomyTable(const std::vector<EconomyLevel>& levels,
                                     const MiniGameValue& games, long long startCash);

// Plays every level through `play` (a fresh game each; `index` counts the plays), reads the
// mini-games through `games`, prints the report and writes the CSV when `csvPath` is given.
// Returns 0 when every level paid and the CSV (if any) was written.
int RunEconomyReport(const std::string& csvPath, std::FILE* out,
                     const std::function<EconomyLevel(int mode, int level, int index)>& play,
                     const std::function<MiniGameValue()>& games);

std::string EconomyCsvHeading();
std::string EconomyCsvLine(const EconomyRow& row);

}  // namespace automation
}  // namespace stuntway
