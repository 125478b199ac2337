// Checkpoints, nitro, lights and the hazard mover, with staged trigger entries.
#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/physics3d.h"
#include "platform/render.h"
#include "track/checkpoint.h"
#include "track/hazard_mover.h"
#include "track/lights.h"
#include "track/nitro.h"
#include "track/track_fixture.h"

namespace stuntway::testing {
namespace {

// Stages trigger entries on the track's components with Enter, advances time with Frames or
// RunReal, then reads the result from scene objects, the captured log and the components. The
// fixtures run the base SetUp first and then wire a small scene by hand, because the components
// reach their targets through handles, tags and the hierarchy. Checkpoints hand over along a chain
// by switching objects on and off, while nitro works through the static flag nos::NOS, which
// outlives a single test. The lights and the hazard mover need no entry and change as time runs.
class CheckpointTest : public TrackTest {
protected:
    void SetUp() override {
        TrackTest::SetUp();
        marker = &engine.CreateObject("Respawn");
        marker->SetTag("spwan");
        notice = &engine.CreateObject("PointSaved");
        // Notice and sound start switched off, so finding them on later proves that a checkpoint
        // did it. Both checkpoints share the same two objects.
        notice->SetActive(false);
        sound = &engine.CreateObject("Sound");
        sound->SetActive(false);
        a = &Make("A", {10, 2, 5}, 30);
        b = &Make("B", {40, 4, 5}, 75);
        // A links to B and B links to nothing, which makes B the end of the chain. B also starts
        // inactive, so only reaching A can bring it into play.
        a->GetComponent<cpgetter>()->NExtcp = Handle<SceneObject>(b);
        b->SetActive(false);
    }
    SceneObject& Make(const char* name, Vec3 p, float yaw) {
        SceneObject& o = engine.CreateObject(name);
        o.Pose().SetPosition(p);
        o.Pose().SetEulerAngles({0, yaw, 0});
        auto& c = o.AddComponent<cpgetter>();
        c.thiscp = Handle<SceneObject>(&o);
        c.pointsavedtext = Handle<SceneObject>(notice);
        c.cpsound = Handle<SceneObject>(sound);
        return o;
    }
    SceneObject *marker, *notice, *sound, *a, *b;
};

TEST_F(CheckpointTest, ChainMovesTheMarkerToTheLastCheckpointReached) {
    Enter(*a, "Player");
    EXPECT_TRUE(Log::CountCaptured("hahah") == 1);
    EXPECT_TRUE(notice->ActiveSelf());
    EXPECT_TRUE(sound->ActiveSelf());
    EXPECT_TRUE(b->ActiveSelf()) << "reaching A activates the next checkpoint";
    EXPECT_LT(Distance(marker->Pose().Position(), Vec3(10, 2, 5)), 1e-4f);
    // 0.6 s outlasts the half-second notice, so A has finished hiding itself and the shared notice
    // before B shows that notice again.
    RunReal(0.6);
    EXPECT_FALSE(a->ActiveSelf());
    Enter(*b, "Player");
    RunReal(0.6);
    EXPECT_LT(Distance(marker->Pose().Position(), Vec3(40, 4, 5)), 1e-4f);
    // A was made with a yaw of 30 and B with 75, so 75 here shows that the marker takes the
    // checkpoint's heading as well as its position.
    EXPECT_NEAR(marker->Pose().EulerAngles().y, 75, 1e-3f);
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_FALSE(notice->ActiveSelf());
}

TEST_F(CheckpointTest, NoticeEndsAfterHalfASecondOfRealTimeEvenWhenTheGameIsFrozen) {
    // At this scale 0.55 s of real time is only 0.00055 s of game time, so a wait counted on the
    // game's clock would still be running at the final checks.
    Time::SetTimeScale(0.001f);
    Enter(*a, "Player");
    // The two runs bracket the limit: 0.45 s is before the half second, and 0.45 + 0.1 = 0.55 s is
    // past it.
    RunReal(0.45);
    EXPECT_TRUE(notice->ActiveSelf());
    RunReal(0.1);
    EXPECT_FALSE(notice->ActiveSelf());
    EXPECT_FALSE(sound->ActiveSelf());
    EXPECT_FALSE(a->ActiveSelf());
}

TEST_F(CheckpointTest, OnlyThePlayerSavesAndAChainEndStillSaves) {
    Enter(*a, "Untagged");
    EXPECT_FALSE(b->ActiveSelf());
    // The marker is never placed in SetUp, so a zero position means that the entry left it alone.
    EXPECT_EQ(marker->Pose().Position(), Vec3());
    // The refused entry did not activate B, so it is switched on by hand to test the chain's end
    // alone.
    b->SetActive(true);
    Enter(*b, "Player");   // no NExtcp
    EXPECT_LT(Distance(marker->Pose().Position(), Vec3(40, 4, 5)), 1e-4f);
    EXPECT_TRUE(notice->ActiveSelf());
}

class NitroTest : public TrackTest {
protected:
    void SetUp() override {
        TrackTest::SetUp();
        SceneObject& cam = engine.CreateObject("Camera");
        cam.SetTag("MainCamera");
        camera = &cam.AddComponent<Camera>();
        car = &engine.CreateObject("Car");
        car->SetTag("Player");
        body = &car->AddComponent<RigidBody>();
        body->mass = 1500;
        // The wheel gives the car a child to enter with: the pad judges a collider by its root,
        // and an entry by the root itself does not count.
        wheel = &car->AddChild("Wheel");
        pad = &engine.CreateObject("Pad");
        pad->AddComponent<MeshRenderer>();
        nitro = &pad->AddComponent<nos>();
        // The flag is static, so a zoom left running by one test would otherwise carry over into
        // the next.
        nos::NOS = false;
    }
    // Frames until the zoom ends; returns the widest view seen.
    float RunZoom(int maxFrames = 4000) {
        float widest = camera->fieldOfView;
        // The frame limit ends the loop even if the zoom never does; the caller's check of NOS
        // then fails instead of the test hanging.
        for (int i = 0; i < maxFrames && nos::NOS; ++i) {
            Frames(1);
            // NOS is read again after the frame so that the view set by the frame that ends the
            // zoom is not counted.
            if (nos::NOS) widest = std::max(widest, camera->fieldOfView);
        }
        return widest;
    }
    Camera* camera;
    SceneObject *car, *wheel, *pad;
    RigidBody* body;
    nos* nitro;
};

TEST_F(NitroTest, ZoomWidensToMaxThenSnapsBackTo60) {
    nitro->Max = 80;
    Enter(*pad, "Untagged", wheel);   // the wheel's own tag does not matter, its root's does
    EXPECT_TRUE(nos::NOS);
    EXPECT_FALSE(pad->GetComponent<MeshRenderer>()->Enabled()) << "the pad vanishes";
    // Only the renderer goes off. The object stays active, and its nos takes the second entry
    // further down.
    EXPECT_TRUE(pad->ActiveSelf());
    float widest = RunZoom();
    EXPECT_FALSE(nos::NOS);
    EXPECT_GT(widest, 70.0f);
    EXPECT_LT(widest, 80.0f);
    EXPECT_EQ(camera->fieldOfView, 60.0f);
    EXPECT_TRUE(Log::CountCaptured("Nos") == 1);
    // The pad is still there: a second pass zooms again, faster since t is never reset.
    float tAfterFirst = nitro->Fraction();
    Enter(*pad, "Untagged", wheel);
    // The count only bounds the wait. What shows that t carried on is Fraction ending above the
    // value saved after the first pass.
    int frames = 0;
    while (nos::NOS && frames < 4000) Frames(1), ++frames;
    EXPECT_GT(nitro->Fraction(), tAfterFirst);
    EXPECT_EQ(camera->fieldOfView, 60.0f);
}

TEST_F(NitroTest, MaxAtOrBelowTheViewEndsTheZoomInTheFirstStep) {
    // 50 is already below the 60 the view returns to, so the end condition holds at once. The view
    // must still finish at 60, not at Max.
    nitro->Max = 50;
    Enter(*pad, "Untagged", wheel);
    Frames(1);
    EXPECT_FALSE(nos::NOS);
    EXPECT_EQ(camera->fieldOfView, 60.0f);
}

TEST_F(NitroTest, CollidersOfOtherHierarchiesAreOnlyLogged) {
    SceneObject& stranger = engine.CreateObject("Crate");
    SceneObject& part = stranger.AddChild("Lid");
    Enter(*pad, "Player", &part);       // its root is not the vehicle
    Enter(*pad, "Player", car);         // the vehicle root itself has no parent
    EXPECT_FALSE(nos::NOS);
    EXPECT_TRUE(pad->GetComponent<MeshRenderer>()->Enabled());
    // The log names the root, Crate, and its tag, not the Lid that entered with the Player tag.
    EXPECT_EQ(Log::CountCaptured("Nos :Crate (Untagged)"), 1);
}

TEST_F(TrackTest, LightsAlternateRedThenBlueInRealTime) {
    SceneObject& post = engine.CreateObject("Post");
    SceneObject& red = post.AddChild("red");
    SceneObject& blue = post.AddChild("blue");
    auto& lights = post.AddComponent<lightchager>();
    lights.red = Handle<SceneObject>(&red);
    lights.blue = Handle<SceneObject>(&blue);
    Frames(1);
    Time::SetTimeScale(0);   // the flashing ignores the game's clock
    RunReal(0.45);
    // Both lamps stay lit until the first switch; only from then on is exactly one of them on.
    EXPECT_TRUE(red.ActiveSelf());
    EXPECT_TRUE(blue.ActiveSelf()) << "nothing switched before 0.5 s";
    const char* expected[] = {"red", "blue", "red", "blue"};
    for (const char* on : expected) {
        // The checks fall at 0.95, 1.45, 1.95 and 2.45 s. With a switch every 0.5 s, each lies
        // 0.05 s before the next one, well clear of the change.
        RunReal(0.5);
        EXPECT_EQ(red.ActiveSelf(), std::string(on) == "red") << on;
        EXPECT_EQ(blue.ActiveSelf(), std::string(on) == "blue") << on;
    }
}

TEST_F(TrackTest, HazardSwingsAroundItsRestPoseUntilDisabled) {
    SceneObject& o = engine.CreateObject("Block");
    o.Pose().SetPosition({5, 0, 0});
    auto& m = o.AddComponent<HazardMover>();
    m.amplitude = 2;
    m.period = 2;
    // The limits start inverted, so the first sample replaces both.
    float lo = 1e9f, hi = -1e9f;
    // The run has to span a whole period, or one of the extremes might not be reached. With rest
    // at x = 5 and amplitude 2 they are 5 - 2 = 3 and 5 + 2 = 7.
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        lo = std::min(lo, o.Pose().Position().x);
        hi = std::max(hi, o.Pose().Position().x);
    }
    EXPECT_NEAR(lo, 3, 0.05f);
    EXPECT_NEAR(hi, 7, 0.05f);
    m.SetEnabled(false);
    // The position is taken after disabling and compared exactly, so even a tiny further step
    // would fail.
    Vec3 stopped = o.Pose().Position();
    Frames(30);
    EXPECT_EQ(o.Pose().Position(), stopped);
}

}  // namespace
}  // namespace stuntway::testing
