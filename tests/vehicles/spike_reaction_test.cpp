// The player vehicle's reaction to the spike hazard, with staged trigger entries.
#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/physics3d.h"
#include "track/checkpoint.h"
#include "track/hazard_mover.h"
#include "track/nitro.h"
#include "track/track_fixture.h"
#include "vehicles/spike_reaction.h"

namespace stuntway::testing {
namespace {

// Stages a hit between the player's car and a spike object, then follows the reaction over time:
// an immediate push with caption and explosion, a wreck that comes to rest, and a failure panel
// after five seconds of scaled time. SetUp wires the panels to the car's Pplayer and puts the
// tagged spikes under a parent that carries the mover. Enter delivers the hit, while Frames and
// RunReal advance physics and timers, so the order of the runs decides which stage is being
// checked.
class SpikeTest : public TrackTest {
protected:
    void SetUp() override {
        TrackTest::SetUp();
        car = &engine.CreateObject("Car");
        car->SetTag("Player");
        body = &car->AddComponent<RigidBody>();
        body->mass = 1500;
        // Without gravity any upward speed comes from the push alone, and the car does not drop
        // during the long waits.
        body->useGravity = false;
        car->AddComponent<BoxCollider>().size = {1.8f, 1.2f, 4.3f};
        spikes = &car->AddComponent<Pplayer>();
        // The loop takes the addresses of the member pointers, so each one is filled with an
        // object of its own.
        for (auto* slot : {&failPanel, &failText, &rcpanel, &blast}) {
            *slot = &engine.CreateObject("Panel");
        }
        // rcpanel is left active on purpose: the hit has to switch it off, while the other three
        // have to be switched on.
        failPanel->SetActive(false);
        failText->SetActive(false);
        blast->SetActive(false);
        spikes->FailPanel = Handle<SceneObject>(failPanel);
        spikes->FailText = Handle<SceneObject>(failText);
        spikes->rcpanel = Handle<SceneObject>(rcpanel);
        spikes->blastobj = Handle<SceneObject>(blast);
        mover = &engine.CreateObject("Mover");
        mover->AddComponent<HazardMover>();
        // The tag is on the child and the mover on its parent, so the hit must both hide the
        // spikes and stop the component above them.
        hazard = &mover->AddChild("Spikes");
        hazard->SetTag("Sspikes");
        Frames(1);
    }
    SceneObject *car, *failPanel, *failText, *rcpanel, *blast, *mover, *hazard;
    RigidBody* body;
    Pplayer* spikes;
};

TEST_F(SpikeTest, HitFreezesTheGameFiveScaledSecondsLater) {
    Enter(*car, "Sspikes", hazard);
    EXPECT_TRUE(blast->ActiveSelf());
    EXPECT_TRUE(failText->ActiveSelf());
    EXPECT_FALSE(rcpanel->ActiveSelf());
    EXPECT_FALSE(hazard->ActiveSelf()) << "the active spike object is found by tag and hidden";
    EXPECT_FALSE(mover->GetComponent<HazardMover>()->Enabled());
    EXPECT_EQ(Audio::MasterVolume(), 0.0f);
    Frames(1, 0.02f);   // the push acts in the next step: far back, a little up
    // A force of 1,000,000 on 1500 kg for one 0.02 s step gives 666.7 * 0.02 = 13.3 m/s backwards.
    EXPECT_NEAR(body->Velocity().z, -1000000.0f / 1500 * 0.02f, 0.5f);
    EXPECT_GT(body->Velocity().y, 0.05f);
    // With the 0.02 s step already run, this reaches 4.92 s and the next run 5.12 s, on either
    // side of the five-second wait.
    RunReal(4.9);
    EXPECT_FALSE(failPanel->ActiveSelf());
    RunReal(0.2);
    EXPECT_TRUE(failPanel->ActiveSelf());
    EXPECT_EQ(Log::CountCaptured(" level fail"), 1);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.001f);
}

TEST_F(SpikeTest, SlowMotionStretchesTheWaitAndOtherTagsAreIgnored) {
    Enter(*car, "hurderl", hazard);
    EXPECT_FALSE(blast->ActiveSelf());
    Time::SetTimeScale(0.5f);
    Enter(*car, "Sspikes", hazard);
    // At half speed 9.8 s of real time is 4.9 s of scaled time; the 0.4 s that follow bring it to
    // 5.1 s.
    RunReal(9.8);
    EXPECT_FALSE(failPanel->ActiveSelf()) << "5 s of scaled time at half speed is 10 s";
    RunReal(0.4);
    EXPECT_TRUE(failPanel->ActiveSelf());
}

TEST_F(SpikeTest, TheWreckStopsAndTheTrackNoLongerAnswersIt) {
    SceneObject& wheel = car->AddChild("Wheel");
    SceneObject& marker = engine.CreateObject("Spawn");
    marker.SetTag("spwan");
    SceneObject& cpObj = engine.CreateObject("Checkpoint");
    // The marker stays at the origin, so a save by this checkpoint would move it 50 m and show up
    // in the distance check below.
    cpObj.Pose().SetPosition({0, 0, 50});
    cpObj.AddComponent<cpgetter>().pointsavedtext = &engine.CreateObject("PointSaved");
    cpObj.GetComponent<cpgetter>()->pointsavedtext->SetActive(false);
    SceneObject& nitroObj = engine.CreateObject("Nitro");
    nitroObj.AddComponent<nos>().Max = 90;
    nos::NOS = false;
    Frames(1);

    Enter(*car, "Sspikes", hazard);
    Frames(1, 0.02f);   // the push still acts
    // The push alone gives about -13.3 m/s, so this shows that becoming a wreck does not cancel it
    // before it acts.
    EXPECT_LT(body->Velocity().z, -10.0f);
    RunReal(Pplayer::kSettleSeconds + 0.1);
    EXPECT_LT(body->Velocity().Length(), 0.01f) << "the wreck has stopped";
    Vec3 stoppedAt = car->Pose().Position();
    RunReal(2);
    EXPECT_LT(Distance(car->Pose().Position(), stoppedAt), 0.01f) << "and stays where it stopped";

    // Sliding through a checkpoint or a nitro pick-up does nothing for a wreck.
    Enter(cpObj, "Player", car);
    // The wheel's root is the car tagged Player, which a pad normally accepts, so only the wreck's
    // state can be the reason that nothing happens.
    Enter(nitroObj, "Player", &wheel);
    EXPECT_FALSE(cpObj.GetComponent<cpgetter>()->pointsavedtext->ActiveSelf());
    EXPECT_EQ(Log::CountCaptured("hahah"), 0);
    EXPECT_LT(Distance(marker.Pose().Position(), {}), 0.001f);
    EXPECT_FALSE(nos::NOS);

    // The failure panel takes the screen from the caption and the explosion.
    RunReal(3);
    // The runs since the hit now add up to more than five seconds, so the panel is due.
    EXPECT_TRUE(failPanel->ActiveSelf());
    EXPECT_FALSE(failText->ActiveSelf());
    EXPECT_FALSE(blast->ActiveSelf());
}

}  // namespace
}  // namespace stuntway::testing
