// The sound device on OpenAL Soft. Open() takes the system's default output; when there is none
// (no sound hardware, no sound server) it returns nullptr and the game runs with no device.
// OpenLoopback() mixes into memory instead, so tests can listen to what the game plays.
//
// Checklist of what it implements for AudioDevice: master volume (listener gain), global pause
// (pauses every playing source, resumes exactly those), voices (one source for the clip, a pool
// of sources for one-shots), clips uploaded once as 16-bit buffers, pitch and volume, reclaiming
// finished one-shots in Update(), and noticing a lost device (it then stays silent).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace stuntway::openal {

class OpenAlDevice : public AudioDevice {
public:
    // The default output device; nullptr with the reason in `error` when none can be opened.
    static std::unique_ptr<OpenAlDevice> Open(std::string* error);
    // A device that renders into memory at `sampleRate` Hz, stereo; see Render().
    static std::unique_ptr<OpenAlDevice> OpenLoopback(int sampleRate, std::string* error);
    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    std::string Describe() const;            ///< the device's name
    // Loopback devices only: mixes the next `frames` stereo frames into `out` (interleaved).
    bool Render(std::vector<float>& out, int frames);
    // Sources sounding right now (the clip and one-shots of every voice); for tests.
    int SoundingCount() const;
    // False once the output device has gone away.
    bool Connected() const;

    void ApplyMasterVolume(float volume) override;
    void ApplyPaused(bool paused) override;
    int CreateVoice() override;
    void DestroyVoice(int voice) override;
    void Play(int voice, const AudioClipData& clip, bool loop, float pitch, float volume) override;
    void Stop(int voice) override;
    void SetLevels(int voice, float pitch, float volume) override;
    void PlayOneShot(int voice, const AudioClipData& clip, float pitch, float volume) override;
    void Update() override;

    struct State;

private:
    explicit OpenAlDevice(std::unique_ptr<State> state);
    std::unique_ptr<State> m;
};

}  // namespace stuntway::openal
