// The bike menu and a ride on each bike in a real window, each pictured (STUNTWAY_SHOTS_DIR
// keeps the pictures): a click on the sport bike on show through the window's own events loads
// its scene, and the throttle key takes each bike down its run.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>

#include "bike/bike_controller.h"
#include "core/engine.h"
#include "platform/input.h"
#include "platform/physics3d.h"
#include "platform/render.h"
#include "window/window_fixture.h"

namespace stuntway {
namespace {

using BikeShot = testing::VarietyShot;

class BikeWindowTest : public testing::WindowTest {
protected:
    void SetUp() override {
        RuntimeOptions o;
        o.seed = 11;
        o.startScene = "BikeMenu";
        WindowLoopOptions wo;
        wo.width = 1280;
        wo.height = 720;
        OpenWindow(o, wo);
    }
    void TearDown() override {
        Input::Reset();
        WindowTest::TearDown();
    }
    Engine& GetEngine() { return runtime->GetEngine(); }
    bool WaitForScene(const char* scene) {
        return FramesUntil([&] { return GetEngine().ActiveSceneName() == scene; }, 20);
    }
    void ExpectDrawn(const char* saveAs) {
        BikeShot s = CaptureFrame<BikeShot>(saveAs);
        std::size_t colours;
        double spread;
        s.Measure(colours, spread);
        EXPECT_GT(colours, 200u) << saveAs;
        EXPECT_GT(spread, 15) << saveAs;
    }
    // A pixel (bottom-left origin) whose camera ray hits the object named `name`.
    std::optional<Vec2> PixelOn(const char* name) {
        Camera* cam = Camera::Main();
        if (!cam) return std::nullopt;
        for (int y = 40; y < Screen::Height(); y += 20)
            for (int x = 20; x < Screen::Width(); x += 20) {
                Ray ray = cam->ScreenPointToRay({float(x), float(y)});
                RaycastHit hit;
                if (Physics::Raycast(ray.origin, ray.direction, 100, &hit) && hit.object &&
                    hit.object->Name() == name)
                    return Vec2{float(x), float(y)};
            }
        return std::nullopt;
    }
    // Holds the throttle until the bike is `metres` down the road (or 15 s of wall time pass),
    // then pictures it.
    void Ride(const char* saveAs, float metres) {
        auto* bike =
            dynamic_cast<BikeController*>(GetEngine().FindComponentByClass("BikeController"));
        ASSERT_TRUE(bike);
        SceneObject& o = bike->Object();
        float startZ = o.Pose().Position().z;
        Input::FeedKey(Key::W, true);
        EXPECT_TRUE(FramesUntil([&] { return o.Pose().Position().z > startZ + metres; }, 15))
            << saveAs << ": the bike rode off";
        EXPECT_GT(bike->bikeSpeed, 10) << saveAs;
        EXPECT_FALSE(bike->crashed) << saveAs;
        ExpectDrawn(saveAs);
        Input::FeedKey(Key::W, false);
    }
};

TEST_F(BikeWindowTest, TheMenuAndARideOnEachBikeAreDrawn) {
    ASSERT_TRUE(WaitForScene("BikeMenu"));
    FramesUntil([] { return false; }, 0.5);
    ExpectDrawn("bike_menu.png");

    std::optional<Vec2> sport = PixelOn("bikeSport");
    ASSERT_TRUE(sport) << "the sport bike on show is on screen";
    ClickAt(Rect{sport->x - 1, sport->y - 1, 2, 2});
    ASSERT_TRUE(WaitForScene("BikeSport"));
    Ride("bike_ride_sport.png", 14);

    for (auto [index, scene, shot] : {std::tuple{7, "BikeChopper", "bike_ride_chopper.png"},
                                      std::tuple{8, "BikeMotard", "bike_ride_motard.png"},
                                      std::tuple{9, "BikeMobile", "bike_ride_mobile.png"}}) {
        GetEngine().LoadScene(index);
        ASSERT_TRUE(WaitForScene(scene));
        FramesUntil([] { return false; }, 1.0);   // the bike settles on its wheels
        Ride(shot, 14);
    }
}

}  // namespace
}  // namespace stuntway
