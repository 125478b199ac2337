/*
 * Turns one autopilot time into three medal limits, then ranks finishes against them.
 * ParTimesFromAutopilot derives the limits and passes its own result through CheckParTimes, so a
 * set that breaks the medal order is refused, not returned. The functions share no state and can
 * be called in any order.
 */
#include "track/par_times.h"

#include <cmath>
#include <cstdio>

namespace stuntway {
namespace {

// Up to the next multiple of the step; a time already on one stays.
double RoundUp(double seconds) {
    // A hair of slack so that 61.5 computed as 61.50000001 stays 61.5.
    return std::ceil(seconds / kParStep - 1e-6) * kParStep;
}

bool Usable(double s) { return std::isfinite(s) && s > 0; }

}  // namespace

std::optional<ParTimes> ParTimesFromAutopilot(double autopilotSeconds, float timeLimit,
                                              std::string* why) {
    auto refuse = [&](const std::string& what) -> std::optional<ParTimes> {
        if (why) *why = what;
        return std::nullopt;
    };
    if (!Usable(autopilotSeconds) || autopilotSeconds > 3600)
        return refuse("the autopilot's time is not a finish time");
    if (!Usable(timeLimit)) return refuse("the level has no time limit");
    ParTimes par;
    par.autopilot = static_cast<float>(std::round(autopilotSeconds * 100) / 100);
    // Gold builds on the stored hundredths, and the other two on gold: 61.23 gives 61.5, then
    // 70.725 becomes 71 and 83.025 becomes 83.5.
    const double gold = RoundUp(par.autopilot);
    par.gold = static_cast<float>(gold);
    par.silver = static_cast<float>(RoundUp(gold * kSilverFactor));
    // The cap comes after rounding, so a tight limit can pull bronze down to silver or below; the
    // check that follows then refuses the set.
    par.bronze = static_cast<float>(std::fmin(RoundUp(gold * kBronzeFactor), timeLimit));
    // Very short times fail here too: 0.3 gives gold 0.5, but silver and bronze both round to 1.
    if (std::string problem = CheckParTimes(par, timeLimit); !problem.empty())
        return refuse(problem);
    return par;
}

std::string CheckParTimes(const ParTimes& par, float timeLimit) {
    const float times[] = {par.autopilot, par.gold, par.silver, par.bronze};
    for (float t : times)
        if (!Usable(t)) return "par times must be positive numbers";
    if (par.autopilot > par.gold) return "the autopilot's time is above gold";
    if (!(par.gold < par.silver)) return "gold must be faster than silver";
    if (!(par.silver < par.bronze)) return "silver must be faster than bronze";
    // The negated comparison also refuses a NaN limit.
    if (!(par.bronze <= timeLimit)) return "bronze is beyond the time limit";
    return "";
}

Medal MedalFor(const ParTimes& par, double seconds) {
    if (!par.Present() || !Usable(seconds)) return Medal::None;
    // Limits are inclusive and tested fastest first: with gold at 61.5, a finish in 61.5 wins gold
    // and 61.51 falls through to silver.
    if (seconds <= par.gold) return Medal::Gold;
    if (seconds <= par.silver) return Medal::Silver;
    if (seconds <= par.bronze) return Medal::Bronze;
    return Medal::None;
}

float MedalTime(const ParTimes& par, Medal medal) {
    switch (medal) {
        case Medal::Gold: return par.gold;
        case Medal::Silver: return par.silver;
        case Medal::Bronze: return par.bronze;
        case Medal::None: break;
    }
    return 0;
}

Medal NextMedal(Medal medal) {
    switch (medal) {
        case Medal::None: return Medal::Bronze;
        case Medal::Bronze: return Medal::Silver;
        case Medal::Silver: return Medal::Gold;
        case Medal::Gold: break;
    }
    return Medal::None;
}

const char* MedalName(Medal medal) {
    switch (medal) {
        case Medal::Gold: return "GOLD";
        case Medal::Silver: return "SILVER";
        case Medal::Bronze: return "BRONZE";
        case Medal::None: break;
    }
    return "";
}

Medal MedalFromNumber(long long number) {
    // The range test must precede the cast, which relies on Medal's numbering.
    return number >= 1 && number <= 3 ? static_cast<Medal>(number) : Medal::None;
}

std::string ParClock(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // In tenths, with a hair of slack so 61.5 does not read 1:01.4.
    long long tenths = static_cast<long long>(std::fmin(seconds, 359999.9) * 10 + 1e-6);
    char buf[32];
    // Minutes are not wrapped into hours: 615 tenths print as 1:01.5, and the cap above prints as
    // 5999:59.9.
    std::snprintf(buf, sizeof buf, "%lld:%02lld.%lld", tenths / 600, tenths / 10 % 60, tenths % 10);
    return buf;
}

}  // namespace stuntway
