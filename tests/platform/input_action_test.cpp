// Actions looked up once answer as the reads by name do, through every change of the action table
// and the pinned values.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input.h"

namespace stuntway {
namespace {

// Input is reached through static calls, so its state outlives a test. Clearing it both before and
// after keeps keys, bindings and pins from leaking in either direction.
struct InputActionTest : ::testing::Test {
    void SetUp() override {
        Input::Reset();
        Input::ClearBindings();
    }
    void TearDown() override {
        Input::Reset();
        Input::ClearBindings();
    }
    // One key change in a frame of its own: the key is fed first, then the commit makes it the
    // current frame.
    static void Press(Key key, bool down) {
        Input::FeedKey(key, down);
        Input::CommitFrame();
    }
};

// Both ways of reading, for each name, must agree after every step.
void ExpectSameAnswers(const std::vector<const InputAction*>& actions, const char* step) {
    for (const InputAction* a : actions) {
        // The name comes from the action itself, so both reads are sure to ask about the same
        // entry.
        const std::string& name = a->Name();
        EXPECT_EQ(Input::GetAxis(*a), Input::GetAxis(name)) << step << ": " << name;
        EXPECT_EQ(Input::GetButton(*a), Input::GetButton(name)) << step << ": " << name;
        EXPECT_EQ(Input::GetButtonDown(*a), Input::GetButtonDown(name)) << step << ": " << name;
    }
}

TEST_F(InputActionTest, ResolvedActionsFollowEveryChangeOfTheTable) {
    // Resolved before anything is bound: the misses must not stick.
    const InputAction gas("Gas"), jump("Jump"), both("Both"), late("Late"), mouse("Mouse X"),
        none("");
    // Pointers, so that every step reads the very objects made before any binding, not copies
    // looked up later.
    const std::vector<const InputAction*> all = {&gas, &jump, &both, &late, &mouse, &none};
    ExpectSameAnswers(all, "empty table");
    EXPECT_EQ(Input::GetAxis(gas), 0.0f);

    // Steps build on each other and cannot be reordered: keys stay down, and bindings stay in
    // place, until a later step changes them.
    const struct {
        const char* step;
        std::function<void()> apply;
        float gas;          // what the Gas axis reads after the step
        bool jump;          // whether Jump is held
    } steps[] = {
        {"bound", [] {
             // Keys in the first list pull the axis to -1, those in the second to 1. W therefore
             // gives 1 here, and -1 once Gas is rebound with W in the first list.
             Input::BindAxis("Gas", {{Key::S}, {Key::W}, std::nullopt});
             Input::BindButton("Jump", {{Key::Space}, {}});
             // One name is bound as an axis and as a button, so an action has to find both
             // entries.
             Input::BindAxis("Both", {{}, {Key::B}, std::nullopt});
             Input::BindButton("Both", {{Key::B}, {}});
         }, 0, false},
        {"keys down", [] {
             Input::FeedKey(Key::W, true);
             Input::FeedKey(Key::Space, true);
             Input::FeedKey(Key::B, true);
             Input::CommitFrame();
         }, 1, true},
        {"a new axis bound alone", [] { Input::BindAxis("Late", {{}, {Key::W}, std::nullopt}); },
         1, true},
        {"a new button bound alone", [] { Input::BindButton("Late", {{Key::W}, {}}); }, 1, true},
        {"gas rebound to other keys", [] { Input::BindAxis("Gas", {{Key::W}, {Key::Up}, {}}); },
         -1, true},
        {"pinned", [] {
             // The pin wins over the held W, which would give -1.
             Input::SetAxisOverride("Gas", 0.25f);
             // Jump is a button, yet the axis pin governs it too: at 0 it reads as not held
             // although Space is still down.
             Input::SetAxisOverride("Jump", 0);
         }, 0.25f, false},
        {"unpinned", [] {
             // No key is fed here; the held W and Space show through again as soon as the pins go.
             Input::ClearAxisOverride("Gas");
             Input::ClearAxisOverride("Jump");
         }, -1, true},
        {"table cleared", [] { Input::ClearBindings(); }, 0, false},
        {"bound again", [] {
             // The keys were never released while the table was empty, so the new bindings read 1
             // and held at once.
             Input::BindAxis("Gas", {{}, {Key::W}, std::nullopt});
             Input::BindButton("Jump", {{Key::Space}, {}});
         }, 1, true},
        {"keys up", [] {
             Input::FeedKey(Key::W, false);
             Input::FeedKey(Key::Space, false);
             Input::CommitFrame();
         }, 0, false},
        {"pointer moved", [] {
             // The first move sets a known starting point in its own frame, so the second frame
             // covers exactly 10 to 40.
             Input::FeedPointerMove({10, 10});
             Input::CommitFrame();
             Input::FeedPointerMove({40, 10});
             Input::CommitFrame();
         }, 0, false},
    };
    for (const auto& s : steps) {
        s.apply();
        EXPECT_EQ(Input::GetAxis(gas), s.gas) << s.step;
        EXPECT_EQ(Input::GetButton(jump), s.jump) << s.step;
        ExpectSameAnswers(all, s.step);
    }
    // Still the frame of the second move, as nothing has been committed since.
    EXPECT_FLOAT_EQ(Input::GetAxis(mouse), 3.0f);   // 30 pixels right, x 0.1
}

TEST_F(InputActionTest, APressSeenThroughAnActionLastsOneFrame) {
    Input::BindButton("Fire", {{Key::F}, {}});
    const InputAction fire("Fire");
    Press(Key::F, true);
    EXPECT_TRUE(Input::GetButtonDown(fire));
    EXPECT_TRUE(Input::GetButton(fire));
    // A commit with no new key event: the press ends, but the key remains held.
    Input::CommitFrame();
    EXPECT_FALSE(Input::GetButtonDown(fire));
    EXPECT_TRUE(Input::GetButton(fire));
    // A pinned button never reads as pressed this frame, as by name.
    Press(Key::F, false);
    // Pinned while F is up, so the press that follows is a real one and only the pin can hide it
    // from GetButtonDown.
    Input::SetAxisOverride("Fire", 1);
    Press(Key::F, true);
    EXPECT_TRUE(Input::GetButton(fire));
    EXPECT_FALSE(Input::GetButtonDown(fire));
}

}  // namespace
}  // namespace stuntway
