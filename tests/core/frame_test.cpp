/*
 * Steps the engine frame by frame through the FrameTest fixture and checks when hooks, scene
 * loads, destruction, sequences, delayed calls and owner-bound callbacks take effect. A test gives
 * its objects as a `build` lambda that runs with the scene load in the first Frames call, so a
 * pointer the lambda fills in must not be used before that. Probe components add "label.Hook"
 * entries to one shared journal, and problems the engine reports are read back from the captured
 * log. The Random test at the end uses no engine.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/callback.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "frame_fixture.h"

namespace stuntway::testing {
namespace {

using Journal = std::vector<std::string>;

// Keeps the journal entries of one label, in order, with the prefix cut off: for "a", "a.OnStart"
// becomes "OnStart". The dot is part of the match, so label "a" does not pick up entries of a
// label such as "ab".
Journal Only(const std::string& label) {
    Journal out;
    for (const auto& e : Probe::journal)
        if (e.rfind(label + ".", 0) == 0) out.push_back(e.substr(label.size() + 1));
    return out;
}

TEST_F(FrameTest, HooksRunInTheDocumentedOrder) {
    build = [](Engine& e) { e.CreateObject("A").AddComponent<Probe>().label = "a"; };
    // A frame of 0.02 s is exactly one fixed step, so the expected list holds a single
    // OnPhysicsStep.
    Frames(1, 0.02f);
    Journal expected{"OnCreate", "OnEnable", "OnStart", "OnPhysicsStep", "OnFrame", "OnLateFrame"};
    EXPECT_EQ(Only("a"), expected);
}

TEST_F(FrameTest, InactiveObjectIsCreatedOnlyWhenFirstActivated) {
    SceneObject* obj = nullptr;
    build = [&](Engine& e) {
        obj = &e.CreateObject("A");
        obj->AddComponent<Probe>().label = "a";
        obj->SetActive(false);
    };
    Frames(2);
    EXPECT_TRUE(Only("a").empty());
    obj->SetActive(true);
    // No frame runs between the activation and this check, so both hooks must have run inside
    // SetActive itself. OnStart is left for the next frame.
    EXPECT_EQ(Only("a"), (Journal{"OnCreate", "OnEnable"}));
    Frames(1);
    obj->SetActive(false);
    EXPECT_EQ(Only("a").back(), "OnDisable");
    // A disabled component is created on activation but neither enabled nor started.
    SceneObject& b = engine.CreateObject("B");
    b.SetActive(false);
    auto& pb = b.AddComponent<Probe>();
    pb.label = "b";
    pb.SetEnabled(false);
    b.SetActive(true);
    Frames(1);
    EXPECT_EQ(Only("b"), (Journal{"OnCreate"}));
    pb.SetEnabled(true);
    // A frame of zero length adds no time for physics, which is why OnPhysicsStep is absent from
    // the expected list.
    Frames(1, 0.0f);
    EXPECT_EQ(Only("b"), (Journal{"OnCreate", "OnEnable", "OnStart", "OnFrame", "OnLateFrame"}));
}

TEST_F(FrameTest, SceneLoadHappensAtTheEndOfTheFrameAndKeepsSurvivors) {
    build = [](Engine& e) {
        e.CreateObject("Old").AddComponent<Probe>().label = "old";
        SceneObject& keep = e.CreateObject("Keeper");
        keep.AddComponent<Probe>().label = "keep";
        keep.DontDestroyOnLoad();
    };
    buildOther = [](Engine& e) { e.CreateObject("New").AddComponent<Probe>().label = "new"; };
    Frames(1);
    // A handle is used because it can be asked after the load whether its object still exists; a
    // raw pointer would dangle by then.
    Handle<SceneObject> old(engine.FindByName("Old"));
    engine.LoadScene("Other");
    EXPECT_TRUE(old) << "the load waits for the end of the frame";
    Frames(1);
    EXPECT_FALSE(old);
    EXPECT_EQ(engine.ActiveSceneName(), "Other");
    EXPECT_NE(engine.FindByName("Keeper"), nullptr);
    EXPECT_EQ(Only("old").back(), "OnDestroy");
    EXPECT_EQ(Only("keep").back(), "OnLateFrame") << "the survivor was never torn down";
    engine.LoadScene("Nowhere");
    EXPECT_TRUE(Logged("LoadScene: no scene named Nowhere"));
}

TEST_F(FrameTest, FindByNameTagAndClass) {
    build = [](Engine& e) {
        SceneObject& a = e.CreateObject("Car");
        a.SetTag("Player");
        a.AddChild("Wheel").AddComponent<Probe>();
        SceneObject& hidden = e.CreateObject("Hidden");
        hidden.SetTag("Player");
        hidden.SetActive(false);
    };
    Frames(1);
    ASSERT_NE(engine.FindWithTag("Player"), nullptr);
    EXPECT_EQ(engine.FindWithTag("Player")->Name(), "Car");
    // Car and Hidden both carry the tag, but Hidden is inactive and so is not counted. The name
    // lookups below follow the same rule unless their second argument is true.
    EXPECT_EQ(engine.FindAllWithTag("Player").size(), 1u);
    EXPECT_EQ(engine.FindByName("Hidden"), nullptr);
    EXPECT_NE(engine.FindByName("Hidden", true), nullptr);
    ASSERT_TRUE(FindObjectOfType<Probe>());
    EXPECT_EQ(FindObjectOfType<Probe>()->Object().Name(), "Wheel");
    EXPECT_NE(engine.FindComponentByClass("Probe"), nullptr);
}

TEST_F(FrameTest, DestroyIsDeferredAndHandlesReadEmptyAfterwards) {
    SceneObject* obj = nullptr;
    build = [&](Engine& e) { obj = &e.CreateObject("Doomed"); };
    Frames(1);
    Probe& p = obj->AddComponent<Probe>();
    Handle<Probe> h(&p);
    Handle<SceneObject> ho(obj);
    Destroy(*obj);
    EXPECT_TRUE(h) << "destroy waits for the safe point";
    Frames(1);
    EXPECT_FALSE(h);
    EXPECT_FALSE(ho);
    EXPECT_THROW(h->Bump(), EmptyHandleError);
}

// Uses an empty handle in a hook; the guard must log it and carry on with the next call.
class Careless : public Component {
    SW_COMPONENT(Careless)
public:
    static void Describe(Describer<Careless>&) {}
    Handle<SceneObject> missing;
    // `missing` is never assigned, so the arrow operator throws EmptyHandleError on each call.
    void OnFrame() override { missing->SetActive(true); }
};

TEST_F(FrameTest, EmptyHandleInAHookIsLoggedAndTheFrameGoesOn) {
    build = [](Engine& e) {
        e.CreateObject("A").AddComponent<Careless>();
        e.CreateObject("B").AddComponent<Probe>().label = "b";
    };
    Frames(3);
    EXPECT_EQ(Log::CountCaptured("Careless.OnFrame: use of an empty Handle<object>"), 3);
    // B is created after A, so its hook comes after the failing one in each frame. Three calls
    // show that the error ended only Careless's own hook and not the pass.
    EXPECT_EQ(std::count(Probe::journal.begin(), Probe::journal.end(), "b.OnFrame"), 3);
}

// ---- sequences and named calls -------------------------------------------------------------

class Waiter : public Component {
    SW_COMPONENT(Waiter)
public:
    static void Describe(Describer<Waiter>& d) {
        // Registers the names that StartSequence and CallLater look up. RealWait and AtEnd are not
        // registered, so the tests start them by passing the Sequence object along with a name.
        d.Sequence("GameWait", &Waiter::GameWait).Handler("Mark", &Waiter::Mark);
    }
    std::vector<std::string> steps;
    // -1 means the wait has not finished, since a time written by a sequence is not negative.
    double gameAt = -1, realAt = -1;
    bool endOfFrame = false;

    Sequence GameWait() {
        steps.push_back("first");
        co_await WaitSeconds(1.0);
        gameAt = Time::GameTime();
        steps.push_back("game");
    }
    Sequence RealWait() {
        co_await WaitRealtime(1.0);
        realAt = Time::RealTime();
    }
    Sequence AtEnd() {
        co_await EndOfFrame();
        endOfFrame = true;
    }
    // Records game time in whole tenths of a second, cut off and not rounded: 0.517 s gives
    // "mark@5".
    void Mark() { steps.push_back("mark@" + std::to_string(static_cast<int>(Time::GameTime() * 10))); }
};

TEST_F(FrameTest, SequenceStartsInsideTheCallAndWaitsInScaledOrRealTime) {
    Waiter* w = nullptr;
    build = [&](Engine& e) { w = &e.CreateObject("W").AddComponent<Waiter>(); };
    Frames(1);
    w->StartSequence("GameWait");
    // No frame has run since the start, so the body up to its first co_await must have run inside
    // StartSequence.
    EXPECT_EQ(w->steps, (std::vector<std::string>{"first"}));
    w->StartSequence(w->RealWait(), "RealWait");
    Time::SetTimeScale(0.5f);
    Frames(130);  // 2.17 s of real time, 1.08 s of game time
    ASSERT_GE(w->gameAt, 0);
    // The wait starts at 1/60 s and ends on a frame, up to 1/120 s of game time late. So gameAt
    // less 1/120 lies between about 1.008 and 1.017, within the tolerance.
    EXPECT_NEAR(w->gameAt - (1.0 / 60.0) * 0.5, 1.0, 0.02);
    EXPECT_NEAR(w->realAt, 1.0 / 60.0 + 1.0, 0.02);
}

TEST_F(FrameTest, SequencesStopWithTheirObjectAndEndOfFrameResumesThatFrame) {
    Waiter* w = nullptr;
    build = [&](Engine& e) { w = &e.CreateObject("W").AddComponent<Waiter>(); };
    Frames(1);
    w->StartSequence("GameWait");
    w->Object().SetActive(false);
    // Switching the object back on must not revive the sequence. The 120 frames that follow last 2
    // s, well past its 1 s wait, so a surviving one would have added "game".
    w->Object().SetActive(true);
    Frames(120);
    EXPECT_EQ(w->steps, (std::vector<std::string>{"first"})) << "deactivation stopped it";
    w->StartSequence(w->AtEnd(), "AtEnd");
    EXPECT_FALSE(w->endOfFrame);
    Frames(1);
    EXPECT_TRUE(w->endOfFrame);
}

TEST_F(FrameTest, DelayedNamedCallsRunInGameTimeAndDieWithTheirComponent) {
    Waiter* w = nullptr;
    build = [&](Engine& e) { w = &e.CreateObject("W").AddComponent<Waiter>(); };
    Frames(1);
    w->CallLater("Mark", 0.5);
    w->CallLater("Nope", 0.5);
    EXPECT_TRUE(Logged("Waiter: no handler named Nope for a delayed call"));
    Time::SetTimeScale(0.5f);
    // At half speed a frame adds 1/120 s, so the 60th lands exactly on the 0.5 s delay. Checking
    // after 59 and then 61 frames keeps rounding from deciding the result.
    Frames(59);  // 0.49 s of game time
    EXPECT_TRUE(w->steps.empty());
    Frames(2);
    ASSERT_EQ(w->steps.size(), 1u);
    EXPECT_EQ(w->steps[0], "mark@5");
    w->CallLater("Mark", 0.1);
    Destroy(w->Object());
    // These frames add 0.25 s of game time, past the 0.1 s delay, so the call comes due after its
    // component is gone. The one captured line is the earlier one about Nope.
    Frames(30);
    EXPECT_EQ(engine.Sequences().RunningCount(), 0u);
    EXPECT_EQ(Log::Captured().size(), 1u) << "a destroyed component's calls vanish silently";
}

TEST_F(FrameTest, FixedStepsArePacedByScaledTime) {
    build = [](Engine& e) { e.CreateObject("P").AddComponent<Probe>().label = "p"; };
    auto steps = [] {
        return std::count(Probe::journal.begin(), Probe::journal.end(), "p.OnPhysicsStep");
    };
    // Loads the scene without adding any time, so the counts below start from an empty step
    // budget.
    Frames(1, 0.0f);
    Frames(50, 0.02f);
    EXPECT_EQ(steps(), 50);
    Time::SetTimeScale(0.5f);
    Frames(50, 0.02f);
    // At half speed 50 frames give 0.5 s of game time, or 25 steps of 0.02 s, on top of the first
    // 50.
    EXPECT_EQ(steps(), 75);
    Time::SetFixedDeltaTime(0.01f);
    Time::SetTimeScale(1);
    Frames(10, 0.02f);
    // 10 frames of 0.02 s at full speed hold 20 steps of 0.01 s, so 75 becomes 95.
    EXPECT_EQ(steps(), 95);
}

TEST_F(FrameTest, CallbackOfADestroyedOwnerIsDroppedWithAnErrorLine) {
    Probe* p = nullptr;
    build = [&](Engine& e) { p = &e.CreateObject("P").AddComponent<Probe>(); };
    Frames(1);
    auto bump = Callback<>::Bind(p, &Probe::Bump);
    EXPECT_TRUE(bump.Invoke("bump"));
    // The lambda holds a raw pointer, so Make is also given `p` as owner. Once the owner is gone
    // Invoke returns false without running the lambda, which would otherwise write through a
    // dangling pointer.
    auto counting = Callback<int>::Make(p, [p](int n) { p->counter += n; });
    EXPECT_TRUE(counting.Invoke("test", 2));
    EXPECT_EQ(p->counter, 3);
    Destroy(p->Object());
    Frames(1);
    EXPECT_FALSE(counting.Invoke("reward", 5));
    EXPECT_TRUE(Logged("reward: callback of Probe dropped, its owner no longer exists"));
    EXPECT_FALSE(bump.Invoke("bump"));
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    Random::Seed(42);
    std::vector<int> a;
    // The upper bound is exclusive: 101 allows results up to 100, as the maximum check below
    // confirms. An empty range such as (5, 5) returns its lower bound.
    for (int i = 0; i < 100; ++i) a.push_back(Random::Range(20, 101));
    Random::Seed(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(20, 101), a[i]);
    EXPECT_EQ(*std::min_element(a.begin(), a.end()) >= 20, true);
    EXPECT_EQ(*std::max_element(a.begin(), a.end()) <= 100, true);
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}

}  // namespace
}  // namespace stuntway::testing
