// Audio clips: every sound of the game is synthesised by our code when first asked for, and kept
// for the whole run. Game code names a clip by its text (a field of type std::string), so scene
// builders and scripts can set clips like any other field.
//
// Looping clips (the engine layers) join their end to their start without a click; one-shots
// start and end at silence.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stuntway {

namespace clips {
inline constexpr const char* kEngineIdle = "engine_idle";     ///< loop, low rumble at idle rpm
inline constexpr const char* kEngineHigh = "engine_high";     ///< loop, the high-rpm layer
inline constexpr const char* kSkid = "skid";                  ///< tyre squeal, about 1.5 s
inline constexpr const char* kGearChange = "gear_change";     ///< short mechanical clunk
inline constexpr const char* kEngineStart = "engine_start";   ///< starter, then the engine catches
inline constexpr const char* kCheckpoint = "checkpoint";      ///< two-note chime
inline constexpr const char* kWin = "win";                    ///< rising fanfare
inline constexpr const char* kExplosion = "explosion";        ///< boom and debris noise
inline constexpr const char* kButtonClick = "button_click";   ///< UI button press
}  // namespace clips

// Mono PCM, samples in [-1, 1].
struct AudioClipData {
    std::string name;
    int sampleRate = 22050;          ///< Hz
    bool loopable = false;           ///< made to repeat seamlessly
    std::vector<float> samples;

    double Seconds() const { return samples.empty() ? 0.0 : double(samples.size()) / sampleRate; }
};

class AudioClips {
public:
    // The clip named `name`, made on first use; nullptr for unknown names (one error line for
    // each such name).
    // The pointer stays valid for the whole run.
    static const AudioClipData* Find(std::string_view name);
    // Every clip name the game can ask for.
    static const std::vector<std::string>& Names();
};

}  // namespace stuntway
