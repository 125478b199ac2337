// The frame's passes visit only live components, in creation order, while components are
// switched on and off around them, also from inside the pass itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "frame_fixture.h"

namespace stuntway::testing {
namespace {

using Journal = std::vector<std::string>;

// Its OnFrame notes "<label>" and then does whatever the test gave it.
class Actor : public Component {
    SW_COMPONENT(Actor)
public:
    static void Describe(Describer<Actor>&) {}
    std::string label;
    std::function<void()> act;
    void OnFrame() override {
        Probe::journal.push_back(label);
        if (act) {
            auto once = std::move(act);
            act = nullptr;
            once();
        }
    }
    void OnAppPause(bool) override { Probe::journal.push_back(label + ".pause"); }
};

class HookListTest : public FrameTest {
public:
    // Actors a, b, c, d on objects of their own, created in that order and run once.
    void MakeActors() {
        if (engine.ActiveSceneIndex() < 0) Frames(1);   // the test scene's load
        for (const char* name : {"a", "b", "c", "d"}) {
            SceneObject& o = engine.CreateObject(name);
            Actor& actor = o.AddComponent<Actor>();
            actor.label = name;
            actors.emplace_back(&actor);
        }
        Frames(1);
        Probe::journal.clear();
    }
    Journal FrameJournal() {
        Probe::journal.clear();
        Frames(1);
        return Probe::journal;
    }
    Actor& At(char label) { return *actors[static_cast<std::size_t>(label - 'a')]; }

