// Par times: the finish times that earn a bronze, silver or gold medal on a level. They are
// derived from the autopilot's clean finish with the starting car (model 0), so a player in that
// car who drives as tidily as the autopilot takes gold, and slower but still tidy drives take
// silver or bronze. The rule, in this one place:
//   gold   = the autopilot's time rounded up to the next 0.5 s
//   silver = gold x 1.15, rounded up to 0.5 s
//   bronze = gold x 1.35, rounded up to 0.5 s, but never past the level's time limit
// and a level keeps its par times only when gold < silver < bronze <= time limit.
// `stuntway --headless --par-times` plays every level and writes the result into its file.
#pragma once

#include <optional>
#include <string>

namespace stuntway {

enum class Medal { None = 0, Bronze = 1, Silver = 2, Gold = 3 };

struct ParTimes {
    float autopilot = 0;     ///< s, the autopilot's finish the others come from; 0: no par times
    float gold = 0;          ///< s; a finish at or under it wins gold
    float silver = 0;        ///< s
    float bronze = 0;        ///< s

    bool Present() const { return gold > 0; }
    bool operator==(const ParTimes&) const = default;
};

inline constexpr double kParStep = 0.5;         ///< s every par time is a multiple of
inline constexpr double kSilverFactor = 1.15;
inline constexpr double kBronzeFactor = 1.35;

// The par times for an autopilot finish of `autopilotSeconds` on a level with `timeLimit`, or
// nothing (with the reason in `why`) when the finish is not a usable number or leaves no room
// for three medals under the limit.
std::optional<ParTimes> ParTimesFromAutopilot(double autopilotSeconds, float timeLimit,
                                              std::string* why);
// "" when `par` is usable on a level with `timeLimit` (finite, gold < silver < bronze <= limit,
// the autopilot's time not above gold), else what is wrong.
std::string CheckParTimes(const ParTimes& par, float timeLimit);

// The medal a finish in `seconds` wins; None without par times or for a time that is not a
// finite, positive number.
Medal MedalFor(const ParTimes& par, double seconds);
// The finish time a medal needs (0 for None).
float MedalTime(const ParTimes& par, Medal medal);
// The next better medal, or None after gold.
Medal NextMedal(Medal medal);
// "GOLD", "SILVER", "BRONZE", "" for None.
const char* MedalName(Medal medal);
// A stored medal number as a medal; anything outside 0..3 is None.
Medal MedalFromNumber(long long number);

// m:ss.t, tenths rounded down; negative and non-finite values read 0:00.0.
std::string ParClock(double seconds);

}  // namespace stuntway
