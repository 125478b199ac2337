// The keys of the settings store and the numbering they carry. Every caller uses these names;
// the texts are the saved data's own and must never change.
//   modes:  0 mega ramps, 1 impossible tracks, 2 deadly tracks
//   levels: 0-based within a mode; models: 0..26, model 0 owned from the start
#pragma once

#include <string>

namespace stuntway::keys {

inline constexpr const char* kFirst = "First";
inline constexpr const char* kCashin = "cashin";
inline constexpr const char* kSound = "sound";            // the only float key
inline constexpr const char* kMode = "mode";
inline constexpr const char* kLevelNumber = "level_number";
inline constexpr const char* kCompare = "compare";        // unlock counter of mode 0
inline constexpr const char* kCompare2 = "compare2";      // mode 1
inline constexpr const char* kCompare3 = "compare3";      // mode 2
inline constexpr const char* kMNum = "MNum";
inline constexpr const char* kDumping = "dumping";
inline constexpr const char* kCoins = "Coins";
inline constexpr const char* kDiamonds = "Diamonds";
inline constexpr const char* kGems = "Gems";
inline constexpr const char* kFirstTime = "first_time";
inline constexpr const char* kTotalCoins = "totalcoins";
inline constexpr const char* kFirstController = "firstcontroller";

inline constexpr int kModeCount = 3;
inline constexpr int kModelCount = 27;

// "car1" ... "car26"; model 0 has no key.
inline std::string CarKey(int model) { return "car" + std::to_string(model); }

// The best medal won on a level, 0 none .. 3 gold (par_times.h): "medal0_0" ... "medal2_14".
inline std::string MedalKey(int mode, int level) {
    return "medal" + std::to_string(mode) + "_" + std::to_string(level);
}

// The best finish time of a level with a model, whole milliseconds (best_runs.h):
// "besttime0_0_0" ... "besttime2_14_26".
inline std::string BestTimeKey(int mode, int level, int model) {
    return "besttime" + std::to_string(mode) + "_" + std::to_string(level) + "_" +
           std::to_string(model);
}

// The ghost car of the best run: 1 shown (also when absent), 0 hidden.
inline constexpr const char* kGhost = "ghost";

// The unlock counter of a mode, or nullptr for a mode outside 0..2.
inline const char* UnlockCounterKey(int mode) {
    switch (mode) {
        case 0: return kCompare;
        case 1: return kCompare2;
        case 2: return kCompare3;
        default: return nullptr;
    }
}

}  // namespace stuntway::keys
