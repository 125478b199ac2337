// Audio: audio sources on scene objects, the master volume and the global pause, over the
// installed device. Without a device (headless runs, a machine without sound hardware) every
// call works the same and nothing sounds: sources still run their clips on a virtual clock, so
// IsPlaying() and the play history read the same headless and windowed.
//
// Index
//   AudioSource   the component: clip, loop, playOnAwake, pitch, volume; Play, Stop, PlayOneShot
//   Audio         master volume, global pause, UI sounds, the play history, the device
//   AudioDevice   what a backend implements (src/backends/openal); tests may install a fake
//   AudioSystem   the frame step that pushes source levels and ends finished clips
//
// Clips are looked up by name in the clip registry (audio_clips.h), which the game fills at start.
//
// A typical engine sound, two loops cross-faded by rpm:
//   auto& low = car.AddComponent<AudioSource>();               // in the scene builder
//   low.clip = lowLoopName; low.loop = true;                   // plays when the car wakes
//   ...every frame: low.pitch = 1 + ratio; low.volume = 1 - ratio;
// AddComponent on a live object wakes the source at once, before its fields are set: set
// playOnAwake there only through the builder, or call Play() after configuring it.
//
// Sounds are not positioned in space: every source plays at its volume wherever it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/describe.h"
#include "core/engine.h"
#include "platform/audio_clips.h"

namespace stuntway {

class AudioSource : public Component {
    SW_COMPONENT(AudioSource)
public:
    static void Describe(Describer<AudioSource>& d);

    std::string clip;                ///< registered clip name (audio_clips.h); "" plays nothing
    bool loop = false;
    bool playOnAwake = true;         ///< Play() each time the source becomes active and enabled
    float pitch = 1;                 ///< playback rate, 1 = as recorded; <= 0 is silent and still
    float volume = 1;                ///< 0..1, before the master volume

    // Starts `clip` from its beginning (restarts it if playing). Changes to pitch and volume
    // take effect from the next frame on.
    void Play();
    // Silences the clip and every one-shot of this source.
    void Stop();
    // Plays `clipName` once over whatever the source plays, at this source's pitch and
    // volume x `volumeScale`. Stop() ends it too; changing `clip` does not.
    void PlayOneShot(std::string_view clipName, float volumeScale = 1);
    // The assigned clip is running (a looping one until stopped; a one-shot does not count).
    bool IsPlaying() const { return mPlaying; }
    // Seconds into the assigned clip while it plays.
    double PlaybackSeconds() const { return mPosition; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // AudioSystem: advances the virtual clock by `seconds` of real time and updates the device.
    void Advance(float seconds);

private:
    int Voice();                     // this source's voice on the current device (0: none)
    int mVoice = 0;
    int mVoiceGeneration = -1;
    const AudioClipData* mPlayingClip = nullptr;
    bool mPlaying = false;
    bool mLooping = false;
    double mPosition = 0;
    float mSentPitch = -1, mSentVolume = -1;
};

// A backend: voices, each playing one clip (looping or not) with any number of one-shots on
// top. Voice ids are > 0. Called from the main thread only.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void ApplyMasterVolume(float volume) = 0;   // 0 silent .. 1 full
    virtual void ApplyPaused(bool paused) = 0;          // pauses and resumes every voice
    virtual int CreateVoice() = 0;                      // 0 when the device has none left
    virtual void DestroyVoice(int voice) = 0;
    virtual void Play(int voice, const AudioClipData& clip, bool loop, float pitch,
                      float volume) = 0;
    virtual void Stop(int voice) = 0;                   // the clip and the voice's one-shots
    virtual void SetLevels(int voice, float pitch, float volume) = 0;
    virtual void PlayOneShot(int voice, const AudioClipData& clip, float pitch, float volume) = 0;
    virtual void Update() {}                            // once per frame: reclaim finished sounds
};

// One line of the play history.
struct AudioEvent {
    enum class Kind { Play, OneShot, Stop };
    Kind kind = Kind::Play;
    std::string object;              ///< the source's object ("" for UI sounds)
    std::string clip;
};

class Audio {
public:
    static float MasterVolume() { return sMasterVolume; }
    static void SetMasterVolume(float volume);           // clamped to [0, 1]
    static bool Paused() { return sPaused; }
    // Pauses every source (their clips hold their place) until unpaused.
    static void SetPaused(bool paused);
    // The app is suspended under another screen (a full-screen ad): the device stays silent
    // whatever the pause switch says, and plays on as the switch says afterwards.
    static bool Suspended() { return sSuspended; }
    static void SetSuspended(bool suspended);

    // A UI sound (button clicks): once, at full volume before the master volume, on no object.
    static void PlayUi(std::string_view clipName);

    // Installs the device (not owned; nullptr for none) and applies the current state. Sources
    // move to the new device when they next play. The device must outlive its use.
    static void Use(AudioDevice* device);
    static AudioDevice* Device() { return sDevice; }
    // Counts device changes, so sources know when their voice is stale.
    static int DeviceGeneration() { return sGeneration; }
    // Back to full volume, unpaused, empty history (new engine run).
    static void Reset();

    // What was played and stopped, oldest first (the last 256 events), for tests and scripts.
    static const std::vector<AudioEvent>& History() { return sHistory; }
    static int CountPlayed(std::string_view clipName);   // Play and OneShot events of the clip
    static void ClearHistory() { sHistory.clear(); }
    static void Record(AudioEvent::Kind kind, std::string object, std::string clip);

private:
    static inline float sMasterVolume = 1;
    static inline bool sPaused = false;
    static inline bool sSuspended = false;
    static inline AudioDevice* sDevice = nullptr;
    static inline int sGeneration = 0;
    static inline int sUiVoice = 0;
    static inline int sUiVoiceGeneration = -1;
    static inline std::vector<AudioEvent> sHistory;
};

// Once per frame, after the frame's game code: pushes pitch and volume changes to the device
// and ends clips that have run out. The runtime installs it.
class AudioSystem : public EngineSystem {
public:
    void Render() override;
};

}  // namespace stuntway
