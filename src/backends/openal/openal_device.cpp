/*
 * Plays sound clips through OpenAL, either on the default output or on a loopback device whose mix
 * Render hands back as floats. Callers hold voice ids; a voice owns one lasting source for Play
 * and a changing set of sources for one-shots, all kept in State. A clip goes into an OpenAL
 * buffer at first use and later plays share it. Update must run regularly, since it takes finished
 * one-shot sources back for reuse and notices a lost device. AL calls act on the current context,
 * so the public methods switch to this device's own before making them.
 */
#include "backends/openal/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "core/log.h"

namespace stuntway::openal {
namespace {

// OpenAL Soft allows 256 sources by default; leave room for other contexts.
constexpr int kMaxSources = 192;
constexpr int kMaxErrorLines = 8;

}  // namespace

// Dropping a State releases no OpenAL object: the opening functions close the device when they
// fail, and ~OpenAlDevice cleans up after a success.
struct OpenAlDevice::State {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    bool canCheckConnection = false;
    bool lost = false;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    // Keyed by the clip's address, so changes to its samples after the first play are not heard.
    std::map<const AudioClipData*, ALuint> buffers;
    struct Voice {
        bool used = false;
        // 0 until the first Play, then kept through Stop until the voice is destroyed.
        ALuint main = 0;
        std::vector<ALuint> shots;
    };
    std::vector<Voice> voices;       // id = index + 1
    std::vector<ALuint> spareShots;  // stopped, no buffer
    // Counts spare sources too: Recycle leaves it alone and only DeleteSource lowers it.
    int sourceCount = 0;
    bool paused = false;
    int errorLines = 0;

    void MakeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    // alGetError clears the error it returns, so this belongs right after the work it names. Past
    // the line limit errors are still cleared, just not logged.
    void Check(const char* what) {
        ALenum e = alGetError();
        if (e == AL_NO_ERROR || errorLines >= kMaxErrorLines) return;
        ++errorLines;
        Log::Error(std::string("audio: OpenAL error ") + std::to_string(e) + " in " + what);
    }

    // Id 1 is voices[0], and 0 never names a voice. The pointer goes into the vector, so it must
    // not be kept across CreateVoice, which may move the elements.
    Voice* Find(int id) {
        if (id <= 0 || id > int(voices.size()) || !voices[id - 1].used) return nullptr;
        return &voices[id - 1];
    }

    ALuint NewSource() {
        if (sourceCount >= kMaxSources) return 0;
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) return 0;
        ++sourceCount;
        // Not placed in space: at the listener, never attenuated.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0, 0, 0);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0);
        return s;
    }

    void DeleteSource(ALuint s) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        alDeleteSources(1, &s);
        --sourceCount;
    }

    ALuint Buffer(const AudioClipData& clip) {
        if (auto it = buffers.find(&clip); it != buffers.end()) return it->second;
        // 0.5 becomes 16383.5, rounded to 16384, and -1 becomes -32767. Without the clamp, 1.5
        // would give 49150.5, too large for 16 bits.
        std::vector<std::int16_t> pcm(clip.samples.size());
        for (std::size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = std::int16_t(std::lround(std::clamp(clip.samples[i], -1.0f, 1.0f) * 32767));
        ALuint b = 0;
        alGenBuffers(1, &b);
        alBufferData(b, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(std::int16_t)),
                     clip.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            Check("buffer upload");
            if (b) alDeleteBuffers(1, &b);
            return 0;
        }
        buffers[&clip] = b;
        return b;
    }

    // A pitch of 0 is set as 0.01 with gain 0: the sound creeps on unheard, and SetLevels can
    // bring it back without a new Play.
    static void Levels(ALuint s, float pitch, float volume) {
        // OpenAL needs a positive pitch; a still source is a silent one.
        alSourcef(s, AL_PITCH, std::clamp(pitch, 0.01f, 10.0f));
        alSourcef(s, AL_GAIN, pitch > 0 ? std::clamp(volume, 0.0f, 1.0f) : 0.0f);
    }

    // Under the global pause a sound is started and paused at once, because ApplyPaused resumes
    // only sources in the paused state.
    void Start(ALuint s) {
        alSourcePlay(s);
        if (paused) alSourcePause(s);
    }

    // Stops first, because OpenAL refuses to change the buffer of a playing source.
    void Recycle(ALuint s) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        spareShots.push_back(s);
    }

    // Paused counts as sounding; otherwise Update would recycle one-shots during a pause and they
    // would never finish.
    static bool Sounding(ALuint s) {
        ALint state = AL_STOPPED;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING || state == AL_PAUSED;
    }

    template <class F>
    void ForEachSource(F&& f) {
        for (auto& v : voices) {
            if (!v.used) continue;
            if (v.main) f(v.main);
            for (ALuint s : v.shots) f(s);
        }
    }
};

