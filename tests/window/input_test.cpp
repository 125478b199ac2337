// The input facade: frame commits, taps shorter than a frame, the action table and the game's
// driving bindings, touch and overrides.
#include <gtest/gtest.h>

#include <limits>

#include "platform/input.h"
#include "vehicles/driving_bindings.h"

namespace stuntway {
namespace {

// Feeds raw key, pad, pointer and touch events to the input facade, commits a frame and checks
// what the getters then report. Events show only after a commit, so the usual order in a test is
// feed, commit, read. Device state and the table of bound actions live in statics shared by the
// whole process, so the fixture empties both before and after a test. A test therefore starts with
// no action bound and makes the bindings it needs itself.
struct InputTest : ::testing::Test {
    void SetUp() override {
        Input::Reset();
        // Reset leaves the bindings in place, so the action table needs a clear of its own.
        Input::ClearBindings();
    }
    void TearDown() override {
        Input::Reset();
        Input::ClearBindings();
        BindDrivingControls();   // as the game has them, for whatever runs next in this process
    }
};

TEST_F(InputTest, PressedThisFrameLastsOneFrame) {
    Input::FeedKey(Key::Space, true);
    EXPECT_FALSE(Input::GetKey(Key::Space)) << "nothing shows before the frame commits";
    Input::CommitFrame();
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    // A commit with no new events ends the "down" edge but leaves the key held.
    Input::CommitFrame();
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    Input::FeedKey(Key::Space, false);
    Input::CommitFrame();
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
}

TEST_F(InputTest, ATapBetweenTwoFramesIsStillSeen) {
    // Both edges arrive before a single commit. That frame must report down, up and held together,
    // or a quick tap would be lost; the next commit then drops the held state.
    Input::FeedKey(Key::R, true);
    Input::FeedKey(Key::R, false);
    Input::CommitFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::R));
    EXPECT_TRUE(Input::GetKeyUp(Key::R));
    EXPECT_TRUE(Input::GetKey(Key::R));
    Input::CommitFrame();
    EXPECT_FALSE(Input::GetKey(Key::R));
}

TEST_F(InputTest, AnAxisTakesItsKeysAtFullDeflectionUnlessThePadIsPushedFurther) {
    // The binding lists the negative keys, the positive keys and the pad axis in that order, so Q
    // pulls to -1 and E or P to 1.
    ASSERT_TRUE(Input::BindAxis("Steer", {{Key::Q}, {Key::E, Key::P}, PadAxis::RightX}));
    struct Case {
        std::vector<Key> keys;
        float pad;
        float value;
    };
    // The side with the larger magnitude wins. E with the stick at -0.6 stays at 1, while Q and E
    // together cancel to 0, so a stick at 0.2 shows through. A stick fed 2.5 is clamped to 1, and
    // NaN reads as 0.
    const Case cases[] = {
        {{}, 0, 0},          {{Key::Q}, 0, -1},      {{Key::P}, 0, 1},
        {{Key::Q, Key::E}, 0, 0},                    // both sides held cancel out
        {{}, -0.3f, -0.3f},  {{Key::E}, 0.6f, 1},    // keys win until the stick goes further
        {{Key::E}, -0.6f, 1}, {{Key::Q, Key::E}, 0.2f, 0.2f},
        {{}, 2.5f, 1},       {{}, std::numeric_limits<float>::quiet_NaN(), 0},   // fed in range
    };
    for (const Case& c : cases) {
        // Keys held in the previous case would otherwise still count here; the "Steer" binding
        // made before the loop survives.
        Input::Reset();
        Input::FeedPadConnected(true);
        Input::FeedPadAxis(PadAxis::RightX, c.pad);
        for (Key k : c.keys) Input::FeedKey(k, true);
        Input::CommitFrame();
        EXPECT_FLOAT_EQ(Input::GetAxis("Steer"), c.value)
            << c.keys.size() << " keys, pad " << c.pad;
    }
    // Unplugging the pad leaves the keys alone on the axis.
    Input::FeedPadAxis(PadAxis::RightX, 0.7f);
    // The last case held no keys and left the pad connected, so the stick alone sets the axis.
    Input::CommitFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Steer"), 0.7f);
    // The stick is never fed back to zero, so the axis can return to 0 only because the pad is
    // gone.
    Input::FeedPadConnected(false);
    Input::CommitFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Steer"), 0);
}

