// The player vehicle's reaction to the spike hazard, with staged trigger entries.
#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/physics3d.h"
#include "track/hazard_mover.h"
#include "track/track_fixture.h"
#include "vehicles/spike_reaction.h"

namespace stuntway::testing {
namespace {

class SpikeTest : public TrackTest {
protected:
    void SetUp() override {
        TrackTest::SetUp();
        car = &engine.CreateObject("Car");
        car->SetTag("Player");
        body = &car->AddComponent<RigidBody>();
        body->mass = 1500;
        body->useGravity = false;
        car->AddComponent<BoxCollider>().size = {1.8f, 1.2f, 4.3f};
        spikes = &car->AddComponent<Pplayer>();
        for (auto* slot : {&failPanel, &failText, &rcpanel, &blast}) {
            *slot = &engine.CreateObject("Panel");
        }
        failPanel->SetActive(false);
        failText->SetActive(false);
        blast->SetActive(false);
        spikes->FailPanel = Handle<SceneObject>(failPanel);
        spikes->FailText = Handle<SceneObject>(failText);
        spikes->rcpanel = Handle<SceneObject>(rcpanel);
        spikes->blastobj = Handle<SceneObject>(blast);
        mover = &engine.CreateObject("Mover");
        mover->AddComponent<HazardMover>();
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
    EXPECT_NEAR(body->Velocity().z, -1000000.0f / 1500 * 0.02f, 0.5f);
    EXPECT_GT(body->Velocity().y, 0.05f);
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
    RunReal(9.8);
    EXPECT_FALSE(failPanel->ActiveSelf()) << "5 s of scaled time at half speed is 10 s";
    RunReal(0.4);
    EXPECT_TRUE(failPanel->ActiveSelf());
}

}  // namespace
}  // namespace stuntway::testing
