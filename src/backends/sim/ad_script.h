// How the simulated ad networks and review service behave: fill, latency, initialisation delay,
// show outcome and how long an ad stays up. Set from automation (game.ads) and the command line
// (--ads key=value,...); the keys are listed in platform/service_controls.h.
#pragma once

#include <string>

namespace stuntway::sim {

// What happens when an ad is shown: watched to the end, closed early by the player, or a
// failure to show.
enum class AdOutcome { Complete, Skip, Fail };

struct FormatScript {
    bool fill = true;
    AdOutcome outcome = AdOutcome::Complete;
};

struct NetworkScript {
    double initDelay = 0;      ///< s of real time; negative: never initialises
    double latency = 0;        ///< s of real time from a load request to its answer
    FormatScript banner, interstitial, rewarded;
};

struct AdScript {
    NetworkScript unit, placement;
    double interstitialDuration = 0;   ///< s an interstitial stays up
    double rewardedDuration = 0;       ///< s a rewarded video runs before the reward
    bool autoClose = true;             ///< an ad closes by itself once its time is up
    bool reviewRequestOk = true;
    bool reviewLaunchOk = true;
    double reviewRequestLatency = 0;   ///< s
    double reviewLaunchLatency = 0;    ///< s

    // The windowed defaults: ads take time to load and wait for the player to close them.
    static AdScript Windowed();
};

// Applies one knob; returns "" or why it was refused, naming the knob. Seconds are finite, from
// 0 to 3600 (an hour): a longer ad would leave the game under a cover that never closes.
std::string ApplyKnob(AdScript& script, const std::string& key, const std::string& value);
// Applies "key=value,key=value"; returns "" or the first refusal.
std::string ApplyKnobList(AdScript& script, const std::string& list);

}  // namespace stuntway::sim
