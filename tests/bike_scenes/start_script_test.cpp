// The bike-choice menu: which demo scene a press loads by the name of the object it hits, the
// sway of camera and device, and its titles.
#include <gtest/gtest.h>

#include <cmath>

#include "bike/start_script.h"
#include "bike_scenes/bike_scene_fixture.h"
#include "platform/overlay.h"
#include "platform/physics3d.h"
#include "platform/render.h"

namespace stuntway::testing {
namespace {

class StartScriptTest : public BikeSceneTest {
protected:
    // A camera at the origin looking along +z at a box named `hitName` (none when empty), with
    // the menu on its own object.
    void BuildPick(const std::string& hitName) {
        build = [this, hitName] {
            SceneObject& cam = CreateObject("MenuCamera");
            cam.SetTag("MainCamera");
            cam.AddComponent<Camera>();
            if (!hitName.empty()) {
                SceneObject& box = CreateObject(hitName);
                box.Pose().SetPosition({0, 0, 8});
                box.AddComponent<BoxCollider>().size = {2, 2, 2};
            }
            menu = &CreateObject("Menu").AddComponent<startScript>();
        };
        Open();
        Frame();
    }
    void PressAt(Vec2 pixel) {
        Input::FeedPointerMove(pixel);
        Input::FeedPointerButton(0, true, pixel);
        Input::FeedPointerButton(0, false, pixel);
    }

    startScript* menu = nullptr;
};

TEST_F(StartScriptTest, APressOnABikeLoadsItsDemoSceneAndAnyOtherPressNothing) {
    struct Case {
        const char* hit;
        const char* scene;   // nullptr: the menu stays
    };
    const Case cases[] = {{"bikeSport", "BikeSport"},   {"bikeChop", "BikeChopper"},
                          {"bikeMotard", "BikeMotard"}, {"mobDevice", "BikeMobile"},
                          {"bikesport", nullptr},       {"Floor", nullptr},
                          {"", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit);
        BuildPick(c.hit);
        const Vec2 centre{Screen::Width() / 2.0f, Screen::Height() / 2.0f};
        // A press beside the box hits nothing.
        PressAt({5, 5});
        Frames(2);
        EXPECT_EQ(Scene(), "BikeTest");
        PressAt(centre);
        Frames(2);
        EXPECT_EQ(Scene(), c.scene ? c.scene : "BikeTest");
    }
}

TEST_F(StartScriptTest, TheSwayTurnsRoundBetweenOneAndFiveDegreesOfYaw) {
    struct Case {
        float yaw;          // world yaw before the frame
        float rate;         // camShift before
        float rateAfter;
    };
    const Case cases[] = {
        {3, 0.25f, -0.25f},       // inside the turn window
        {359.5f, -0.25f, -0.25f}, // between 359 and 1 the rate holds
        {359.5f, 0.25f, 0.25f},
        {0.5f, 0.25f, 0.25f},
        {180, -0.25f, 0.25f},     // anywhere else it turns forth again
    };
    SceneObject* cam = nullptr;
    SceneObject* device = nullptr;
    build = [&] {
        cam = &CreateObject("MenuCamera");
        cam->AddComponent<Camera>();
        device = &CreateObject("mobDevice");
        menu = &CreateObject("Menu").AddComponent<startScript>();
        menu->menuCam = cam;
        menu->mobileDevice = device;
    };
    Open();
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        cam->Pose().SetEulerAngles({0, c.yaw, 0});
        device->Pose().SetEulerAngles({0, c.yaw, 0});
        menu->camShift = c.rate;
        menu->devShift = c.rate * 42;
        Frame();
        EXPECT_FLOAT_EQ(menu->camShift, c.rateAfter);
        EXPECT_FLOAT_EQ(menu->devShift, c.rateAfter * 42) << "the device's rates are 10.5";
        // Turned by the rate before the frame, in degrees per second.
        float turned = WrapDegrees(cam->Pose().EulerAngles().y - c.yaw + 180) - 180;
        EXPECT_NEAR(turned, c.rate / 60, 1e-4f);
    }
    // Left alone it swings between 359 and 1 degrees for good.
    cam->Pose().SetEulerAngles({0, 0, 0});
    menu->camShift = 0.25f;
    float lowest = 0, highest = 0;
    for (int i = 0; i < 60 * 40; ++i) {
        Frame();
        float y = WrapDegrees(cam->Pose().EulerAngles().y + 180) - 180;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    EXPECT_NEAR(highest, 1, 0.01f);
    EXPECT_NEAR(lowest, -1, 0.01f);
}

TEST_F(StartScriptTest, TheTitlesScaleWithTheScreen) {
    RecordingOverlay rec;
    Overlay::Use(&rec);
    BuildPick("");
    struct Case {
        int w, h;
    };
    for (Case c : {Case{1280, 720}, Case{1000, 555}}) {
        Screen::SetSize(c.w, c.h);
        rec.Clear();
        Frame();
        ASSERT_EQ(rec.Items().size(), 3u);
        const OverlayItem* items = rec.Items().data();
        EXPECT_EQ(items[0].text, "Welcome to");
        EXPECT_FLOAT_EQ(items[0].rect.x, c.w / 2.5f);
        EXPECT_FLOAT_EQ(items[0].rect.y, std::trunc(c.h / 20.0f));
        EXPECT_EQ(items[1].text, "MOTOVRAK");
        EXPECT_FLOAT_EQ(items[1].rect.x, c.w / 3.2f);
        EXPECT_FLOAT_EQ(items[1].rect.y, std::trunc(c.h / 7.0f));
        EXPECT_EQ(items[2].text, "Choose your bike");
        EXPECT_FLOAT_EQ(items[2].rect.y, c.h / 1.1f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(items[i].style.fontSize, i < 2 ? 40 : 30);
            EXPECT_EQ(items[i].style.textColor, Color::White());
            EXPECT_EQ(items[i].rect.width, 100);
            EXPECT_EQ(items[i].rect.height, 90);
            EXPECT_FALSE(items[i].style.wordWrap) << "one line each";
        }
    }
    Overlay::Use(nullptr);
    Screen::SetSize(1280, 720);
}

}  // namespace
}  // namespace stuntway::testing
