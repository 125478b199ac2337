// Audio clips by name: the game registers a synthesiser per name at start; a clip is made the
// first time it is asked for and kept for the whole run. Game code names a clip by its text (a
// field of type std::string), so scene builders and scripts can set clips like any other field.
//
// Looping clips join their end to their start without a click; one-shots start and end at
// silence. That is the synthesisers' promise; the registry checks only that a clip is playable.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace stuntway {

// Mono PCM, samples in [-1, 1].
struct AudioClipData {
    std::string name;
    int sampleRate = 22050;          ///< Hz
    bool loopable = false;           ///< made to repeat seamlessly
    std::vector<float> samples;

    double Seconds() const { return samples.empty() ? 0.0 : double(samples.size()) / sampleRate; }
};

// Makes a clip's samples, rate and loop flag; the registry sets its name.
using ClipSynthesiser = std::function<AudioClipData()>;

class AudioClips {
public:
    // False (and the first synthesiser stays) when `name` is taken.
    static bool Register(std::string name, ClipSynthesiser synthesiser);
    static bool Has(std::string_view name);
    // The clip named `name`, made on first use; nullptr for an unknown name or an unplayable clip
    // (one error line for each such name). The pointer stays valid for the whole run.
    static const AudioClipData* Find(std::string_view name);
    // Every registered name, in the order registered.
    static const std::vector<std::string>& Names();
};

}  // namespace stuntway