    std::vector<Handle<Actor>> actors;
};

TEST_F(HookListTest, PassesKeepCreationOrderThroughSwitchingOffAndOn) {
    MakeActors();
    At('b').SetEnabled(false);
    At('a').Object().SetActive(false);
    EXPECT_EQ(FrameJournal(), (Journal{"c", "d"}));
    // Back on in the opposite order: each returns to its own place, not the end of the pass.
    At('b').SetEnabled(true);
    At('a').Object().SetActive(true);
    EXPECT_EQ(FrameJournal(), (Journal{"a", "b", "c", "d"}));
    // App notices reach live components only.
    At('c').SetEnabled(false);
    Probe::journal.clear();
    engine.SendAppPause(true);
    EXPECT_EQ(Probe::journal, (Journal{"a.pause", "b.pause", "d.pause"}));
}

TEST_F(HookListTest, ChangesMadeDuringAPass) {
    struct Case {
        const char* what;
        char actor;                       // whose OnFrame makes the change
        std::function<void(HookListTest&)> change;
        Journal thisFrame, nextFrame;
    };
    const Case cases[] = {
        {"a later one switched off is not called", 'a',
         [](HookListTest& t) { t.At('c').SetEnabled(false); },
         {"a", "b", "d"}, {"a", "b", "d"}},
        {"a later object deactivated is not called", 'b',
         [](HookListTest& t) { t.At('d').Object().SetActive(false); },
         {"a", "b", "c"}, {"a", "b", "c"}},
        {"an earlier one switched off shifts nothing after it", 'b',
         [](HookListTest& t) { t.At('a').SetEnabled(false); },
         {"a", "b", "c", "d"}, {"b", "c", "d"}},
        {"itself switched off, the rest still run once", 'b',
         [](HookListTest& t) { t.At('b').SetEnabled(false); },
         {"a", "b", "c", "d"}, {"a", "c", "d"}},
        {"an earlier one switched back on waits for the next frame", 'c',
         [](HookListTest& t) {
             t.At('a').SetEnabled(false);
             t.At('a').SetEnabled(true);
         },
         {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"a destroyed object goes at the safe point", 'a',
         [](HookListTest& t) { Destroy(t.At('d').Object()); },
         {"a", "b", "c", "d"}, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& a : actors)
            if (a) Destroy(a->Object());
        Frames(1);
        actors.clear();
        MakeActors();
        At(c.actor).act = [this, &c] { c.change(*this); };
        EXPECT_EQ(FrameJournal(), c.thisFrame);
        EXPECT_EQ(FrameJournal(), c.nextFrame);
    }
}

TEST_F(HookListTest, ALaterOneSwitchedBackOnDuringThePassIsCalledInIt) {
    MakeActors();
    At('c').SetEnabled(false);
    At('a').act = [this] { At('c').SetEnabled(true); };
    EXPECT_EQ(FrameJournal(), (Journal{"a", "b", "c", "d"}));
}

TEST_F(HookListTest, AComponentWokenDuringAPassStartsNextFrame) {
    MakeActors();
    Probe* woken = nullptr;
    At('a').act = [&] {
        SceneObject& late = engine.CreateObject("late");
        late.SetActive(false);
        woken = &late.AddComponent<Probe>();
        woken->label = "late";
        late.SetActive(true);
    };
    EXPECT_EQ(FrameJournal(), (Journal{"a", "late.OnCreate", "late.OnEnable", "b", "c", "d"}));
    Journal next = FrameJournal();
    EXPECT_EQ(next.front(), "late.OnStart");
    EXPECT_NE(std::find(next.begin(), next.end(), "late.OnFrame"), next.end());
}

TEST_F(FrameTest, ActiveInHierarchyFollowsAncestorsAndNewParents) {
    Frames(1);   // the test scene's load
    SceneObject& top = engine.CreateObject("top");
    SceneObject& mid = top.AddChild("mid");
    SceneObject& leaf = mid.AddChild("leaf");
    leaf.AddComponent<Probe>().label = "leaf";
    SceneObject& off = engine.CreateObject("off");
    off.SetActive(false);
    SceneObject& born = off.AddChild("born");   // made under a switched-off parent
    EXPECT_FALSE(born.ActiveInHierarchy());
    EXPECT_TRUE(born.ActiveSelf());

    auto calledThisFrame = [&] {
        Probe::journal.clear();
        Frames(1);
        return std::find(Probe::journal.begin(), Probe::journal.end(), "leaf.OnFrame") !=
               Probe::journal.end();
    };
    EXPECT_TRUE(calledThisFrame());
    top.SetActive(false);
    EXPECT_FALSE(leaf.ActiveInHierarchy());
    EXPECT_FALSE(calledThisFrame());
    mid.SetParent(&off);           // still under a switched-off object
    top.SetActive(true);
    EXPECT_FALSE(leaf.ActiveInHierarchy());
    EXPECT_FALSE(calledThisFrame());
    mid.SetParent(nullptr);        // a root of its own now
    EXPECT_TRUE(leaf.ActiveInHierarchy());
    EXPECT_TRUE(calledThisFrame());
    mid.SetActive(false);
    mid.SetParent(&top);           // its own flag still holds it off
    EXPECT_FALSE(leaf.ActiveInHierarchy());
    EXPECT_FALSE(calledThisFrame());
}

// Only overridden hooks put a class in a pass; an override in a base class counts.
class FrameOnly : public Component {
    SW_COMPONENT(FrameOnly)
public:
    static void Describe(Describer<FrameOnly>&) {}
    void OnFrame() override {}
};
class StepBase : public Component {
public:
    void OnPhysicsStep() override {}
    void OnAppQuit() override {}
};
class FromStepBase : public StepBase {
    SW_COMPONENT(FromStepBase)
public:
    static void Describe(Describer<FromStepBase>&) {}
    void OnOverlay() override {}
};

TEST(HookMask, OverridesAreFoundAtCompileTime) {
    static_assert(HookMaskOf<FrameOnly>() == HookBit(Hook::Frame));
    static_assert(HookMaskOf<FromStepBase>() ==
                  (HookBit(Hook::PhysicsStep) | HookBit(Hook::Overlay) | HookBit(Hook::AppQuit)));
    FromStepBase c;
    EXPECT_EQ(static_cast<Component&>(c).HookMask(), HookMaskOf<FromStepBase>());
}

}  // namespace
}  // namespace stuntway::testing
