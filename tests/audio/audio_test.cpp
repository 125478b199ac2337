// Audio sources on the frame loop (with a recording device and with none), the clip registry and
// the game's synthesised clips, and the OpenAL device listened to through its loopback mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "app/runtime.h"
#include "art/game_art.h"
#include "art/names.h"
#include "backends/openal/openal_device.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "platform/audio.h"
#include "platform/ui.h"

namespace stuntway {
namespace {

// Audio sources are driven frame by frame here and judged by what reaches a device: a recording
// fake, no device at all, or OpenAL's loopback mixer whose output is measured. The device, the
// master volume, the pause state and the play history belong to the static Audio class, so the
// fixtures set them up and take them down in a fixed order, with the engine and its sources going
// before the device. Changes to a source's pitch and volume travel on an engine frame, while
// plays, stops, one-shots and the master settings are checked straight after the call. The clip
// tests read raw samples, and the last test clicks a menu button in a whole Runtime.
constexpr float kDt = 1.0f / 60.0f;

// Remembers what the sources asked for, per voice.
class RecordingDevice : public AudioDevice {
public:
    struct Voice {
        std::string clip;
        bool loop = false, playing = false;
        float pitch = 0, volume = 0;
        std::vector<std::string> shots;
        std::vector<float> shotVolumes;
    };
    // A std::map keeps references to its entries valid while others are added, so a test may hold
    // one voice across many frames, until that voice is destroyed.
    std::map<int, Voice> voices;
    // Ids count up from 1 and are not reused, so a destroyed voice's id never finds a newer voice.
    int nextId = 1;
    // Starts outside the 0 to 1 range the tests expect, so a volume that never arrived cannot pass
    // for a real one.
    float master = -1;
    bool paused = false;

    void ApplyMasterVolume(float v) override { master = v; }
    void ApplyPaused(bool p) override { paused = p; }
    int CreateVoice() override {
        voices[nextId] = {};
        return nextId++;
    }
    void DestroyVoice(int v) override { voices.erase(v); }
    void Play(int v, const AudioClipData& c, bool loop, float pitch, float volume) override {
        // at() throws for an id that was not created or is already destroyed, so a source that
        // uses a dead voice fails the test instead of quietly making a new entry.
        auto& x = voices.at(v);
        x.clip = c.name;
        x.loop = loop;
        x.playing = true;
        x.pitch = pitch;
        x.volume = volume;
    }
    void Stop(int v) override {
        voices.at(v).playing = false;
        voices.at(v).shots.clear();
    }
    void SetLevels(int v, float pitch, float volume) override {
        voices.at(v).pitch = pitch;
        voices.at(v).volume = volume;
    }
    // The shot's pitch is not recorded; the volume is the final one, with the source's own volume
    // already multiplied in.
    void PlayOneShot(int v, const AudioClipData& c, float, float volume) override {
        voices.at(v).shots.push_back(c.name);
        voices.at(v).shotVolumes.push_back(volume);
    }
};

class AudioSourceTest : public ::testing::Test {
protected:
    // The clips must be registered before a source looks one up, and the device must be in use
    // before a source wakes and plays.
    void SetUp() override {
        Log::SetSink(nullptr);
        RegisterGameArt();
        Audio::Reset();
        Audio::Use(&device);
        engine = std::make_unique<Engine>();
        engine->AddSystem(&system);
    }
    // The engine goes first, while the device is still in use, so dying sources can give back
    // their voices. Audio holds a plain pointer to a member of this fixture, so it has to be
    // cleared before the fixture is destroyed.
    void TearDown() override {
        engine.reset();
        Audio::Use(nullptr);
        Audio::Reset();
    }
    // A source configured before it wakes, as a scene builder makes it.
    AudioSource& Make(const char* clip, bool loop, bool playOnAwake = true) {
        SceneObject& o = engine->CreateObject("car");
        o.SetActive(false);
        auto& s = o.AddComponent<AudioSource>();
        s.clip = clip;
        s.loop = loop;
        s.playOnAwake = playOnAwake;
        o.SetActive(true);
        return s;
    }
    void Run(double seconds) {
        // Rounding matters: kDt as a float is slightly more than 1/60, so 0.5 / kDt comes to about
        // 29.999998, which truncation would turn into 29 frames instead of 30. Run(kDt) is exactly
        // one frame.
        for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) engine->RunFrame(kDt);
    }
    // The source argument is not used: the voice is found by being the only one, so this fits only
    // tests where a single voice exists.
    RecordingDevice::Voice& VoiceOf(AudioSource&) {
        EXPECT_EQ(device.voices.size(), 1u);
        return device.voices.begin()->second;
    }