OpenAlDevice::OpenAlDevice(std::unique_ptr<State> state) : m(std::move(state)) {}

namespace {

// Takes over an open device. On failure it closes it here, as the caller gets null back and has
// nothing left to close.
std::unique_ptr<OpenAlDevice::State> Finish(std::unique_ptr<OpenAlDevice::State> st,
                                            const ALCint* attributes, std::string* error) {
    st->context = alcCreateContext(st->device, attributes);
    if (!st->context || !alcMakeContextCurrent(st->context)) {
        if (error) *error = "the sound device gave no playback context";
        if (st->context) alcDestroyContext(st->context);
        alcCloseDevice(st->device);
        return nullptr;
    }
    st->canCheckConnection = alcIsExtensionPresent(st->device, "ALC_EXT_disconnect") == ALC_TRUE;
    alDistanceModel(AL_NONE);
    // An error left pending here would make the first NewSource return 0.
    alGetError();
    return st;
}

}  // namespace

std::unique_ptr<OpenAlDevice> OpenAlDevice::Open(std::string* error) {
    auto st = std::make_unique<State>();
    st->device = alcOpenDevice(nullptr);
    if (!st->device) {
        if (error) *error = "no sound device could be opened";
        return nullptr;
    }
    st = Finish(std::move(st), nullptr, error);
    if (!st) return nullptr;
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(st)));
}

// A loopback device mixes only when Render asks, so sounds advance by the frames rendered, not by
// the clock.
std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenLoopback(int sampleRate, std::string* error) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        if (error) *error = "OpenAL has no loopback device";
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto st = std::make_unique<State>();
    st->renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    st->device = open ? open(nullptr) : nullptr;
    if (!st->device || !st->renderSamples) {
        if (error) *error = "the loopback device could not be opened";
        if (st->device) alcCloseDevice(st->device);
        return nullptr;
    }
    st->loopback = true;
    // Pairs of name and value, ended by 0. Render's buffer size relies on the stereo float format
    // chosen here.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT, ALC_FREQUENCY, sampleRate, 0};
    st = Finish(std::move(st), attributes, error);
    if (!st) return nullptr;
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(st)));
}

OpenAlDevice::~OpenAlDevice() {
    // Sources go before buffers, since OpenAL will not delete a buffer still attached to a source;
    // likewise the context goes before its device.
    m->MakeCurrent();
    for (auto& v : m->voices) {
        if (v.main) m->DeleteSource(v.main);
        for (ALuint s : v.shots) m->DeleteSource(s);
    }
    for (ALuint s : m->spareShots) m->DeleteSource(s);
    for (auto& [clip, b] : m->buffers) alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m->context);
    alcCloseDevice(m->device);
}

std::string OpenAlDevice::Describe() const {
    const ALCchar* name = alcGetString(m->device, ALC_DEVICE_SPECIFIER);
    return name ? name : "OpenAL device";
}

bool OpenAlDevice::Render(std::vector<float>& out, int frames) {
    if (!m->loopback || frames <= 0) return false;
    m->MakeCurrent();
    // Two floats a frame, left and right in turn: 480 frames fill 960 floats.
    out.assign(std::size_t(frames) * 2, 0.0f);
    m->renderSamples(m->device, out.data(), frames);
    return true;
}

int OpenAlDevice::SoundingCount() const {
    m->MakeCurrent();
    int n = 0;
    m->ForEachSource([&](ALuint s) { n += State::Sounding(s) ? 1 : 0; });
    return n;
}

bool OpenAlDevice::Connected() const { return !m->lost; }

