// The hub's writers (keys and pad, touch pads) and the bike's readout through the overlay.
#include <string>

#include "bike/bike_readout.h"
#include "bike/control_hub_touch.h"
#include "bike_fixture.h"
#include "platform/input.h"
#include "platform/overlay.h"

namespace stuntway::testing {
namespace {

// Feeds keys, pad and touches into the static Input state, runs a simulated frame and checks what
// the writers left in the hub. The fixture puts both writers on the object of one hub, so they
// write the same fields in the same frame. Input is shared between tests, which is why it is reset
// before and after each one. The pad layout and the readout are checked by drawing into a
// recording overlay and reading back its items. The formatter test needs neither engine nor hub.
class HubWriterTest : public BikeTest {
protected:
    void SetUp() override {
        BikeTest::SetUp();
        Input::Reset();
        engine.AddSystem(&input);
        // The Escape test switches to a scene of this name. One object in it is enough, since only
        // the name of the active scene is checked.
        engine.RegisterScene("BikeMenu", 4, [](Engine& e) { e.CreateObject("MenuStandIn"); });
        controlHub& h = AddHub();
        // The writers leave a scripted hub alone, so with this left on no fed input would show in
        // its fields.
        h.scripted = false;
        keys = &h.Object().AddComponent<BikeHubInput>();
        touch = &h.Object().AddComponent<BikeTouchControls>();
        // One frame without input runs before the test body, so the first press arrives at writers
        // that have already been through a frame.
        Frame();
    }
    void TearDown() override {
        Input::Reset();
        Input::ClearBindings();
        // The engine was given a pointer to a member of this fixture, so it has to let go of it
        // before the fixture is destroyed.
        engine.RemoveSystem(&input);
    }
    // Fed input reaches the hub only when a frame runs, so a check on the hub has to follow this
    // call.
    void Frame() { engine.RunFrame(1.0f / 60); }
    void Hold(Key k, bool down = true) { Input::FeedKey(k, down); }
    // Touches the middle of a pad (input pixels have their origin at the bottom left).
    void Touch(BikeTouchControls::Pad pad, TouchPhase phase, std::int64_t id = 1) {
        OverlayRect r = touch->PadRect(pad);
        // PadRect measures y from the top, so the middle is flipped. On a screen 720 high, a pad
        // at y 600 with height 60 has its middle at 630 and is touched at 720 - 630 = 90.
        Input::FeedTouch(id, phase, {r.x + r.width / 2, Screen::Height() - (r.y + r.height / 2)});
    }