    // Members are destroyed in reverse order, so the device and the system, which the engine and
    // Audio reach by pointer, are declared before the engine and outlive it.
    RecordingDevice device;
    AudioSystem system;
    std::unique_ptr<Engine> engine;
};

TEST_F(AudioSourceTest, OneShotClipEndsAfterItsLengthWhileALoopRunsOn) {
    const double skid = AudioClips::Find(clips::kSkid)->Seconds();
    AudioSource& once = Make(clips::kSkid, false);
    AudioSource& looped = Make(clips::kEngineIdle, true);
    EXPECT_TRUE(once.IsPlaying());
    EXPECT_TRUE(looped.IsPlaying());
    // Checks 0.1 s before the end and again 0.1 s after it, which leaves about six frames on
    // either side for frame rounding.
    Run(skid - 0.1);
    EXPECT_TRUE(once.IsPlaying());
    Run(0.2);
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_TRUE(looped.IsPlaying());
    // A loop's position wraps within the clip and does not add up over the whole time it has been
    // playing.
    EXPECT_LT(looped.PlaybackSeconds(), AudioClips::Find(clips::kEngineIdle)->Seconds());

    looped.Stop();
    EXPECT_FALSE(looped.IsPlaying());
    EXPECT_EQ(Audio::History().back().kind, AudioEvent::Kind::Stop);
    EXPECT_EQ(Audio::CountPlayed(clips::kSkid), 1);
}

TEST_F(AudioSourceTest, LevelsReachTheDeviceOnTheNextFrameAndPitchPacesTheClip) {
    AudioSource& s = Make(clips::kSkid, false);
    auto& v = VoiceOf(s);
    EXPECT_EQ(v.clip, clips::kSkid);
    EXPECT_FLOAT_EQ(v.pitch, 1);
    s.pitch = 2;
    s.volume = 1.7f;   // clamped
    Run(0.5);
    EXPECT_FLOAT_EQ(v.pitch, 2);
    EXPECT_FLOAT_EQ(v.volume, 1);
    // 30 frames of 1/60 s at pitch 2 make 1.0 s of clip. The tolerance lets one frame still run at
    // pitch 1 (0.983 s), but not a frame lost altogether (0.967 s).
    EXPECT_NEAR(s.PlaybackSeconds(), 1.0, 0.02);

    // Pitch 0 holds the clip where it is, as the still high-rpm layer of a parked engine.
    s.pitch = 0;
    double at = s.PlaybackSeconds();
    Run(1.0);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_DOUBLE_EQ(s.PlaybackSeconds(), at);
}

TEST_F(AudioSourceTest, GlobalPauseHoldsEverySourceAndReachesTheDevice) {
    AudioSource& s = Make(clips::kSkid, false);
    Run(0.5);
    Audio::SetPaused(true);
    EXPECT_TRUE(device.paused);
    double at = s.PlaybackSeconds();
    // Three seconds is longer than any of the game's clips may be, so a clock that ran on during
    // the pause would have ended this one.
    Run(3.0);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_DOUBLE_EQ(s.PlaybackSeconds(), at);
    Audio::SetPaused(false);
    EXPECT_FALSE(device.paused);
    Run(2.0);
    EXPECT_FALSE(s.IsPlaying());

    Audio::SetMasterVolume(3);
    EXPECT_FLOAT_EQ(device.master, 1);
    Audio::SetMasterVolume(0);
    EXPECT_FLOAT_EQ(device.master, 0);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAndStopEndsThem) {
    AudioSource& s = Make(clips::kEngineIdle, true);
    // No frame runs before the shots, so the source's volume must be read at the call itself: 0.8
    // * 0.5 gives 0.4, and the default scale gives 0.5.
    s.volume = 0.5f;
    s.PlayOneShot(clips::kGearChange, 0.8f);
    s.PlayOneShot(clips::kGearChange);
    auto& v = VoiceOf(s);
    ASSERT_EQ(v.shots.size(), 2u);
    EXPECT_FLOAT_EQ(v.shotVolumes[0], 0.4f);
    EXPECT_FLOAT_EQ(v.shotVolumes[1], 0.5f);
    EXPECT_TRUE(v.playing);
    EXPECT_EQ(Audio::CountPlayed(clips::kGearChange), 2);
    s.Stop();
    EXPECT_FALSE(v.playing);
    EXPECT_TRUE(v.shots.empty());
}

TEST_F(AudioSourceTest, PlayOnActivationDisableAndDestroy) {
    AudioSource& quiet = Make(clips::kEngineHigh, true, false);
    EXPECT_FALSE(quiet.IsPlaying());
    AudioSource& s = Make(clips::kEngineIdle, true);
    SceneObject& o = s.Object();
    o.SetActive(false);
    EXPECT_FALSE(s.IsPlaying());
    s.Play();   // an inactive source stays silent
    EXPECT_FALSE(s.IsPlaying());
    o.SetActive(true);
    EXPECT_TRUE(s.IsPlaying());
    // Two plays count, the first waking and the reactivation; the Play() on the inactive source
    // leaves no trace in the history.
    EXPECT_EQ(Audio::CountPlayed(clips::kEngineIdle), 2);

    // Unknown clip: silent, one error line, no crash.
    Log::StartCapture();
    Log::ClearCaptured();
    s.clip = "no such clip";
    s.Play();
    s.Play();
    // The source was looping the idle clip until now, so this also shows that a failed Play() does
    // not leave the old clip running.
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(Log::CountCaptured("audio: no clip named \"no such clip\""), 1);

    // Counted relative to the start, so the test does not depend on whether the quiet source holds
    // a voice. One frame runs after Destroy before the voice is expected gone, and o and s must
    // not be used from there on.
    std::size_t before = device.voices.size();
    engine->Destroy(o);
    Run(kDt);
    EXPECT_EQ(device.voices.size(), before - 1);
}

TEST_F(AudioSourceTest, WithoutADeviceSourcesStillKeepTime) {
    Audio::Use(nullptr);
    AudioSource& s = Make(clips::kCheckpoint, false);
    EXPECT_TRUE(s.IsPlaying());
    s.PlayOneShot(clips::kWin);
    Run(AudioClips::Find(clips::kCheckpoint)->Seconds() + 0.05);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(Audio::CountPlayed(clips::kWin), 1);

    // A device installed later takes over at the next play.
    Audio::Use(&device);
    s.Play();
    // The source woke with no device, so the one voice found here was created by this second
    // Play().
    EXPECT_EQ(VoiceOf(s).clip, clips::kCheckpoint);
}

TEST_F(AudioSourceTest, ButtonClickSoundsOnlyWhenTheClickFires) {
    SceneObject& o = engine->CreateObject("PlayBtn");
    auto& b = o.AddComponent<Button>();
    b.clickSound = clips::kButtonClick;
    EXPECT_TRUE(b.Click());
    b.interactable = false;
    EXPECT_FALSE(b.Click());
    EXPECT_EQ(Audio::CountPlayed(clips::kButtonClick), 1);
    // No AudioSource was added by the test, so the voice comes from the button's own click, and
    // the refused click adds none.
    ASSERT_EQ(device.voices.size(), 1u);
    EXPECT_EQ(device.voices.begin()->second.shots, std::vector<std::string>{clips::kButtonClick});
}

// ---- the clips --------------------------------------------------------------------------------

const char* const kGameClips[] = {clips::kEngineIdle, clips::kEngineHigh,  clips::kSkid,
                                  clips::kGearChange, clips::kEngineStart, clips::kCheckpoint,
                                  clips::kWin,        clips::kExplosion,   clips::kButtonClick};

TEST(AudioClipsTest, EveryClipIsAudibleBoundedAndJoinsCleanly) {
    RegisterGameArt();
    // Pins the size of the list above: a clip added there needs this number raised too. The
    // registry itself may hold more.
    ASSERT_EQ(std::size(kGameClips), 9u);
    ASSERT_GE(AudioClips::Names().size(), 9u);
    for (const std::string name : kGameClips) {
        SCOPED_TRACE(name);
        const AudioClipData* c = AudioClips::Find(name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->name, name);
        EXPECT_GT(c->Seconds(), 0.03);
        EXPECT_LT(c->Seconds(), 3.0);
        double peak = 0, energy = 0, biggestStep = 0;
        for (std::size_t i = 0; i < c->samples.size(); ++i) {
            float v = c->samples[i];
            peak = std::max(peak, double(std::fabs(v)));
            energy += double(v) * v;
            // The first sample has no predecessor. The biggest step is the yardstick for the
            // loop's seam below.
            if (i) biggestStep = std::max(biggestStep, double(std::fabs(v - c->samples[i - 1])));
        }
        double rms = std::sqrt(energy / c->samples.size());
        EXPECT_LE(peak, 1.0);
        // Rules out near silence: a sine reaches an RMS of 0.05 with a peak of about 0.07.
        EXPECT_GT(rms, 0.05);
        const auto& s = c->samples;
        if (c->loopable) {
            // The jump from the last sample to the first is no bigger than any inside the clip.
            EXPECT_LE(std::fabs(s.front() - s.back()), biggestStep + 1e-6);
        } else {
            // A clip that plays once has silence on both sides, so it must start and end near zero
            // or the jump would be heard as a click.
            EXPECT_LT(std::fabs(s.front()), 0.01);
            EXPECT_LT(std::fabs(s.back()), 0.01);
        }
    }
    EXPECT_TRUE(AudioClips::Find(clips::kEngineIdle)->loopable);
    EXPECT_TRUE(AudioClips::Find(clips::kEngineHigh)->loopable);
    EXPECT_EQ(AudioClips::Find(clips::kWin), AudioClips::Find("win"));   // made once
}

TEST(AudioClipsTest, TheHighRpmLayerIsHigherThanIdle) {
    RegisterGameArt();
    // Zero crossings per second stand in for pitch.
    auto crossings = [](const AudioClipData& c) {
        int n = 0;
        for (std::size_t i = 1; i < c.samples.size(); ++i)
            n += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
        return n / c.Seconds();
    };
    EXPECT_GT(crossings(*AudioClips::Find(clips::kEngineHigh)),
              1.5 * crossings(*AudioClips::Find(clips::kEngineIdle)));
}

// ---- OpenAL, heard through its loopback mixer ------------------------------------------------------

class OpenAlLoopbackTest : public AudioSourceTest {
protected:
    // The base set-up installs the recording device first and this one then replaces it. On a skip
    // the test body does not run but TearDown still does, with al empty.
    void SetUp() override {
        AudioSourceTest::SetUp();
        std::string error;
        al = openal::OpenAlDevice::OpenLoopback(22050, &error);
        if (!al) GTEST_SKIP() << "OpenAL loopback unavailable: " << error;
        Audio::Use(al.get());
    }
    // Repeats the base's steps instead of calling it, because the OpenAL device has to be freed
    // after Audio lets go of it.
    void TearDown() override {
        engine.reset();   // sources release their voices first
        Audio::Use(nullptr);
        al.reset();
        Audio::Reset();
    }
    // RMS of the next tenth of a second of output.
    double Listen() {
        std::vector<float> out;
        // The loopback mixer advances only when it is asked for samples, so a Listen() whose
        // result is dropped still moves the sound on by 2205 / 22050 = 0.1 s. Run() moves the
        // engine's clock and not the mixer's.
        EXPECT_TRUE(al->Render(out, 2205));
        double e = 0;
        for (float v : out) e += double(v) * v;
        return std::sqrt(e / out.size());
    }
    std::unique_ptr<openal::OpenAlDevice> al;
};

TEST_F(OpenAlLoopbackTest, LoopSoundsUntilMutedPausedOrStopped) {
    EXPECT_LT(Listen(), 1e-4);
    AudioSource& s = Make(clips::kEngineIdle, true);
    EXPECT_GT(Listen(), 0.05);
    EXPECT_EQ(al->SoundingCount(), 1);

    Audio::SetMasterVolume(0);
    Listen();   // the mixer ramps gain changes over a few milliseconds
    EXPECT_LT(Listen(), 1e-4);
    Audio::SetMasterVolume(1);
    Listen();
    EXPECT_GT(Listen(), 0.05);

    Audio::SetPaused(true);
    Listen();
    EXPECT_LT(Listen(), 1e-4);
    Audio::SetPaused(false);
    EXPECT_GT(Listen(), 0.05);

    // Pitch is a field of the source, so a frame has to carry it to the device; the master volume
    // and the pause above needed none.
    s.pitch = 0;
    Run(kDt);
    Listen();
    EXPECT_LT(Listen(), 1e-4);
    s.pitch = 1;
    Run(kDt);
    Listen();
    EXPECT_GT(Listen(), 0.05);

    s.Stop();
    Listen();
    EXPECT_LT(Listen(), 1e-4);
    EXPECT_EQ(al->SoundingCount(), 0);
    EXPECT_TRUE(al->Connected());
}

TEST_F(OpenAlLoopbackTest, OneShotsMixOverTheClipAndFinishedOnesAreReclaimed) {
    AudioSource& engineSound = Make(clips::kEngineIdle, true);
    AudioSource& fx = Make("", false);
    Listen();
    double idle = Listen();
    fx.PlayOneShot(clips::kExplosion);
    EXPECT_EQ(al->SoundingCount(), 2);
    // Unrelated sounds add by energy, so a 10% rise needs a shot of only about 0.46 times the
    // loop's RMS, since 1.21 - 1 = 0.46 squared.
    EXPECT_GT(Listen(), idle * 1.1);
    // Let the explosion run out; the frame step then hands its source back.
    for (int i = 0; i < 25; ++i) Listen();
    Run(kDt);
    EXPECT_EQ(al->SoundingCount(), 1);
    // Many shots at once: each one sounds or is dropped, never a failure.
    for (int i = 0; i < 300; ++i) fx.PlayOneShot(clips::kButtonClick);
    // Nothing is rendered between the shots, so none can finish. How many sources OpenAL grants
    // depends on the implementation, hence a lower bound and not 301.
    EXPECT_GT(al->SoundingCount(), 100);
    // Stopping one source ends its own shots and leaves the other source's loop alone.
    fx.Stop();
    EXPECT_EQ(al->SoundingCount(), 1);
    EXPECT_TRUE(engineSound.IsPlaying());
}

// ---- the game without a sound device ---------------------------------------------------------------

TEST(GameSoundTest, MenuClicksAreHeardAndTheGameRunsWithoutADevice) {
    Log::SetSink(nullptr);
    RuntimeOptions o;
    o.memoryStore = true;
    o.seed = 7;
    o.sound = true;   // asks for the system's device; this run works with or without one
    Runtime runtime(o);
    // Gives the start-up at most 360 frames, six seconds of game time, and stops as soon as the
    // menu scene is active.
    for (int i = 0; i < 60 * 6 && runtime.GetEngine().ActiveSceneName() != "User"; ++i)
        runtime.Frame(kDt);
    ASSERT_EQ(runtime.GetEngine().ActiveSceneName(), "User");
    EXPECT_EQ(Audio::Device() != nullptr, runtime.SoundDevice() != "none");
    SceneObject* play = runtime.GetEngine().FindByName("PlayButton");
    ASSERT_NE(play, nullptr);
    // Drops whatever sounded during start-up, so that the count of 1 below belongs to this click
    // alone.
    Audio::ClearHistory();
    ASSERT_TRUE(play->GetComponent<Button>()->Click());
    EXPECT_EQ(Audio::CountPlayed(clips::kButtonClick), 1);
    // Half a second more, so what the click set going is run as well; reaching the end is the
    // check.
    for (int i = 0; i < 30; ++i) runtime.Frame(kDt);
}

}  // namespace
}  // namespace stuntway
