// The script calls that drive the bike scenes: keys, the pointer, the overlay's items, scene
// loads and the wheel collider's records by field path, with what each refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "automation/field_path.h"
#include "automation/script_runner.h"
#include "bike_scenes/bike_scene_fixture.h"
#include "kits/vehicle/wheel_collider.h"
#include "platform/overlay.h"

namespace stuntway::testing {
namespace {

// Runs short Lua scripts against the fixture's runtime and compares what they did with the C++
// side. Run gives 0 when a script finishes with its asserts held and 1 when it fails, with the
// reason in `error`. Failure wraps Run for scripts that must be refused and hands back that
// reason. Frames can pass either in C++ through Frame or inside a script through game.frames, and
// both advance the same runtime.
class GameCallsTest : public BikeSceneTest {
protected:
    int Run(const std::string& script, std::string* error = nullptr) {
        return automation::RunScriptText(*runtime, script, "test", {}, error);
    }
    // A non-fatal check, as gtest's ASSERT macros need a void function. A script that wrongly
    // succeeds leaves the text empty, so the caller's search for a message fails too.
    std::string Failure(const std::string& script) {
        std::string error;
        EXPECT_EQ(Run(script, &error), 1) << script;
        return error;
    }
    // A test scene with a wheel under the name "Wheel" and a label drawn every frame.
    void OpenWheelScene() {
        build = [this] {
            auto& w = CreateObject("Wheel").AddComponent<WheelCollider>();
            // Disabled, the wheel only holds values for the scripts, which still find it by its
            // class name.
            w.SetEnabled(false);
            w.suspensionSpring.spring = 21000;
            w.sidewaysFriction.stiffness = 0.75f;
            wheel = &w;
        };
        Open();
        Frame();
    }
    // Null until OpenWheelScene has run. The scene owns the wheel, so the pointer is good only
    // while that scene stays loaded.
    WheelCollider* wheel = nullptr;
};

TEST_F(GameCallsTest, WheelRecordsReadAndWriteByMemberAndRefuseWhatDoesNotFit) {
    OpenWheelScene();
    ASSERT_EQ(Run(R"(
        assert(game.get("WheelCollider", "suspensionSpring.spring") == 21000)
        assert(math.abs(game.get("WheelCollider", "sidewaysFriction.stiffness") - 0.75) < 1e-6)
        assert(game.get("WheelCollider", "forwardFriction.extremumSlip") > 0)
        game.set("WheelCollider", "sidewaysFriction.stiffness", 0.25)
        game.set("WheelCollider", "suspensionSpring.damper", 1234)
    )"), 0);
    // Read through the C++ pointer, so the script must have changed the live component and not a
    // copy of the record.
    EXPECT_FLOAT_EQ(wheel->sidewaysFriction.stiffness, 0.25f);
    EXPECT_FLOAT_EQ(wheel->suspensionSpring.damper, 1234);
    EXPECT_FLOAT_EQ(wheel->suspensionSpring.spring, 21000) << "the rest of the record stays";

    struct Case {
        const char* script;
        const char* error;
    };
    // Each message is a fragment, looked for anywhere in the error, so a list of members may go on
    // after it. 1e39 is a valid double but above the largest float, about 3.4e38, and 0/0 is not a
    // number.
    const Case cases[] = {
        {R"(game.get("WheelCollider", "sidewaysFriction"))",
         "sidewaysFriction is a record; name one of its members: extremumSlip"},
        {R"(game.get("WheelCollider", "sidewaysFriction.grip"))",
         "sidewaysFriction has no member grip (it has extremumSlip, extremumValue"},
        {R"(game.get("WheelCollider", "suspensionSpring.spring[0]"))",
         "suspensionSpring.spring is a number, not a list"},
        {R"(game.set("WheelCollider", "suspensionSpring.spring", "stiff"))",
         "does not fit suspensionSpring.spring"},
        {R"(game.set("WheelCollider", "suspensionSpring.spring", 1e39))", "out of range"},
        {R"(game.set("WheelCollider", "suspensionSpring.spring", 0/0))", "out of range"},
        {R"(game.get("WheelCollider", "brakeTorque.spring"))", "cannot read spring"},
    };
    for (const Case& c : cases) {
        std::string error = Failure(c.script);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.script << "\n" << error;
    }
    // Below the scripts, the path itself refuses what is no float.
    for (double bad : {std::nan(""), 1e39, -1e39}) {
        // Calls the path writer directly, without the script layer's own checks, so the range rule
        // has to hold here as well. The negative value covers the lower end of the float range.
        automation::PathResult r =
            automation::WritePath(wheel, wheel->Fields(), "suspensionSpring.spring", Value(bad));
        EXPECT_FALSE(r.ok) << bad;
    }
    EXPECT_FLOAT_EQ(wheel->suspensionSpring.spring, 21000) << "a refused write changes nothing";
}

TEST_F(GameCallsTest, KeysAndThePointerReachTheGameFromTheNextFrame) {
    OpenWheelScene();
    // Input fed by a script waits for a frame, and this script runs none, so the key still reads
    // as up right after it.
    ASSERT_EQ(Run(R"(
        game.press_key("Right Shift")
        game.pointer_move(100, 50)
        game.pointer_down(100, 50)
    )"), 0);
    EXPECT_FALSE(Input::GetKey(Key::RightShift)) << "not before the next frame";
    Frame();
    EXPECT_TRUE(Input::GetKey(Key::RightShift));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::PointerPosition(), Vec2(100, 50));
    // The key goes down as "Right Shift" and up as "right shift", so case does not matter in
    // names. The click comes last and on another button, so its position wins and button 0 can be
    // seen released while button 1 is down.
    ASSERT_EQ(Run(R"(
        game.release_key("right shift")
        game.pointer_up(100, 50)
        game.click(7, 8, 1)
    )"), 0);
    Frame();
    EXPECT_FALSE(Input::GetKey(Key::RightShift));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1)) << "a click is a press in the next frame";
    EXPECT_EQ(Input::PointerPosition(), Vec2(7, 8));
    // The click's release is held back by one frame; arriving together with the press, it would
    // leave no frame in which the button reads as held.
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(1)) << "released in the frame after";
    EXPECT_FALSE(Input::GetMouseButtonDown(1));

