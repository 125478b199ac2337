// A level built while the game runs: on its root's first activation (LevelTrack) or at once
// (BuildLevel). Either way its objects must wake as a scene load wakes them: each component
// after the builder has set its fields and switched its object off.
#include <gtest/gtest.h>

#include "platform/physics3d.h"
#include "track/checkpoint.h"
#include "track/lights.h"
#include "track/track_builder.h"
#include "track/track_fixture.h"

namespace stuntway::testing {
namespace {

const char* kLevel = R"({
  "mode": 1, "level": 6, "width": 10, "start": {"position": [0, 30, 0], "heading": 0},
  "track": [{"type": "straight", "length": 120}, {"type": "curve", "angle": 60, "radius": 40},
            {"type": "straight", "length": 80}],
  "objects": [{"type": "checkpoint", "at": 30}, {"type": "checkpoint", "at": 90},
              {"type": "checkpoint", "at": 150}, {"type": "light", "at": 12},
              {"type": "finish2", "at": 190}]})";

// Set by the build's hook and read when the component wakes: a component woken before the hook
// ran (or before its object was switched off) reports it.
class WakeProbe : public Component {
    SW_COMPONENT(WakeProbe)
public:
    static void Describe(Describer<WakeProbe>&) {}
    bool configured = false;
    bool wokeConfigured = false;
    int enables = 0;
    void OnEnable() override {
        wokeConfigured = configured;
        ++enables;
    }
};

class LevelTrackTest : public TrackTest {
protected:
    void SetUp() override {
        TrackTest::SetUp();
        std::string error;
        data = ParseLevel(kLevel, "test.json", &error);
        ASSERT_FALSE(data.track.empty()) << error;
        cpgetter::inst = Handle<cpgetter>();
    }

    // What every way of building must leave behind once the level is on.
    void ExpectWokenInSceneOrder(SceneObject& root, const LevelObjects& objs) {
        ASSERT_EQ(objs.checkpoints.size(), 3u);
        auto* first = objs.checkpoints[0]->GetComponent<cpgetter>();
        EXPECT_EQ(cpgetter::inst.TryGet(), first) << "a later checkpoint woke before it was off";
        EXPECT_TRUE(first->IsActiveAndEnabled());
        EXPECT_FALSE(objs.checkpoints[1]->GetComponent<cpgetter>()->IsActiveAndEnabled());
        auto* lights = root.GetComponentInChildren<lightchager>(true);
        ASSERT_NE(lights, nullptr);
        EXPECT_FALSE(lights->red->ActiveInHierarchy());
        EXPECT_FALSE(lights->blue->ActiveInHierarchy());
        // The road collider is in the world: a ray from above the start lands on it.
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(data.startPosition + Vec3(0, 20, 20), {0, -1, 0}, 40, &hit));
        EXPECT_NEAR(hit.pointWorld.y, data.startPosition.y, 0.05f);
        EXPECT_EQ(&hit.object->Root(), &root.Root());
    }

    LevelData data;
};

TEST_F(LevelTrackTest, FirstActivationBuildsOnceThenWakesTheTrackInSceneOrder) {
    SceneObject& parent = engine.CreateObject("ModeRoot");
    parent.SetActive(false);
    int hookCalls = 0;
    bool offDuringHook = false;
    WakeProbe* probe = nullptr;
    auto hook = Callback<const LevelObjects&>::Free(
        [&](const LevelObjects& objs) {
            ++hookCalls;
            ASSERT_TRUE(objs.failVolume);
            offDuringHook = !objs.failVolume->ActiveInHierarchy();
            probe = &objs.failVolume->AddComponent<WakeProbe>();
            probe->configured = true;
        },
        "test");
    LevelTrack& track = AddLevelTrack(parent, data, {}, hook);
    SceneObject& root = track.Object();
    EXPECT_EQ(root.Name(), "Level 1-06");
    Frames(2);
    EXPECT_FALSE(track.Built());
    EXPECT_EQ(root.ChildCount(), 0u) << "nothing is built while the level is off";

    parent.SetActive(true);
    ASSERT_TRUE(track.Built());
    EXPECT_EQ(hookCalls, 1);
    EXPECT_TRUE(offDuringHook);
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->wokeConfigured);
    EXPECT_TRUE(root.ActiveSelf());
    Frames(1);
    ExpectWokenInSceneOrder(root, track.Build());

    // Off and on again: the same objects, no second build.
    const std::size_t children = root.ChildCount();
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(root.ChildCount(), children);
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(probe->enables, 2);
}

TEST_F(LevelTrackTest, BuildingWhileTheGameRunsWakesTheTrackInSceneOrder) {
    SceneObject& parent = engine.CreateObject("Stage");
    LevelObjects objs;
    SceneObject& root = BuildLevel(parent, data, &objs);
    EXPECT_TRUE(root.ActiveInHierarchy());
    Frames(1);
    ExpectWokenInSceneOrder(root, objs);
}

TEST_F(LevelTrackTest, BuildAskedEarlyBuildsUnderTheSwitchedOffRootAndActivationKeepsIt) {
    SceneObject& parent = engine.CreateObject("ModeRoot");
    parent.SetActive(false);
    LevelTrack& track = AddLevelTrack(parent, data);
    const LevelObjects& objs = track.Build();
    ASSERT_TRUE(objs.failVolume);
    EXPECT_FALSE(objs.failVolume->ActiveInHierarchy());
    const std::size_t children = track.Object().ChildCount();
    parent.SetActive(true);
    EXPECT_EQ(track.Object().ChildCount(), children);
    Frames(1);
    ExpectWokenInSceneOrder(track.Object(), objs);
}

TEST_F(LevelTrackTest, EmptyDataGivesAnEmptyNamedRootAndTheHookStillHears) {
    LevelData empty;
    empty.mode = 2;
    empty.level = 9;
    int hookCalls = 0;
    bool hadRoot = false;
    SceneObject& parent = engine.CreateObject("ModeRoot");
    LevelTrack& track = AddLevelTrack(parent, empty, {},
                                      Callback<const LevelObjects&>::Free(
                                          [&](const LevelObjects& objs) {
                                              ++hookCalls;
                                              hadRoot = static_cast<bool>(objs.root);
                                          },
                                          "test"));
    EXPECT_EQ(track.Object().Name(), "Level 2-09");
    EXPECT_TRUE(track.Built());
    EXPECT_EQ(track.Object().ChildCount(), 0u);
    EXPECT_EQ(hookCalls, 1);
    EXPECT_TRUE(hadRoot);
}

}  // namespace
}  // namespace stuntway::testing
