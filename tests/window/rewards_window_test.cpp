// The reward scene in a real window at 1280 x 720, pictured (STUNTWAY_SHOTS_DIR keeps the
// pictures): the fortune wheel mid-spin and at rest through clicks on its own buttons (its stop
// brings an interstitial, closed as a player would), and the exchange panel.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>

#include "core/engine.h"
#include "rewards/coins_manager.h"
#include "rewards/fortune_wheel.h"
#include "window/window_fixture.h"

namespace stuntway {
namespace {

class RewardsWindowTest : public testing::WindowTest {
protected:
    void SetUp() override {
        RuntimeOptions o;
        o.seed = 5;
        o.startScene = "Rewards";
        WindowLoopOptions wo;
        wo.width = 1280;
        wo.height = 720;
        OpenWindow(o, wo);
    }
    void TearDown() override {
        Coins_manager::MiniGamesIndex = -1;
        WindowTest::TearDown();
    }
    Engine& GetEngine() { return runtime->GetEngine(); }
    void ExpectDrawn(const char* saveAs) {
        testing::VarietyShot s = CaptureFrame<testing::VarietyShot>(saveAs);
        std::size_t colours;
        double spread;
        s.Measure(colours, spread);
        EXPECT_GT(colours, 500u) << saveAs;
        EXPECT_GT(spread, 25) << saveAs;
    }
    // Mean colour of a box given in UI pixels (bottom-left origin).
    static std::array<double, 3> MeanColour(const testing::VarietyShot& s, const Rect& r) {
        std::array<double, 3> sum{};
        int n = 0;
        for (int y = int(r.y); y < int(r.y + r.height); ++y)
            for (int x = int(r.x); x < int(r.x + r.width); ++x, ++n)
                for (int c = 0; c < 3; ++c)
                    sum[c] += s.px[(static_cast<std::size_t>(s.h - 1 - y) * s.w + x) * 4 + c];
        for (double& v : sum) v /= std::max(n, 1);
        return sum;
    }
};

TEST_F(RewardsWindowTest, TheWheelSpinsComesToRestAndTheExchangePanelOpens) {
    Coins_manager::MiniGamesIndex = 5;
    ASSERT_TRUE(FramesUntil([&] { return GetEngine().ActiveSceneName() == "Rewards"; }, 20));
    FramesUntil([] { return false; }, 0.5);
    auto* wheel = dynamic_cast<FortuneWheelManager*>(
        GetEngine().FindComponentByClass("FortuneWheelManager"));
    ASSERT_TRUE(wheel);
    std::optional<Rect> disc = RectOf("Circle");
    ASSERT_TRUE(disc);
    // A ring of the disc, away from the hub and the labels' middle.
    Rect probe{disc->x + disc->width * 0.5f - 6, disc->y + disc->height * 0.82f, 12, 12};
    testing::VarietyShot idle = CaptureFrame<testing::VarietyShot>("rewards_idle.png");

    std::optional<Rect> spin = RectOf("TurnButton");
    ASSERT_TRUE(spin);
    ClickAt(*spin);
    ASSERT_TRUE(wheel->IsSpinning()) << "the click started a turn";
    FramesUntil([] { return false; }, 0.8);
    testing::VarietyShot moving = CaptureFrame<testing::VarietyShot>("rewards_wheel_spinning.png");
    ExpectDrawn("rewards_wheel_spinning_check.png");
    float turned = wheel->Circle->Pose().LocalEulerAngles().z;
    EXPECT_GT(std::fabs(std::remainder(turned, 360.0f)), 1.0f) << "the disc has turned";
    auto a = MeanColour(idle, probe), b = MeanColour(moving, probe);
    EXPECT_GT(std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]), 20)
        << "the painted disc turns with it";

    ASSERT_TRUE(FramesUntil([&] { return !wheel->IsSpinning(); }, 15)) << "the spin ends";
    // The first settled turn brings an interstitial; the player closes it.
    ASSERT_TRUE(FramesUntil([&] { return RectOf("AdCloseButton").has_value(); }, 5))
        << "the stop asked for an interstitial";
    FramesUntil([] { return false; }, 0.2);
    ClickAt(*RectOf("AdCloseButton"));
    ASSERT_TRUE(FramesUntil([&] { return !RectOf("AdCloseButton"); }, 5)) << "the ad closed";
    // The ads manager's loading panel stays up for a second of real time.
    FramesUntil([] { return false; }, 1.4);
    ExpectDrawn("rewards_wheel_at_rest.png");
    EXPECT_EQ(wheel->SpinCount, 1);
    float rest = wheel->Circle->Pose().LocalEulerAngles().z;
    EXPECT_NEAR(std::fmod(rest + 0.5f, 30.0f), 0.5f, 0.6f) << "at rest on a sector, " << rest;

    std::optional<Rect> exchange = RectOf("ExchangeButton");
    ASSERT_TRUE(exchange);
    ClickAt(*exchange);
    SceneObject* panel = GetEngine().FindByName("ExchangePanel");
    ASSERT_TRUE(panel && panel->ActiveSelf()) << "the exchange panel opened";
    FramesUntil([] { return false; }, 0.3);
    ExpectDrawn("rewards_exchange.png");
    std::optional<Rect> go = RectOf("ExchangeCoinsButton");
    ASSERT_TRUE(go);
    int coins = Coins_manager::instance->coins;
    ClickAt(*go);
    EXPECT_EQ(Coins_manager::instance->coins, coins) << "no diamonds or gems: nothing paid";
    ExpectDrawn("rewards_exchanged.png");
}

}  // namespace
}  // namespace stuntway