    struct Case {
        const char* script;
        const char* error;
    };
    // Not a number and 1e300 are both refused as pixels, and the buttons are tried just outside
    // both ends of 0 to 2.
    const Case cases[] = {
        {R"(game.press_key("hyper"))", "no key named \"hyper\""},
        {R"(game.release_key(""))", "no key named \"\""},
        {R"(game.pointer_move(0/0, 1))", "is not a pixel"},
        {R"(game.click(1e300, 1))", "is not a pixel"},
        {R"(game.pointer_down(1, 1, 3))", "pointer button 3 is not 0, 1 or 2"},
        {R"(game.pointer_up(1, 1, -1))", "pointer button -1 is not 0, 1 or 2"},
        {R"(game.load_scene("Nowhere"))", "no scene named \"Nowhere\""},
        {R"(game.load_scene(42))", "no scene with build index 42"},
        {R"(game.load_scene(-1))", "no scene with build index -1"},
    };
    for (const Case& c : cases) {
        std::string error = Failure(c.script);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.script << "\n" << error;
    }
    // Three of the cases above asked for a scene that does not exist.
    EXPECT_EQ(Scene(), "BikeTest") << "a refused load loads nothing";
}

TEST_F(GameCallsTest, TheOverlayShowsTheLastFramesItemsAndScenesLoadByNameOrIndex) {
    OpenWheelScene();
    // Lua lists start at 1, so items[2] is the second title. At 1280 by 720 its x is 1280 / 3.2 =
    // 400 and its y is 720 / 7 = 102.86, cut to 102. Five more frames would add 15 items if the
    // recorder did not start afresh each frame.
    ASSERT_EQ(Run(R"(
        assert(#game.overlay() == 0, "nothing drawn yet")
        local w, h = game.screen()
        assert(w == 1280 and h == 720)
        game.load_scene(4)
        game.frames(3)
        assert(game.scene() == "BikeMenu")
        local items = game.overlay()
        assert(#items == 3, #items)
        assert(items[2].kind == "label" and items[2].text == "MOTOVRAK")
        assert(items[2].x == w / 3.2 and items[2].y == math.floor(h / 7))
        assert(items[2].w == 100 and items[2].h == 90 and items[2].font == 40)
        assert(items[2].color.r == 1 and items[2].color.a == 1)
        game.frames(5)
        assert(#game.overlay() == 3, "the last frame's, not all frames'")
        game.load_scene("User")
        game.frames(3)
        assert(game.scene() == "User")
        assert(#game.overlay() == 0)
    )"), 0);
    // The recorder leaves with the script.
    EXPECT_EQ(Overlay::Backend(), nullptr);
}

}  // namespace
}  // namespace stuntway::testing
