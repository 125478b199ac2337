// The bike's engine and skid sound on a controller whose published values the test writes: the
// cross-fade of the two engine layers, one gear sound per change, the start-up and the loops a
// second later, the restart key, and the skid latches of both causes.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "art/names.h"
#include "bike/bike_audio.h"
#include "bike/bike_controller.h"
#include "bike_scenes/bike_scene_fixture.h"
#include "core/time.h"
#include "kits/vehicle/wheel_collider.h"

namespace stuntway::testing {
namespace {

// Runs the sound component on a bike object built in code, with the controller and both wheels
// disabled so that rpm, gear, speed, grip and brake torque stay as the test writes them. A test
// sets those fields, runs frames, and reads pitch, volume, clip and play state from the sources or
// counts plays in the Audio history. SetUp already runs the first frame, which links the sources
// and plays the start-up sound, so a test begins with the loops about a second away. The history
// goes on from there, so tests that count only their own plays clear it first. The last test
// builds its own incomplete objects instead.
class BikeAudioTest : public BikeSceneTest {
protected:
    void SetUp() override {
        BikeSceneTest::SetUp();
        // This only stores the recipe. It has to be assigned before Open(), and bike and audio
        // stay null until it has run.
        build = [this] {
            SceneObject& bikeObject = CreateObject("Bike");
            auto& engine = bikeObject.AddComponent<AudioSource>();
            engine.loop = true;
            // The source must not start by itself, because the tests expect it to be silent until
            // the delayed loops begin.
            engine.playOnAwake = false;
            // The controller only publishes here: the test writes its values.
            auto& c = bikeObject.AddComponent<BikeController>();
            c.SetEnabled(false);
            c.MaxEngineRPM = 9000;
            // This is the torque at which the skid test counts the front brake as full: 3000
            // starts the skid, 2999 does not.
            c.frontBrakePower = 3000;
            for (const char* name : {"coll_front_wheel", "coll_rear_wheel"}) {
                auto& w = bikeObject.AddChild(name).AddComponent<WheelCollider>();
                w.SetEnabled(false);
                // The names are compared as text through string_view, since comparing two char
                // pointers would compare addresses. The conditional below then yields the
                // controller's field itself, so the assignment links the wheel to its own side.
                bool front = std::string_view(name) == "coll_front_wheel";
                (front ? c.coll_frontWheel : c.coll_rearWheel) = &w;
            }
            auto& a = bikeObject.AddComponent<BikeAudio>();
            a.engineStartSound = clips::kBikeStart;
            a.gearingSound = clips::kBikeGear;
            a.IdleRPM = clips::kBikeIdle;
            a.highRPM = clips::kBikeHigh;
            a.skid = clips::kBikeSkid;
            bike = &c;
            audio = &a;
        };
        Open();
        Frame();   // the set-up
    }
    int Played(const char* clip) { return Audio::CountPlayed(clip); }

