// Held search results answer as a fresh search would, whatever happened to the scene between.
#include <gtest/gtest.h>

#include <functional>

#include "core/random.h"
#include "core/value.h"
#include "core/scene_query.h"
#include "frame_fixture.h"

namespace stuntway::testing {
namespace {

// Starts each test with the scene already loaded, so objects can be created directly and are not
// swept away by the first load.
class SceneQueryTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        Frames(1);   // the test scene's load
    }
    // The held answer, checked against a fresh search.
    void ExpectSameAsSearch(TaggedObject& held, const char* when) {
        // The expected answer comes from a new search each time, so a case need not say which
        // object should win. Null on both sides counts as agreement.
        SceneObject* fresh = engine.FindWithTag(held.Tag());
        EXPECT_EQ(held.Find().TryGet(), fresh) << when;
    }
};

TEST_F(SceneQueryTest, TheHeldPlayerFollowsEveryChangeThatMovesTheAnswer) {
    struct Case {
        const char* what;
        std::function<void(Engine&, SceneObject& first, SceneObject& second)> change;
    };
    // `first` (the answer) and `second` are both tagged and active; `early`, made before them,
    // is neither.
    const Case cases[] = {
        {"the answer destroyed", [](Engine& e, SceneObject& a, SceneObject&) {
             // Destroy only takes effect at the frame's safe point, so a frame of zero length is
             // run to make the object really go before the check.
             e.Destroy(a);
             e.RunFrame(0);
         }},
        {"the answer switched off",
         [](Engine&, SceneObject& a, SceneObject&) { a.SetActive(false); }},
        {"the answer's parent switched off",
         [](Engine&, SceneObject& a, SceneObject&) { a.Parent()->SetActive(false); }},
        {"the answer retagged",
         [](Engine&, SceneObject& a, SceneObject&) { a.SetTag("Untagged"); }},
        {"an earlier object switched on",
         [](Engine& e, SceneObject&, SceneObject&) {
             SceneObject* early = e.FindByName("early", true);
             early->SetTag("Player");
             early->SetActive(false);
             early->SetActive(true);
         }},
        {"an earlier object's child tagged",
         [](Engine& e, SceneObject&, SceneObject&) {
             e.FindByName("early", true)->AddChild("spawned").SetTag("Player");
         }},
        {"the second moved in front", [](Engine& e, SceneObject&, SceneObject& b) {
             b.SetParent(e.FindByName("early", true));
         }},
        {"the second kept across loads (searched first)",
         [](Engine&, SceneObject&, SceneObject& b) { b.DontDestroyOnLoad(); }},
        {"a later car spawned", [](Engine& e, SceneObject&, SceneObject&) {
             e.CreateObject("late").SetTag("Player");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.LoadScene(0);
        Frames(1);
        // Objects kept across loads survive the reload above, and one left from an earlier case
        // would be found ahead of this case's objects. Destroying them is deferred, so another
        // frame follows.
        for (auto& p : engine.PersistentRoots()) engine.Destroy(*p);
        Frames(1);
        // The order of creation matters: `early` must come before the tagged pair. `holder` is
        // there so that `first` has a parent that can be switched off.
        engine.CreateObject("early");
        SceneObject& holder = engine.CreateObject("holder");
        SceneObject& first = holder.AddChild("first");
        SceneObject& second = engine.CreateObject("second");
        first.SetTag("Player");
        second.SetTag("Player");
        TaggedObject held("Player");
        // This search also fills the held answer before the change. Without it the later Find
        // would be a first search and could not show a stale result.
        ASSERT_EQ(held.Find().TryGet(), &first);
        c.change(engine, first, second);
        ExpectSameAsSearch(held, "after the change");
        Frames(1);
        ExpectSameAsSearch(held, "a frame later");
    }
}

TEST_F(SceneQueryTest, RandomChangesNeverLeaveTheHeldAnswerBehind) {
    // A fixed seed repeats the same changes on every run, so the step number reported on failure
    // can be reached again.
    Random::Seed(11);
    std::vector<Handle<SceneObject>> objects;
    for (int i = 0; i < 12; ++i) {
        // Objects 0 to 3 are roots and the rest hang below them by remainder: 4 goes under 0, 7
        // and 11 under 3.
        SceneObject* parent = i > 3 ? objects[static_cast<std::size_t>(i % 4)].TryGet() : nullptr;
        objects.emplace_back(&engine.CreateObject("o" + std::to_string(i), parent));
    }
    TaggedObject held("Player");
    TaggedObject none("NoSuchTag");
    for (int step = 0; step < 600; ++step) {
        Handle<SceneObject> pick = objects[static_cast<std::size_t>(Random::Range(0, 12))];
        // The handle is empty if an earlier step destroyed its object. The replacement goes into a
        // randomly chosen slot, so the emptied slot may stay empty and be met again.
        if (!pick) {
            pick = Handle<SceneObject>(&engine.CreateObject("new"));
            objects[static_cast<std::size_t>(Random::Range(0, 12))] = pick;
        }
        SceneObject& o = *pick;
        switch (Random::Range(0, 6)) {
            case 0: o.SetActive(!o.ActiveSelf()); break;
            case 1: o.SetTag(o.CompareTag("Player") ? "Untagged" : "Player"); break;
            case 2: {
                SceneObject* to = objects[static_cast<std::size_t>(Random::Range(0, 12))].TryGet();
                // An object is not put under itself or under one awaiting destruction; in those
                // cases, and for an empty slot, it becomes a root.
                o.SetParent(to && to != &o && !to->PendingDestroy() ? to : nullptr);
                break;
            }
            case 3: engine.CreateObject("child", &o).SetTag("Player"); break;
            case 4:
                // One in four of these picks destroys, about 1 step in 24 or some 25 over the run,
                // so the scene is not emptied too fast.
                if (Random::Range(0, 4) == 0) engine.Destroy(o);
                break;
            default: Frames(1); break;
        }
        ExpectSameAsSearch(held, "after a random change");
        // An empty result is held too and must stay right while other tags and objects change.
        ExpectSameAsSearch(none, "a tag nothing has");
        // Stops at the first mismatch, since later steps would only repeat it and bury the step
        // where it began.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "at step " << step;
            return;
        }
    }
}

TEST_F(SceneQueryTest, AHeldSearchLooksAgainAfterAnyChangeToWhatItReads) {
    // The live probe with the highest counter, first in the scene on a tie: a main camera.
    auto search = [&] {
        Probe* best = nullptr;
        engine.ForEachActiveObject([&](SceneObject& o) {
            auto* p = o.GetComponent<Probe>();
            // The strict comparison keeps the earlier probe when counters are equal.
            if (p && p->Enabled() && (!best || p->counter > best->counter)) best = p;
        });
        return best;
    };
    std::vector<Handle<Probe>> probes;
    for (int i = 0; i < 3; ++i)
        probes.emplace_back(&engine.CreateObject("p").AddComponent<Probe>());
    auto at = [&](int i) -> Probe& { return *probes[static_cast<std::size_t>(i)]; };
    // Writes through the field description and not the member, so the change takes the by-name
    // route that a held search has to notice.
    auto setCounter = [](Probe& p, int v) { p.Fields().FindField("counter")->set(p, Value(v)); };
    HeldSearch<Probe> held;
    // The changes build on one another, so their order matters. By index the answer goes 0, 2, 0,
    // 0, 1, 3, 1 and then none; index 3 is the probe added by the sixth change.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"nothing", [] {}},
        {"a later one's counter raised by name", [&] { setCounter(at(2), 5); }},
        {"the answer switched off", [&] { at(2).SetEnabled(false); }},
        {"an earlier one raised", [&] { setCounter(at(0), 9); }},
        {"the answer's object off", [&] { at(0).Object().SetActive(false); }},
        {"a new one added", [&] {
             Probe& p = engine.CreateObject("q").AddComponent<Probe>();
             p.counter = 7;   // set before anything searches, as a builder does
             probes.emplace_back(&p);
         }},
        {"the answer destroyed", [&] {
             engine.Destroy(at(3).Object());
             Frames(1);
         }},
        {"all gone", [&] {
             for (auto& p : probes)
                 if (p) engine.Destroy(p->Object());
             Frames(1);
         }},
    };
    for (const auto& [what, change] : changes) {
        change();
        EXPECT_EQ(held.Find(search), search()) << what;
    }
}

TEST_F(SceneQueryTest, AHeldComponentFollowsItsObject) {
    SceneObject& a = engine.CreateObject("a");
    SceneObject& b = engine.CreateObject("b");
    Probe& onA = a.AddComponent<Probe>();
    HeldComponent<Probe> held;
    EXPECT_EQ(held.On(&a), &onA);
    // This miss must not be remembered for good: the same object gets a Probe on the next line and
    // has to be found with it.
    EXPECT_EQ(held.On(&b), nullptr) << "b has none yet";
    Probe& onB = b.AddComponent<Probe>();
    EXPECT_EQ(held.On(&b), &onB) << "found once it is added";
    b.AddComponent<Probe>();
    EXPECT_EQ(held.On(&b), &onB) << "a second one is not the first";
    EXPECT_EQ(held.On(nullptr), nullptr);
    engine.Destroy(b);
    Frames(1);
    SceneObject& again = engine.CreateObject("again");   // may reuse b's memory
    // `again` has no Probe, so the answer is null. If it sits at b's old address, a result held by
    // address alone would wrongly return the destroyed component.
    EXPECT_EQ(held.On(&again), again.GetComponent<Probe>());
}

}  // namespace
}  // namespace stuntway::testing