void OpenAlDevice::ApplyMasterVolume(float volume) {
    m->MakeCurrent();
    alListenerf(AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
    m->Check("master volume");
}

void OpenAlDevice::ApplyPaused(bool paused) {
    if (paused == m->paused) return;
    m->MakeCurrent();
    m->paused = paused;
    m->ForEachSource([&](ALuint s) {
        ALint state = AL_STOPPED;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        // Only the global pause pauses sources, so every paused one resumes.
        if (paused && state == AL_PLAYING) alSourcePause(s);
        if (!paused && state == AL_PAUSED) alSourcePlay(s);
    });
    m->Check("pause");
}

// The lowest free slot is reused: with voices 1, 2 and 3 in use, destroying 2 makes the next voice
// 2 again. An id kept after DestroyVoice may therefore name another voice.
int OpenAlDevice::CreateVoice() {
    for (std::size_t i = 0; i < m->voices.size(); ++i)
        if (!m->voices[i].used) {
            m->voices[i].used = true;
            return int(i) + 1;
        }
    m->voices.push_back({});
    m->voices.back().used = true;
    return int(m->voices.size());
}

void OpenAlDevice::DestroyVoice(int voice) {
    State::Voice* v = m->Find(voice);
    if (!v) return;
    m->MakeCurrent();
    if (v->main) m->DeleteSource(v->main);
    for (ALuint s : v->shots) m->Recycle(s);
    *v = {};
    m->Check("voice release");
}

void OpenAlDevice::Play(int voice, const AudioClipData& clip, bool loop, float pitch,
                        float volume) {
    State::Voice* v = m->Find(voice);
    if (!v) return;
    m->MakeCurrent();
    if (!v->main) v->main = m->NewSource();
    ALuint b = m->Buffer(clip);
    // Checked before the stop, so that when the source or buffer is missing, a sound already
    // playing goes on.
    if (!v->main || !b) return;
    alSourceStop(v->main);
    alSourcei(v->main, AL_BUFFER, ALint(b));
    alSourcei(v->main, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    State::Levels(v->main, pitch, volume);
    m->Start(v->main);
    m->Check("play");
}

void OpenAlDevice::Stop(int voice) {
    State::Voice* v = m->Find(voice);
    if (!v) return;
    m->MakeCurrent();
    if (v->main) alSourceStop(v->main);
    for (ALuint s : v->shots) m->Recycle(s);
    // These sources now belong to spareShots; left here too, Update would recycle them a second
    // time.
    v->shots.clear();
    m->Check("stop");
}

void OpenAlDevice::SetLevels(int voice, float pitch, float volume) {
    State::Voice* v = m->Find(voice);
    // One-shots keep the levels they started with; only the main source follows.
    if (!v || !v->main) return;
    m->MakeCurrent();
    State::Levels(v->main, pitch, volume);
    m->Check("levels");
}

void OpenAlDevice::PlayOneShot(int voice, const AudioClipData& clip, float pitch, float volume) {
    State::Voice* v = m->Find(voice);
    if (!v) return;
    m->MakeCurrent();
    ALuint b = m->Buffer(clip);
    if (!b) return;
    ALuint s = 0;
    if (!m->spareShots.empty()) {
        s = m->spareShots.back();
        m->spareShots.pop_back();
    } else {
        s = m->NewSource();
    }
    if (!s) return;   // every source is busy: this one-shot is dropped
    alSourcei(s, AL_BUFFER, ALint(b));
    alSourcei(s, AL_LOOPING, AL_FALSE);
    State::Levels(s, pitch, volume);
    m->Start(s);
    v->shots.push_back(s);
    m->Check("one-shot");
}

void OpenAlDevice::Update() {
    m->MakeCurrent();
    for (auto& v : m->voices) {
        if (!v.used) continue;
        // The predicate also recycles, so a finished source leaves the voice and joins the spares
        // in one pass.
        std::erase_if(v.shots, [&](ALuint s) {
            if (State::Sounding(s)) return false;
            m->Recycle(s);
            return true;
        });
    }
    // ALC_CONNECTED may be asked only with the extension present. The lost flag is never reset, so
    // the loss is logged once.
    if (m->canCheckConnection && !m->lost) {
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(m->device, ALC_CONNECTED, 1, &connected);
        if (connected == ALC_FALSE) {
            m->lost = true;
            Log::Error("audio: the sound device went away; the game continues without sound");
        }
    }
}

}  // namespace stuntway::openal