TEST_F(InputTest, AButtonIsHeldByAnyOfItsKeysOrPadButtonsAndBindingsOutliveReset) {
    ASSERT_TRUE(Input::BindButton("Jump", {{Key::J, Key::K}, {PadButton::Y}}));
    // One key out of the bound set is enough; J and the pad button stay up.
    Input::FeedKey(Key::K, true);
    Input::CommitFrame();
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    Input::CommitFrame();
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Jump"), 0) << "a button is no axis";

    Input::Reset();
    Input::FeedPadButton(PadButton::Y, true);
    Input::CommitFrame();
    EXPECT_FALSE(Input::GetButton("Jump")) << "pad buttons count only while a pad is connected";
    Input::FeedPadConnected(true);
    // The release and the new press both fall before one commit, and the frame must still end with
    // the button held and newly down.
    Input::FeedPadButton(PadButton::Y, false);
    Input::FeedPadButton(PadButton::Y, true);
    Input::CommitFrame();
    EXPECT_TRUE(Input::GetButton("Jump")) << "the binding survived Reset";
    EXPECT_TRUE(Input::GetButtonDown("Jump"));

    // Binding a name again replaces what it was bound to.
    ASSERT_TRUE(Input::BindButton("Jump", {{Key::J}, {}}));
    // Y is still held on the pad, but the new binding names J alone, so "Jump" reads as released.
    Input::CommitFrame();
    EXPECT_FALSE(Input::GetButton("Jump"));
    Input::ClearBindings();
    Input::FeedKey(Key::J, true);
    Input::CommitFrame();
    EXPECT_FALSE(Input::GetButton("Jump"));
}

TEST_F(InputTest, ThePointerAxesAreThePlatformsOwn) {
    EXPECT_FALSE(Input::BindAxis("Mouse X", {{}, {Key::X}, {}}));
    EXPECT_FALSE(Input::BindAxis("Mouse Y", {{}, {Key::Y}, {}}));
    EXPECT_FALSE(Input::BindAxis("", {{}, {Key::Z}, {}}));
    EXPECT_FALSE(Input::BindButton("", {{Key::Z}, {}}));
    // X is the key that the refused binding asked for, so if it had been stored after all the axis
    // would read 1 here.
    Input::FeedKey(Key::X, true);
    Input::CommitFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0);
}

