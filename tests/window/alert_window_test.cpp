// The native alert in the real window: a panel drawn over the menu while the game keeps its
// frames, closed by its OK button.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>

#include "backends/sim/sim_services.h"
#include "core/time.h"
#include "platform/ui_layout.h"
#include "services/native_alert.h"
#include "window/window_fixture.h"

namespace stuntway {
namespace {

using Shot = testing::MeanShot;

class AlertWindowTest : public testing::WindowTest {
protected:
    void SetUp() override {
        RuntimeOptions o;
        o.seed = 7;
        OpenWindow(o);
    }
};

TEST_F(AlertWindowTest, TheAlertIsDrawnOverTheRunningMenuAndItsOkButtonClosesIt) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (runtime->GetEngine().ActiveSceneName() != "User") {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the menu did not come up";
        ASSERT_TRUE(loop->Frame());
    }
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(loop->Frame());
    Shot menu = CaptureFrame<Shot>("alert_before.png");

    LumoNativeAlertAndroid::showAlertBox("Reward Not Available");
    // Nothing waits for the player: every window frame is a game frame, and none is slow.
    const std::uint64_t frames = Time::FrameCount();
    for (int i = 0; i < 20; ++i) {
        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(loop->Frame());
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        ASSERT_LT(took.count(), 2.0);
    }
    EXPECT_EQ(Time::FrameCount(), frames + 20);
    ASSERT_EQ(runtime->Services().AlertsOpen(), 1);

    Shot alert = CaptureFrame<Shot>("alert_panel.png");
    auto box = RectOf("NativeAlertBox");
    auto ok = RectOf("NativeAlertOK");
    ASSERT_TRUE(box && ok);
    EXPECT_NEAR(box->x + box->width / 2, Screen::Width() / 2.0f, 2.0f);
    // The dark box is on screen between the title and the OK button.
    Rect inside{box->x + 20, ok->y + ok->height + 10, box->width - 40, 30};
    EXPECT_LT(alert.Mean(inside), 45);
    EXPECT_GT(std::abs(menu.Mean(*box) - alert.Mean(*box)), 10);

    ClickAt(*ok);
    EXPECT_EQ(runtime->Services().AlertsOpen(), 0);
    ASSERT_TRUE(loop->Frame());
    Shot after = CaptureFrame<Shot>("alert_after.png");
    EXPECT_NEAR(after.Mean(*box), menu.Mean(*box), 12) << "the panel is still drawn";
}

}  // namespace
}  // namespace stuntway
