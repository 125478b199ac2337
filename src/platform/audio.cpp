#include "platform/audio.h"

#include <algorithm>

namespace stuntway {

void Audio::SetMasterVolume(float volume) {
    sMasterVolume = std::clamp(volume, 0.0f, 1.0f);
    if (sDevice) sDevice->ApplyMasterVolume(sMasterVolume);
}

void Audio::SetPaused(bool paused) {
    sPaused = paused;
    if (sDevice) sDevice->ApplyPaused(paused);
}

void Audio::Use(AudioDevice* device) {
    sDevice = device;
    if (sDevice) {
        sDevice->ApplyMasterVolume(sMasterVolume);
        sDevice->ApplyPaused(sPaused);
    }
}

void Audio::Reset() {
    sMasterVolume = 1;
    sPaused = false;
    if (sDevice) {
        sDevice->ApplyMasterVolume(1);
        sDevice->ApplyPaused(false);
    }
}

}  // namespace stuntway