    BikeController* bike = nullptr;
    BikeAudio* audio = nullptr;
};

TEST_F(BikeAudioTest, TheTwoLayersCrossFadeByRpmAndStayNumbersWithoutAMaximum) {
    struct Case {
        float rpm, max;
        float idlePitch, idleVolume, highPitch, highVolume;
    };
    // With share = |rpm| / max, the idle layer has pitch 1 + share and volume 1 - share, while the
    // high layer has share for both. For -4500 of 9000 the share is 0.5, which gives 1.5, 0.5, 0.5
    // and 0.5. With a maximum of 0 the share is taken as 0 instead of being divided out.
    const Case cases[] = {
        {0, 9000, 1, 1, 0, 0},           // idle
        {9000, 9000, 2, 0, 1, 1},        // at the maximum
        {-4500, 9000, 1.5f, 0.5f, 0.5f, 0.5f},   // reverse reads the size of the rpm
        {0, 0, 1, 1, 0, 0},              // no maximum: read as idling, never NaN
        {4500, 0, 1, 1, 0, 0},
        {-4500, 0, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rpm " << c.rpm << " max " << c.max);
        bike->EngineRPM = c.rpm;
        bike->MaxEngineRPM = c.max;
        Frame();
        // The handles are checked before they are followed, so a missing source ends the test
        // here.
        ASSERT_TRUE(audio->engineSource && audio->highRPMAudio);
        EXPECT_FLOAT_EQ(audio->engineSource->pitch, c.idlePitch);
        EXPECT_FLOAT_EQ(audio->engineSource->volume, c.idleVolume);
        EXPECT_FLOAT_EQ(audio->highRPMAudio->pitch, c.highPitch);
        EXPECT_FLOAT_EQ(audio->highRPMAudio->volume, c.highVolume);
    }
}

TEST_F(BikeAudioTest, EveryGearChangeSeenByAFrameGivesOneGearSound) {
    struct Case {
        const char* what;
        std::vector<int> gears;   // CurrentGear in successive frames
        int sounds;
    };
    const Case cases[] = {
        {"no change", {0, 0, 0}, 0},
        {"up, up", {0, 1, 2, 2}, 2},
        {"a jump over gears", {0, 4}, 1},
        {"up, then down in the next frame", {0, 1, 0}, 2},
        {"down from the top", {5, 4, 3, 2, 1, 0}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Start from the first gear of the case without a sound for it.
        bike->CurrentGear = c.gears.front();
        // The sound compares CurrentGear with lastGear, so both have to be set. The case before
        // the jump ends in gear 2. If lastGear stayed there, starting the jump at 0 would add a
        // sound and the count would be 2 instead of 1.
        audio->lastGear = c.gears.front();
        Audio::ClearHistory();
        // One frame runs per entry, and a frame gives at most one sound whatever the distance. So
        // {0, 4} counts 1, while {0, 1, 0} counts 2.
        for (int g : c.gears) {
            bike->CurrentGear = g;
            Frame();
        }
        EXPECT_EQ(Played(clips::kBikeGear), c.sounds);
    }
    // A change and its reversal between two frames is never seen.
    Audio::ClearHistory();
    // The last case ended in gear 0, so lastGear is 0 and equals the gear that the next frame
    // finds.
    bike->CurrentGear = 3;
    bike->CurrentGear = 0;
    Frame();
    EXPECT_EQ(Played(clips::kBikeGear), 0);
}

TEST_F(BikeAudioTest, TheStartUpPlaysAtOnceAndTheLoopsOneSecondLater) {
    // The scene's first frame ran the set-up.
    EXPECT_EQ(Played(clips::kBikeStart), 1);
    ASSERT_TRUE(audio->engineSource && audio->highRPMAudio && audio->skidSound);
    // The two layers need separate sources, because each one has its own pitch and volume at the
    // same time.
    EXPECT_NE(audio->engineSource.TryGet(), audio->highRPMAudio.TryGet());
    EXPECT_EQ(audio->engineSource->clip, "") << "the configured source keeps its clip until then";
    EXPECT_FALSE(audio->highRPMAudio->IsPlaying());
    EXPECT_TRUE(audio->highRPMAudio->loop);
    EXPECT_FALSE(audio->skidSound->loop);
    EXPECT_EQ(audio->highRPMAudio->clip, clips::kBikeHigh);
    EXPECT_EQ(audio->skidSound->clip, clips::kBikeSkid);

    Frames(50);   // 0.85 s after set-up
    EXPECT_FALSE(audio->engineSource->IsPlaying());
    // Twelve more frames add 0.2 s and bring the time since the set-up to about 1.05 s, just past
    // the delay of one second.
    Frames(12);
    EXPECT_TRUE(audio->engineSource->IsPlaying());
    EXPECT_EQ(audio->engineSource->clip, clips::kBikeIdle);
    EXPECT_TRUE(audio->highRPMAudio->IsPlaying());
    // One play for each loop shows that it was started once and then left running, not started
    // again on the frames after.
    EXPECT_EQ(Played(clips::kBikeIdle), 1);
    EXPECT_EQ(Played(clips::kBikeHigh), 1);
}

TEST_F(BikeAudioTest, EachFrameWithTheRestartKeyHeldRestartsTheEngine) {
    // 70 frames are more than a second, so the loops are running before the key is pressed.
    Frames(70);
    ASSERT_TRUE(audio->engineSource->IsPlaying());
    // Drops the plays from the set-up and the first loops, so the counts below belong to the
    // restart key alone.
    Audio::ClearHistory();
    bike->EngineRPM = 4500;
    Input::FeedKey(Key::R, true);
    Frames(3);
    // 4500 of 9000 rpm would put the idle layer at 1.5, so a pitch of 1 shows that the held key
    // overrides the cross-fade.
    EXPECT_FLOAT_EQ(audio->engineSource->pitch, 1.0f) << "the start-up plays at its own pitch";
    Input::FeedKey(Key::R, false);
    Frame();
    // With the key up, the pitch follows the rpm again at once, 1 + 0.5 = 1.5, although the source
    // itself is still stopped.
    EXPECT_FLOAT_EQ(audio->engineSource->pitch, 1.5f);
    EXPECT_EQ(Played(clips::kBikeStart), 3);
    EXPECT_FALSE(audio->engineSource->IsPlaying()) << "stopped until the loops come back";
    // Long enough for the delays begun on all three held frames to run out, the last of them
    // included.
    Frames(70);
    EXPECT_TRUE(audio->engineSource->IsPlaying());
    EXPECT_EQ(Played(clips::kBikeIdle), 3) << "each held frame scheduled its own restart";
}

TEST_F(BikeAudioTest, TheSkidStartsAndStopsWithEitherCauseAndWhenTheBikeStops) {
    WheelCollider& rear = *bike->coll_rearWheel;
    WheelCollider& front = *bike->coll_frontWheel;
    auto skidding = [&] { return audio->skidSound->IsPlaying(); };
    bike->bikeSpeed = 40;

    // The steps run in order on the same component, and the latches and the sound carry over from
    // one to the next. Moving or removing a row can therefore change what the later rows should
    // expect.
    struct Step {
        const char* what;
        float rearStiffness, frontBrake, speed;
        bool rearLatch, frontLatch, playing;
    };
    // The rear latch is set below a stiffness of 0.5 and the front latch from the full brake
    // torque up. Both causes share one sound, so easing the front brake stops it although the rear
    // latch stays set. At speed 1 both latches are off, whatever the grip or brake says.
    const Step steps[] = {
        {"riding", 1, 0, 40, false, false, false},
        {"rear slides", 0.49f, 0, 40, true, false, true},
        {"still sliding", 0.3f, 0, 40, true, false, true},
        {"grip back at exactly 0.5", 0.5f, 0, 40, false, false, false},
        {"front brake just short of full", 1, 2999, 40, false, false, false},
        {"front brake full", 1, 3000, 40, false, true, true},
        {"rear slides too", 0.2f, 3000, 40, true, true, true},
        {"front brake eased: stops for both", 0.2f, 100, 40, true, false, false},
        {"stopped", 0.2f, 100, 1, false, false, false},
        {"too slow to start", 0.2f, 3000, 1, false, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        rear.sidewaysFriction.stiffness = s.rearStiffness;
        front.brakeTorque = s.frontBrake;
        bike->bikeSpeed = s.speed;
        // One frame per step, so latches and sound have to react in the same frame that sees the
        // new values.
        Frame();
        EXPECT_EQ(audio->isSkidingRear, s.rearLatch);
        EXPECT_EQ(audio->isSkidingFront, s.frontLatch);
        EXPECT_EQ(skidding(), s.playing);
    }
}

}  // namespace
}  // namespace stuntway::testing

namespace stuntway::testing {
namespace {

// A bike object that carries no audio source of its own, and one without a controller.
TEST_F(BikeSceneTest, WithoutItsOwnSourceTheSoundAddsOneAndWithoutAControllerItStaysSilent) {
    BikeAudio* bare = nullptr;
    BikeAudio* lonely = nullptr;
    // The builder fills the two local pointers through its reference capture, so they may be used
    // only after it has run.
    build = [&] {
        SceneObject& bikeObject = CreateObject("Bike");
        bikeObject.AddComponent<BikeController>().SetEnabled(false);
        bare = &bikeObject.AddComponent<BikeAudio>();
        bare->IdleRPM = clips::kBikeIdle;
        bare->highRPM = clips::kBikeHigh;
        SceneObject& other = CreateObject("NoBike");
        // The opposite gap to the first object: here a source exists but no controller does.
        other.AddComponent<AudioSource>().playOnAwake = false;
        lonely = &other.AddComponent<BikeAudio>();
    };
    Open();
    // Covers the set-up and the one-second delay, since the idle clip reaches its source only when
    // the loops start.
    Frames(70);
    ASSERT_TRUE(bare->engineSource && bare->highRPMAudio && bare->skidSound);
    EXPECT_NE(bare->engineSource.TryGet(), bare->highRPMAudio.TryGet())
        << "the idle layer never lands on the high-rpm source";
    EXPECT_NE(bare->engineSource.TryGet(), bare->skidSound.TryGet());
    // In the fixture the builder switched loop on by hand. Here the component has to do so for the
    // source it adds.
    EXPECT_TRUE(bare->engineSource->loop);
    EXPECT_EQ(bare->engineSource->clip, clips::kBikeIdle);
    EXPECT_EQ(bare->highRPMAudio->clip, clips::kBikeHigh);
    // A count of exactly 1 after 70 frames means the message comes once and is not repeated on
    // each frame.
    EXPECT_EQ(Log::CountCaptured("BikeAudio on Bike: no engine audio source; one is added"), 1);
    EXPECT_EQ(Log::CountCaptured("BikeAudio on NoBike: no BikeController; silent"), 1);
    EXPECT_FALSE(lonely->linkToBike);
    // Searches the whole captured log, so a complaint about an empty handle from either object
    // during the 70 frames fails the test.
    for (const LogLine& l : Log::Captured())
        EXPECT_EQ(l.text.find("empty Handle"), std::string::npos) << l.text;
}

}  // namespace
}  // namespace stuntway::testing