TEST_F(InputTest, DrivingAxesCombineKeysAndPad) {
    // The fixture emptied the action table, so the game's bindings are made here; they last
    // through the Resets below.
    BindDrivingControls();
    struct Case {
        Key key;
        const char* axis;
        float value;
    };
    // One key may feed two axes with different signs: Down gives -1 on "Vertical" and 1 on
    // "Brake". The rows expecting 0 check that a key does not leak onto an axis it is not bound
    // to.
    const Case cases[] = {{Key::Left, "Horizontal", -1}, {Key::D, "Horizontal", 1},
                          {Key::Up, "Vertical", 1},      {Key::S, "Vertical", -1},
                          {Key::W, "Throttle", 1},       {Key::Down, "Brake", 1},
                          {Key::A, "Horizontal", -1},    {Key::Right, "Horizontal", 1},
                          {Key::W, "Vertical", 1},       {Key::Down, "Vertical", -1},
                          {Key::Up, "Throttle", 1},      {Key::S, "Brake", 1},
                          {Key::W, "Brake", 0},          {Key::S, "Throttle", 0},
                          {Key::Space, "Horizontal", 0}};
    for (const Case& c : cases) {
        Input::Reset();
        Input::FeedKey(c.key, true);
        Input::CommitFrame();
        EXPECT_FLOAT_EQ(Input::GetAxis(c.axis), c.value) << KeyName(c.key) << " " << c.axis;
    }
    Input::Reset();
    Input::FeedPadConnected(true);
    Input::FeedPadAxis(PadAxis::LeftX, 0.4f);
    Input::FeedPadAxis(PadAxis::RightTrigger, 0.7f);
    Input::FeedPadButton(PadButton::A, true);
    Input::FeedKey(Key::LeftShift, true);
    Input::CommitFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.4f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Throttle"), 0.7f);
    EXPECT_TRUE(Input::GetButton("Handbrake"));
    EXPECT_TRUE(Input::GetButton("Nitro"));
    EXPECT_TRUE(Input::GetButtonDown("Nitro"));
    // A pinned value wins over the devices until cleared.
    Input::SetAxisOverride("Throttle", 0.25f);
    // No commit is needed here: the override applies on the next read, and clearing it uncovers
    // the committed 0.7.
    EXPECT_FLOAT_EQ(Input::GetAxis("Throttle"), 0.25f);
    Input::ClearAxisOverride("Throttle");
    EXPECT_FLOAT_EQ(Input::GetAxis("Throttle"), 0.7f);
    // An unknown name reads as 0 instead of failing.
    EXPECT_FLOAT_EQ(Input::GetAxis("no such axis"), 0);

    // Every pad input of the driving bindings, one at a time.
    struct PadCase {
        PadAxis axis;
        const char* name;
    };
    for (PadCase c : {PadCase{PadAxis::LeftX, "Horizontal"}, PadCase{PadAxis::LeftY, "Vertical"},
                      PadCase{PadAxis::RightTrigger, "Throttle"},
                      PadCase{PadAxis::LeftTrigger, "Brake"}}) {
        Input::Reset();
        Input::FeedPadConnected(true);
        Input::FeedPadAxis(c.axis, 0.5f);
        Input::CommitFrame();
        EXPECT_FLOAT_EQ(Input::GetAxis(c.name), 0.5f) << c.name;
    }
    struct ButtonCase {
        Key key;
        PadButton pad;
        const char* name;
    };
    for (ButtonCase c : {ButtonCase{Key::Space, PadButton::A, "Handbrake"},
                         ButtonCase{Key::LeftShift, PadButton::B, "Nitro"},
                         ButtonCase{Key::RightShift, PadButton::RightShoulder, "Nitro"}}) {
        Input::Reset();
        // The key is tried alone, then the pad button alone after a Reset, so neither can cover
        // for a missing binding of the other.
        Input::FeedKey(c.key, true);
        Input::CommitFrame();
        EXPECT_TRUE(Input::GetButtonDown(c.name)) << KeyName(c.key);
        Input::Reset();
        Input::FeedPadConnected(true);
        Input::FeedPadButton(c.pad, true);
        Input::CommitFrame();
        EXPECT_TRUE(Input::GetButton(c.name)) << c.name;
    }
    Input::Reset();
    Input::FeedKey(Key::Return, true);
    Input::FeedKey(Key::Escape, true);
    Input::CommitFrame();
    EXPECT_FALSE(Input::GetButton("Handbrake") || Input::GetButton("Nitro"));
}

TEST_F(InputTest, MouseXIsTheFramesPointerMovement) {
    Input::FeedPointerMove({100, 50});
    Input::CommitFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0) << "the first position is no movement";
    // Movement is scaled by a tenth: 130 - 100 = 30 reads as 3, and 40 - 50 = -10 reads as -1.
    Input::FeedPointerMove({130, 40});
    Input::CommitFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1);
    // The pointer stays where it is, so a commit without a move brings the axis back to 0.
    Input::CommitFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0);
}

TEST_F(InputTest, TheFirstTouchDrivesThePrimaryButton) {
    // The first argument is the finger's id, while GetTouch takes an index: finger 1 is at index 0
    // and finger 2 at index 1.
    Input::FeedTouch(1, TouchPhase::Began, {10, 20});
    Input::FeedTouch(2, TouchPhase::Began, {300, 200});
    Input::CommitFrame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::PointerPosition(), (Vec2{10, 20}));
    // Finger 1 sends nothing this frame and so turns Stationary, while the ended finger 2 is still
    // listed for the frame in which it lifts.
    Input::FeedTouch(2, TouchPhase::Ended, {300, 200});
    Input::CommitFrame();
    EXPECT_TRUE(Input::GetMouseButton(0)) << "the second finger does not release it";
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    Input::FeedTouch(1, TouchPhase::Ended, {12, 22});
    Input::CommitFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // An ended touch is reported for one frame; this commit removes it.
    Input::CommitFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(KeyNames, RoundTrip) {
    // Going there and back also proves the names distinct: if two keys shared a name, one of them
    // would come back as the other.
    for (int k = 1; k < static_cast<int>(Key::Count); ++k)
        EXPECT_EQ(KeyFromName(KeyName(static_cast<Key>(k))), static_cast<Key>(k));
    EXPECT_EQ(KeyFromName("Left Shift"), Key::LeftShift);
    EXPECT_EQ(KeyFromName("banana"), Key::None);
}

}  // namespace
}  // namespace stuntway
