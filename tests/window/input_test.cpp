// The input facade: frame commits, taps shorter than a frame, named axes, touch and overrides.
#include <gtest/gtest.h>

#include "platform/input.h"

namespace stuntway {
namespace {

struct InputTest : ::testing::Test {
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(InputTest, PressedThisFrameLastsOneFrame) {
    Input::FeedKey(Key::Space, true);
    EXPECT_FALSE(Input::GetKey(Key::Space)) << "nothing shows before the frame commits";
    Input::CommitFrame();
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    Input::CommitFrame();
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    Input::FeedKey(Key::Space, false);
    Input::CommitFrame();
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
}

TEST_F(InputTest, ATapBetweenTwoFramesIsStillSeen) {
    Input::FeedKey(Key::R, true);
    Input::FeedKey(Key::R, false);
    Input::CommitFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::R));
    EXPECT_TRUE(Input::GetKeyUp(Key::R));
    EXPECT_TRUE(Input::GetKey(Key::R));
    Input::CommitFrame();
    EXPECT_FALSE(Input::GetKey(Key::R));
}

TEST_F(InputTest, DrivingAxesCombineKeysAndPad) {
    struct Case {
        Key key;
        const char* axis;
        float value;
    };
    const Case cases[] = {{Key::Left, "Horizontal", -1}, {Key::D, "Horizontal", 1},
                          {Key::Up, "Vertical", 1},      {Key::S, "Vertical", -1},
                          {Key::W, "Throttle", 1},       {Key::Down, "Brake", 1}};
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
    EXPECT_FLOAT_EQ(Input::GetAxis("Throttle"), 0.25f);
    Input::ClearAxisOverride("Throttle");
    EXPECT_FLOAT_EQ(Input::GetAxis("Throttle"), 0.7f);
    EXPECT_FLOAT_EQ(Input::GetAxis("no such axis"), 0);
}

TEST_F(InputTest, MouseXIsTheFramesPointerMovement) {
    Input::FeedPointerMove({100, 50});
    Input::CommitFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0) << "the first position is no movement";
    Input::FeedPointerMove({130, 40});
    Input::CommitFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1);
    Input::CommitFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0);
}

TEST_F(InputTest, TheFirstTouchDrivesThePrimaryButton) {
    Input::FeedTouch(1, TouchPhase::Began, {10, 20});
    Input::FeedTouch(2, TouchPhase::Began, {300, 200});
    Input::CommitFrame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::PointerPosition(), (Vec2{10, 20}));
    Input::FeedTouch(2, TouchPhase::Ended, {300, 200});
    Input::CommitFrame();
    EXPECT_TRUE(Input::GetMouseButton(0)) << "the second finger does not release it";
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    Input::FeedTouch(1, TouchPhase::Ended, {12, 22});
    Input::CommitFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Input::CommitFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(KeyNames, RoundTrip) {
    for (int k = 1; k < static_cast<int>(Key::Count); ++k)
        EXPECT_EQ(KeyFromName(KeyName(static_cast<Key>(k))), static_cast<Key>(k));
    EXPECT_EQ(KeyFromName("Left Shift"), Key::LeftShift);
    EXPECT_EQ(KeyFromName("banana"), Key::None);
}

}  // namespace
}  // namespace stuntway
