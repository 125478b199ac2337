// Audio: the master volume and the global pause that the game switches, over the installed
// device. Without a device (headless, no sound hardware) the state is kept and nothing sounds.
#pragma once

namespace stuntway {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void ApplyMasterVolume(float volume) = 0;   // 0 silent .. 1 full
    virtual void ApplyPaused(bool paused) = 0;
};

class Audio {
public:
    static float MasterVolume() { return sMasterVolume; }
    static void SetMasterVolume(float volume);           // clamped to [0, 1]
    static bool Paused() { return sPaused; }
    static void SetPaused(bool paused);

    // Installs the device (not owned); nullptr for none. The current state is applied to it.
    static void Use(AudioDevice* device);
    static AudioDevice* Device() { return sDevice; }
    // Back to full volume, unpaused (new engine run).
    static void Reset();

private:
    static inline float sMasterVolume = 1;
    static inline bool sPaused = false;
    static inline AudioDevice* sDevice = nullptr;
};

}  // namespace stuntway