    InputSystem input;
    BikeHubInput* keys = nullptr;
    BikeTouchControls* touch = nullptr;
};

TEST_F(HubWriterTest, KeysWriteTheHubAsHeld) {
    // One row is a set of keys held together and the whole hub state expected after one frame, so
    // a key that also moved a foreign field would fail its row.
    struct Case {
        std::vector<Key> held;
        float vertical, horizontal, vShift, hShift;
        bool rearBrake, restart, fullRestart;
    } cases[] = {
        {{}, 0, 0, 0, 0, false, false, false},
        {{Key::W}, 0.9f, 0, 0, 0, false, false, false},          // normal throttle stops at 0.9
        {{Key::W, Key::Num2}, 1, 0, 0, 0, false, false, false},  // full power
        {{Key::S}, -1, 0, 0, 0, false, false, false},
        {{Key::A, Key::F}, 0, -1, 1, 0, false, false, false},
        {{Key::D, Key::V, Key::Q}, 0, 1, -1, -1, false, false, false},
        {{Key::E, Key::X}, 0, 0, 0, 1, true, false, false},
        {{Key::R}, 0, 0, 0, 0, false, true, false},
        {{Key::R, Key::RightShift}, 0, 0, 0, 0, false, true, true},
        {{Key::RightShift}, 0, 0, 0, 0, false, false, false},     // the modifier alone: nothing
    };
    for (const Case& c : cases) {
        for (Key k : c.held) Hold(k);
        Frame();
        std::string what;
        for (Key k : c.held) what += std::string(KeyName(k)) + " ";
        EXPECT_FLOAT_EQ(hub->Vertical, c.vertical) << what;
        EXPECT_FLOAT_EQ(hub->Horizontal, c.horizontal) << what;
        EXPECT_FLOAT_EQ(hub->VerticalMassShift, c.vShift) << what;
        EXPECT_FLOAT_EQ(hub->HorizontalMassShift, c.hShift) << what;
        EXPECT_EQ(hub->rearBrakeOn, c.rearBrake) << what;
        EXPECT_EQ(hub->restartBike, c.restart) << what;
        EXPECT_EQ(hub->fullRestartBike, c.fullRestart) << what;
        // Releasing the keys and running another frame keeps the rows independent. Otherwise W
        // from one row would still be held in the S row.
        for (Key k : c.held) Hold(k, false);
        Frame();
    }
}

TEST_F(HubWriterTest, AGamepadWritesTheSameFields) {
    Input::FeedPadConnected(true);
    Input::FeedPadAxis(PadAxis::RightTrigger, 0.5f);
    Input::FeedPadAxis(PadAxis::LeftX, -0.25f);
    Input::FeedPadAxis(PadAxis::RightY, 0.75f);
    Input::FeedPadButton(PadButton::X, true);
    Input::FeedPadButton(PadButton::Start, true);
    Frame();
    EXPECT_FLOAT_EQ(hub->Vertical, 0.45f);   // half throttle of the 0.9 below full power
    EXPECT_FLOAT_EQ(hub->Horizontal, -0.25f);
    EXPECT_FLOAT_EQ(hub->VerticalMassShift, 0.75f);
    EXPECT_TRUE(hub->rearBrakeOn);
    EXPECT_TRUE(hub->ESPMode);
    // The right trigger goes back to zero first, so that the left one is read alone and gives the
    // full -1.
    Input::FeedPadAxis(PadAxis::RightTrigger, 0);
    Input::FeedPadAxis(PadAxis::LeftTrigger, 1);
    Frame();
    EXPECT_FLOAT_EQ(hub->Vertical, -1);
    // The left trigger is still fully pressed here, so the expected 1 also shows that full power
    // wins over the brake.
    Input::FeedPadButton(PadButton::RightShoulder, true);
    Frame();
    EXPECT_FLOAT_EQ(hub->Vertical, 1);
}

TEST_F(HubWriterTest, PressesToggleEspOnceAndRaiseReverseUntilTheBikeTakesIt) {
    Hold(Key::Z);
    Frame();
    Frame();
    Frame();
    EXPECT_TRUE(hub->ESPMode);   // held for three frames: one toggle
    // The key has to be seen up for a frame before the next press counts as a new one and toggles
    // again.
    Hold(Key::Z, false);
    Frame();
    Hold(Key::Z);
    Frame();
    EXPECT_FALSE(hub->ESPMode);

    Hold(Key::C);
    Frame();
    Hold(Key::C, false);
    Frame();
    Frame();
    EXPECT_TRUE(hub->reverse) << "the writer never clears the request";
    hub->reverse = false;   // as the bike does
    // C has been up for two frames, so there is no new press and the cleared request stays down.
    Frame();
    EXPECT_FALSE(hub->reverse);
}

TEST_F(HubWriterTest, AScriptedHubIsLeftAlone) {
    hub->scripted = true;
    hub->Vertical = 0.3f;
    // R is not held, so a writer that still worked on this hub would set the flag back to false.
    hub->restartBike = true;
    Hold(Key::S);
    Hold(Key::Z);
    Touch(BikeTouchControls::Pad::Throttle, TouchPhase::Began);
    Frame();
    // S alone would give -1 and the throttle pad 0.9, so an unchanged 0.3 rules out both writers.
    EXPECT_FLOAT_EQ(hub->Vertical, 0.3f);
    EXPECT_TRUE(hub->restartBike);
    EXPECT_FALSE(hub->ESPMode);
    EXPECT_TRUE(touch->Held(BikeTouchControls::Pad::Throttle));   // seen, not written
}

TEST_F(HubWriterTest, EscapeGoesBackToTheMenu) {
    Hold(Key::Escape);
    // The switch is complete within this one frame. Afterwards the test asks only the engine, not
    // hub, keys or touch, whose object was made before the switch.
    Frame();
    EXPECT_EQ(engine.ActiveSceneName(), "BikeMenu");
}

TEST_F(HubWriterTest, TouchPadsWriteWhileHeldAndRestOnRelease) {
    using Pad = BikeTouchControls::Pad;
    struct Case {
        Pad pad;
        // A pointer to member lets one loop check whichever hub field the pad drives.
        float controlHub::*axis;
        float held;
    } cases[] = {
        {Pad::Throttle, &controlHub::Vertical, 0.9f},
        {Pad::FullPower, &controlHub::Vertical, 1},
        {Pad::Brake, &controlHub::Vertical, -1},
        {Pad::SteerLeft, &controlHub::Horizontal, -1},
        {Pad::SteerRight, &controlHub::Horizontal, 1},
        {Pad::LeanForward, &controlHub::VerticalMassShift, 1},
        {Pad::LeanBack, &controlHub::VerticalMassShift, -1},
        {Pad::LeanLeft, &controlHub::HorizontalMassShift, -1},
        {Pad::LeanRight, &controlHub::HorizontalMassShift, 1},
    };
    for (const Case& c : cases) {
        Touch(c.pad, TouchPhase::Began);
        // The key writer runs in this frame too, with no key held, so a passing row also shows
        // that it does not wipe out what the pad wrote.
        Frame();
        EXPECT_FLOAT_EQ(hub->*c.axis, c.held) << BikeTouchControls::PadLabel(c.pad);
        Touch(c.pad, TouchPhase::Ended);
        Frame();
        EXPECT_EQ(hub->*c.axis, 0) << BikeTouchControls::PadLabel(c.pad);
    }
    // Two fingers: steering and throttle together.
    Touch(Pad::SteerRight, TouchPhase::Began, 1);
    // The second finger needs its own id to count as a separate touch, and its end must be fed
    // with that same id.
    Touch(Pad::Throttle, TouchPhase::Began, 2);
    Frame();
    EXPECT_EQ(hub->Horizontal, 1);
    EXPECT_FLOAT_EQ(hub->Vertical, 0.9f);
    Touch(Pad::SteerRight, TouchPhase::Ended, 1);
    Touch(Pad::Throttle, TouchPhase::Ended, 2);
    Frame();

    Touch(Pad::RearBrake, TouchPhase::Began);
    Touch(Pad::Restart, TouchPhase::Began, 2);
    Frame();
    EXPECT_TRUE(hub->rearBrakeOn);
    EXPECT_TRUE(hub->restartBike);
    Touch(Pad::RearBrake, TouchPhase::Ended);
    Touch(Pad::Restart, TouchPhase::Ended, 2);
    Frame();
    EXPECT_FALSE(hub->rearBrakeOn);
    EXPECT_FALSE(hub->restartBike);

    Touch(Pad::ESP, TouchPhase::Began);
    Touch(Pad::Reverse, TouchPhase::Began, 2);
    Frame();
    // The touches stay down for a second frame. A toggle on each held frame would have turned ESP
    // on and off again by now.
    Frame();
    EXPECT_TRUE(hub->ESPMode);   // once per press
    EXPECT_TRUE(hub->reverse);
}

TEST_F(HubWriterTest, PadsAreDrawnOnScreenAndApart) {
    using Pad = BikeTouchControls::Pad;
    RecordingOverlay rec;
    Overlay::Use(&rec);
    Overlay::BeginPass();
    touch->OnOverlay();
    Overlay::EndPass();
    // The recorder is a local variable, so the overlay must drop its pointer before the test
    // returns.
    Overlay::Use(nullptr);
    const int pads = static_cast<int>(Pad::Count);
    // The loop below indexes the items by pad number, so a wrong count has to end the test here.
    ASSERT_EQ(rec.Items().size(), static_cast<std::size_t>(pads));
    for (int i = 0; i < pads; ++i) {
        OverlayRect a = touch->PadRect(static_cast<Pad>(i));
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + a.width, Screen::Width());
        EXPECT_LE(a.y + a.height, Screen::Height());
        // Item i must carry the label of pad i, so the pads have to be drawn in the order of the
        // enum.
        EXPECT_EQ(rec.Items()[i].text, BikeTouchControls::PadLabel(static_cast<Pad>(i)));
        for (int j = i + 1; j < pads; ++j) {
            OverlayRect b = touch->PadRect(static_cast<Pad>(j));
            // Two pads are apart if one ends at or before the start of the other on at least one
            // axis. Shared edges are allowed: x 0 to 100 and x 100 to 200 do not overlap.
            bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x ||
                         a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << i << " and " << j << " overlap";
        }
    }
}

TEST(BikeReadout, FormatsRoundHalvesAwayFromZero) {
    // 2.5 and 12.5 tell this rounding from half to even, which would give 2 and 12. A small
    // negative speed must read 0 without a minus sign, and NaN must read 0 as well.
    struct Case {
        float kmh;
        const char* text;
    } cases[] = {{2.5f, "3"}, {0.4f, "0"}, {0.5f, "1"}, {12.5f, "13"}, {99.96f, "100"},
                 {0, "0"},    {-0.2f, "0"}, {std::nanf(""), "0"}};
    for (const Case& c : cases) EXPECT_EQ(FormatBikeSpeed(c.kmh), c.text) << c.kmh;
    EXPECT_EQ(FormatBikeGear(0), "1");
    // The display is the gear index plus one. For the largest 32-bit int that sum no longer fits
    // an int, so it has to be formed in a wider type.
    EXPECT_EQ(FormatBikeGear(2147483647), "2147483648");
}

TEST_F(BikeTest, ReadoutShowsSpeedGearEspAndReverse) {
    AddHub();
    BikeRig r = MakeBike();
    r.bike->bikeSpeed = 2.5f;
    r.bike->CurrentGear = 2;
    r.bike->ESP = true;
    r.bike->isReverseOn = false;
    RecordingOverlay rec;
    auto draw = [&](int w, int h) {
        // Clearing first makes the item indices start at 0 again for each draw.
        rec.Clear();
        Overlay::Use(&rec);
        Overlay::BeginPass();
        DrawBikeReadout(*r.bike, w, h);
        Overlay::EndPass();
        Overlay::Use(nullptr);
    };
    draw(1280, 720);
    // Items 0 to 3 are speed, gear, ESP and REAR, and the key help runs from 4 to 12. The checks
    // below rely on these positions, so a different count stops the test.
    ASSERT_EQ(rec.Items().size(), 13u);
    const auto& items = rec.Items();
    EXPECT_EQ(items[0].text, "3");
    // The position is a share of the screen size: 1280 * 0.875 = 1120 here, and 1680 at a width of
    // 1920.
    EXPECT_FLOAT_EQ(items[0].rect.x, 1280 * 0.875f);
    EXPECT_FLOAT_EQ(items[0].rect.y, 720 * 0.9f);
    EXPECT_EQ(items[0].style.fontSize, 40);
    EXPECT_EQ(items[0].style.textColor, Color::Black());
    EXPECT_EQ(items[1].text, "3");   // gear 2 shows as 3
    EXPECT_EQ(items[2].text, "ESP");
    EXPECT_EQ(items[2].style.textColor, Color(0, 1, 0, 1));
    EXPECT_EQ(items[3].text, "REAR");
    EXPECT_EQ(items[3].style.fontSize, 14);
    // Copied by value, because the next draw clears the recorded items. The same grey is expected
    // later for ESP when it is off.
    const Color grey = items[3].style.textColor;
    EXPECT_TRUE(grey.r == grey.g && grey.g == grey.b && grey.r > 0 && grey.r < 1);
    EXPECT_EQ(items[4].kind, OverlayItem::Kind::Box);
    EXPECT_EQ(items[4].text, "A,W,S,D - main control");
    EXPECT_EQ(items[12].text, "Esc - return to main menu");
    EXPECT_FLOAT_EQ(items[12].rect.y, 130);
    EXPECT_FLOAT_EQ(items[7].rect.width, 320);

    // Both flags are swapped, so each label is seen once lit and once grey.
    r.bike->ESP = false;
    r.bike->isReverseOn = true;
    draw(1920, 1080);   // the readout moves with the screen, the help stays
    EXPECT_FLOAT_EQ(rec.Items()[0].rect.x, 1920 * 0.875f);
    EXPECT_EQ(rec.Items()[2].style.textColor, grey);
    EXPECT_EQ(rec.Items()[3].style.textColor, Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(rec.Items()[12].rect.x, 10);
    EXPECT_FLOAT_EQ(rec.Items()[12].rect.y, 130);
}

}  // namespace
}  // namespace stuntway::testing
