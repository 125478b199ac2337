#include "platform/audio_clips.h"

#include <cmath>
#include <set>

#include "core/log.h"
#include "platform/asset_table.h"

namespace stuntway {
namespace {

// A clip longer than this (or at a rate outside telephone to studio quality) is a mistake.
constexpr double kMaxSeconds = 60;
constexpr int kMinRate = 8000, kMaxRate = 192000;

AssetTable<AudioClipData>& Table() {
    static AssetTable<AudioClipData> table;
    return table;
}

// Once per name: a source asked to play a missing clip every frame would flood the log.
void ReportOnce(std::string_view name, const std::string& line) {
    static std::set<std::string, std::less<>> reported;
    if (reported.insert(std::string(name)).second) Log::Error(line);
}

}  // namespace

bool AudioClips::Register(std::string name, ClipSynthesiser synthesiser) {
    std::string key = name;
    return Table().Add(std::move(key), [name = std::move(name), make = std::move(synthesiser)] {
        AudioClipData clip = make();
        clip.name = name;
        return clip;
    });
}

bool AudioClips::Has(std::string_view name) { return Table().Has(name); }

const AudioClipData* AudioClips::Find(std::string_view name) {
    if (!Table().Has(name)) {
        ReportOnce(name, "audio: no clip named \"" + std::string(name) + "\"");
        return nullptr;
    }
    const AudioClipData* clip = Table().Find(name, [](const AudioClipData& c) {
        if (c.sampleRate < kMinRate || c.sampleRate > kMaxRate) return false;
        if (c.samples.empty() || c.Seconds() > kMaxSeconds) return false;
        for (float v : c.samples)
            if (!std::isfinite(v)) return false;
        return true;
    });
    if (!clip) ReportOnce(name, "audio: clip \"" + std::string(name) + "\" cannot be played");
    return clip;
}

const std::vector<std::string>& AudioClips::Names() { return Table().Names(); }

}  // namespace stuntway
