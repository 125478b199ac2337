// The gameplay scene in a real window: the showroom, driving on the first mega ramps level, the
// revive offer and the completion panel, each pictured (STUNTWAY_SHOTS_DIR keeps the pictures).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/window_loop.h"
#include "backends/sdl_gl/gl_renderer.h"
#include "core/time.h"
#include "game_flow/completion.h"
#include "game_flow/failure.h"
#include "game_flow/gameplay_controller.h"
#include "vehicles/driving_controls.h"
#include "window/window_fixture.h"

namespace stuntway {
namespace {

using Shot = testing::VarietyShot;

class GameplayWindowTest : public testing::WindowTest {
protected:
    void SetUp() override {
        // No interstitial or review over the panels being pictured.
        OpenFirstLevel(11, "interstitial=none,review_request=error");
    }
    void TearDown() override {
        DrivingControls::scripted = {};
        WindowTest::TearDown();
    }
    Engine& GetEngine() { return runtime->GetEngine(); }
    // Frames until `seconds` of wall time have passed.
    void Run(double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) ASSERT_TRUE(loop->Frame());
    }
    Shot Capture(const char* saveAs) { return CaptureFrame<Shot>(saveAs); }
};

TEST_F(GameplayWindowTest, ShowroomDrivingReviveAndCompletionAreDrawn) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (GetEngine().ActiveSceneName() != "PlayMenu" && std::chrono::steady_clock::now() < until)
        ASSERT_TRUE(loop->Frame());
    ASSERT_EQ(GetEngine().ActiveSceneName(), "PlayMenu");
    Run(0.5);
    ASSERT_TRUE(Visible("CarSelectionPanel"));
    Shot showroom = Capture("gameplay_showroom.png");
    ExpectDrawn(showroom);

    ASSERT_TRUE(GCPlayUI::inst);
    GCPlayUI::inst->ModleSelctionBtn();
    DrivingControls::scripted.throttle = 1;
    SceneObject& car = *GCPlayUI::inst->CarModle[0];
    // Drive until the car is well down the road: on a busy machine that takes longer.
    auto driveUntil = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (car.Pose().Position().x < 12 && std::chrono::steady_clock::now() < driveUntil)
        ASSERT_TRUE(loop->Frame());
    ASSERT_TRUE(Visible("RcPanel"));
    EXPECT_GE(car.Pose().Position().x, 12) << "the car drove off along the road";
    Shot driving = Capture("gameplay_driving.png");
    ExpectDrawn(driving);

    DrivingControls::scripted = {};
    ASSERT_TRUE(GCFailScript::inst);
    ColliderHit hit;
    hit.tag = "Player";
    GetEngine().SendNotice(GCFailScript::inst->Object(), ContactNotice::TriggerEnter, hit);
    Run(1.5);
    ASSERT_TRUE(Visible("revivePanel"));
    Shot revive = Capture("gameplay_revive.png");
    ExpectDrawn(revive);
    GCFailScript::inst->RewardedVideoComplete();
    EXPECT_TRUE(Visible("RcPanel"));

    ASSERT_TRUE(GCParkingbarScrip::inst);
    GCParkingbarScrip::inst->completecond();
    // The 5 s wait and the count-ups run on game time: hurry them.
    Time::SetTimeScale(8);
    auto done = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Visible("CompletePanel") && std::chrono::steady_clock::now() < done) ASSERT_TRUE(loop->Frame());
    Time::SetTimeScale(1);
    ASSERT_TRUE(Visible("CompletePanel"));
    Run(3);   // the unfilled interstitial's loading cover goes away
    Shot complete = Capture("gameplay_completion.png");
    ExpectDrawn(complete);
}

}  // namespace
}  // namespace stuntway
