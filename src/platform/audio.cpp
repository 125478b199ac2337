/*
 * Runs each source's clip on a virtual clock and mirrors it to the installed device, if there is
 * one. Playing and stopping change the source's own state and the history first, then the device.
 * Sources join a shared list when enabled or played, and the frame step advances that list. Every
 * voice id is kept with the device generation it came from, and Audio::Use raises that number, so
 * an old id is not used on a new device.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>

#include "core/scene_object.h"
#include "core/time.h"

namespace stuntway {
namespace {

constexpr std::size_t kHistoryLength = 256;

// Sources that have played or been enabled; expired handles are dropped by the frame step.
std::vector<Handle<AudioSource>>& Registered() {
    static std::vector<Handle<AudioSource>> sources;
    return sources;
}

// Keeps each source in the list once; a second entry would advance its clock twice per frame.
void Register(AudioSource* source) {
    auto& list = Registered();
    for (const auto& h : list)
        if (h.TryGet() == source) return;
    list.emplace_back(source);
}

}  // namespace

// ---- AudioSource ------------------------------------------------------------------------------

void AudioSource::Describe(Describer<AudioSource>& d) {
    d.Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("pitch", &AudioSource::pitch)
        .Field("volume", &AudioSource::volume)
        .Handler("Play", &AudioSource::Play)
        .Handler("Stop", &AudioSource::Stop)
        .Handler("IsPlaying", &AudioSource::IsPlaying);
}

// Creates the voice lazily, on the first play after a device change. A 0 from a device with none
// left is kept too, so the source asks again only when the generation changes.
int AudioSource::Voice() {
    AudioDevice* device = Audio::Device();
    if (!device) return 0;
    if (mVoiceGeneration != Audio::DeviceGeneration()) {
        mVoice = device->CreateVoice();
        mVoiceGeneration = Audio::DeviceGeneration();
        // No clamped volume equals -1, so the next Advance of a playing clip sees a difference
        // unless Play has stored the levels it sent.
        mSentPitch = mSentVolume = -1;
    }
    return mVoice;
}

void AudioSource::Play() {
    if (!Attached() || !IsActiveAndEnabled()) return;
    Register(this);
    const AudioClipData* data = clip.empty() ? nullptr : AudioClips::Find(clip);
    if (!data) {
        // Nothing assigned: the source falls silent, as it would with an empty clip.
        if (mPlaying) Stop();
        return;
    }
    mPlayingClip = data;
    mPlaying = true;
    // Latched here: changing `loop` while the clip runs has no effect until the next Play.
    mLooping = loop;
    mPosition = 0;
    Audio::Record(AudioEvent::Kind::Play, Object().Name(), data->name);
    if (int v = Voice()) {
        float p = pitch, g = std::clamp(volume, 0.0f, 1.0f);
        Audio::Device()->Play(v, *data, mLooping, p, g);
        // Remembered so that Advance does not send the same levels again.
        mSentPitch = p;
        mSentVolume = g;
    }
}

void AudioSource::Stop() {
    bool was = mPlaying;
    mPlaying = false;
    mPlayingClip = nullptr;
    mPosition = 0;
    if (was && Attached()) Audio::Record(AudioEvent::Kind::Stop, Object().Name(), clip);
    // Sent even when no clip was running, because one-shots may still sound on the voice.
    if (Audio::Device() && mVoiceGeneration == Audio::DeviceGeneration() && mVoice)
        Audio::Device()->Stop(mVoice);
}

// Leaves the clip's state and position alone, so IsPlaying is unaffected. The volume product is
// clamped: 0.8 with a scale of 2 gives 1.
void AudioSource::PlayOneShot(std::string_view clipName, float volumeScale) {
    if (!Attached() || !IsActiveAndEnabled()) return;
    const AudioClipData* data = AudioClips::Find(clipName);
    if (!data) return;
    Register(this);
    Audio::Record(AudioEvent::Kind::OneShot, Object().Name(), data->name);
    if (int v = Voice())
        Audio::Device()->PlayOneShot(v, *data, pitch,
                                     std::clamp(volume * volumeScale, 0.0f, 1.0f));
}

void AudioSource::OnEnable() {
    Register(this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    if (mPlaying) Stop();
    else if (Audio::Device() && mVoiceGeneration == Audio::DeviceGeneration() && mVoice)
        Audio::Device()->Stop(mVoice);   // one-shots still ringing
}

void AudioSource::OnDestroy() {
    mPlaying = false;
    if (Audio::Device() && mVoiceGeneration == Audio::DeviceGeneration() && mVoice)
        Audio::Device()->DestroyVoice(mVoice);
    mVoice = 0;
    // Generations count up from 0, so -1 matches no device.
    mVoiceGeneration = -1;
}

void AudioSource::Advance(float seconds) {
    if (!mPlaying || !mPlayingClip) return;
    if (!Audio::Paused()) {
        // A negative pitch counts as 0: the clock stands still instead of running backwards.
        mPosition += double(seconds) * std::max(0.0f, pitch);
        double length = mPlayingClip->Seconds();
        if (mPosition >= length) {
            if (mLooping && length > 0) {
                // Keeps the overshoot so the loop stays in time: a 2 s clip at 1.9 s, advanced 0.1
                // s at pitch 1.5, reaches 2.05 and wraps to 0.05.
                mPosition = std::fmod(mPosition, length);
            } else {
                // Ran out: the device has stopped it by itself.
                mPlaying = false;
                mPlayingClip = nullptr;
                mPosition = 0;
                return;
            }
        }
    }
    // Compared after clamping, so moving `volume` from 1.5 to 2 sends nothing.
    float g = std::clamp(volume, 0.0f, 1.0f);
    if ((pitch != mSentPitch || g != mSentVolume) && Audio::Device() &&
        mVoiceGeneration == Audio::DeviceGeneration() && mVoice) {
        Audio::Device()->SetLevels(mVoice, pitch, g);
        mSentPitch = pitch;
        mSentVolume = g;
    }
}

// ---- Audio ------------------------------------------------------------------------------------

void Audio::SetMasterVolume(float volume) {
    sMasterVolume = std::clamp(volume, 0.0f, 1.0f);
    if (sDevice) sDevice->ApplyMasterVolume(sMasterVolume);
}

void Audio::SetPaused(bool paused) {
    sPaused = paused;
    // Either switch silences the device, so unpausing during a suspension does not bring the sound
    // back early.
    if (sDevice) sDevice->ApplyPaused(sPaused || sSuspended);
}

void Audio::SetSuspended(bool suspended) {
    sSuspended = suspended;
    if (sDevice) sDevice->ApplyPaused(sPaused || sSuspended);
}

void Audio::PlayUi(std::string_view clipName) {
    const AudioClipData* data = AudioClips::Find(clipName);
    if (!data) return;
    // Recorded before the device check, so headless runs count UI sounds too.
    Record(AudioEvent::Kind::OneShot, "", data->name);
    if (!sDevice) return;
    if (sUiVoiceGeneration != sGeneration) {
        sUiVoice = sDevice->CreateVoice();
        sUiVoiceGeneration = sGeneration;
    }
    if (sUiVoice) sDevice->PlayOneShot(sUiVoice, *data, 1, 1);
}

void Audio::Use(AudioDevice* device) {
    sDevice = device;
    // Raised even for nullptr or the same device again, which makes every existing voice id stale.
    ++sGeneration;
    if (sDevice) {
        sDevice->ApplyMasterVolume(sMasterVolume);
        sDevice->ApplyPaused(sPaused || sSuspended);
    }
}

// The device and its generation stay, so existing voices remain usable.
void Audio::Reset() {
    sMasterVolume = 1;
    sPaused = false;
    sSuspended = false;
    sHistory.clear();
    if (sDevice) {
        sDevice->ApplyMasterVolume(1);
        sDevice->ApplyPaused(false);
    }
}

// Sees only the events still in the history; older ones have been dropped.
int Audio::CountPlayed(std::string_view clipName) {
    int n = 0;
    for (const auto& e : sHistory)
        if (e.kind != AudioEvent::Kind::Stop && e.clip == clipName) ++n;
    return n;
}

void Audio::Record(AudioEvent::Kind kind, std::string object, std::string clip) {
    if (sHistory.size() >= kHistoryLength) sHistory.erase(sHistory.begin());
    sHistory.push_back({kind, std::move(object), std::move(clip)});
}

// ---- AudioSystem ------------------------------------------------------------------------------

void AudioSystem::Render() {
    auto& list = Registered();
    float dt = Time::UnscaledDeltaTime();
    // Advance may not add sources, but a handle may have expired since the last frame.
    std::erase_if(list, [](const Handle<AudioSource>& h) { return !h.Exists(); });
    // Adding to the list inside this loop could invalidate its iterators.
    for (auto& h : list) h->Advance(dt);
    if (Audio::Device()) Audio::Device()->Update();
}

}  // namespace stuntway
