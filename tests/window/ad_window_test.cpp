// Ads in the real window: the banner strip over the menu, and full-screen interstitial and
// rewarded panels with their countdown and close button, under which the game gets no frames.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/window_loop.h"
#include "window/window_fixture.h"
#include "backends/sdl_gl/gl_renderer.h"
#include "backends/sim/sim_services.h"
#include "core/time.h"
#include "platform/screen_cover.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "services/ads_manager.h"

namespace stuntway {
namespace {

using Shot = testing::MeanShot;

class AdWindowTest : public testing::WindowTest {
protected:
    void SetUp() override {
        RuntimeOptions o;
        o.seed = 7;
        OpenWindow(o);
    }
    sim::SimServices& Sim() { return runtime->Services(); }
    void FramesFor(double seconds) {
        FramesUntil([] { return false; }, seconds);
    }
    Shot Capture(const char* saveAs) { return CaptureFrame<Shot>(saveAs); }
    std::string TextOf(const char* name) {
        SceneObject* o = runtime->GetEngine().FindByName(name, true);
        Text* t = o ? o->GetComponentInChildren<Text>(true) : nullptr;
        return t ? t->text : "";
    }
    void ClickClose() {
        auto r = RectOf("AdCloseButton");
        ASSERT_TRUE(r) << "the cover has no close button on screen";
        ClickAt(*r);
    }
    int Count(const std::vector<std::string>& list, const std::string& item) {
        int n = 0;
        for (const auto& e : list) n += e == item;
        return n;
    }

};

TEST_F(AdWindowTest, BannerStripAndFullScreenAdsPauseTheGameUntilClosed) {
    ASSERT_TRUE(FramesUntil([&] { return runtime->GetEngine().ActiveSceneName() == "User"; }, 20));
    // The menu asked for the banners: the placement banner strip at the top centre.
    ASSERT_TRUE(FramesUntil([&] { return Sim().Screen().BannerVisible(sim::BannerSlot::Placement); }, 10));
    ASSERT_TRUE(FramesUntil([&] { return Sim().Unit().LoadedCount("interstitial") > 0; }, 10));
    Shot menu = Capture("ad_banner.png");
    auto strip = RectOf("PlacementBanner");
    ASSERT_TRUE(strip);
    EXPECT_GT(strip->y + strip->height, Screen::Height() - 2.0f) << "the strip sits at the top";
    EXPECT_NEAR(strip->x + strip->width / 2, Screen::Width() / 2.0f, 2.0f);
    EXPECT_EQ(TextOf("BannerText").empty(), false);

    // Interstitial: a full-screen panel with a countdown and a close button; no game frames.
    KarvoAdsManager::instance->ShowInterstitial();
    ASSERT_TRUE(ScreenCover::Up());
    ASSERT_TRUE(loop->Frame());
    std::uint64_t frames = Time::FrameCount();
    const std::string first = TextOf("AdCountdown");
    EXPECT_TRUE(first == "Ad ends in 5 s" || first == "Ad ends in 4 s") << first;
    // The countdown runs in the window while the game stands still.
    EXPECT_TRUE(FramesUntil([&] { return TextOf("AdCountdown") == "Ad ends in 3 s"; }, 10));
    EXPECT_EQ(Time::FrameCount(), frames) << "the game ran frames under the ad";
    Shot ad = Capture("ad_interstitial.png");
    auto cover = RectOf("AdCover");
    ASSERT_TRUE(cover);
    EXPECT_NEAR(cover->width, Screen::Width(), 1);
    EXPECT_NEAR(cover->height, Screen::Height(), 1);
    // The menu's bright picture is gone under the dark panel.
    Rect middle{Screen::Width() * 0.1f, Screen::Height() * 0.05f, Screen::Width() * 0.3f, Screen::Height() * 0.2f};
    EXPECT_LT(ad.Mean(middle), 40);
    EXPECT_GT(menu.Mean(middle), ad.Mean(middle) + 20);
    EXPECT_EQ(Sim().EventNames().back(), "OnApplicationPause");
    ClickClose();
    EXPECT_FALSE(ScreenCover::Up());
    EXPECT_EQ(Sim().EventNames().back(), "OnApplicationResume");
    ASSERT_TRUE(loop->Frame());
    EXPECT_GT(Time::FrameCount(), frames);

    // Rewarded: closing it before the countdown ends is a skip; watching to the end pays.
    Sim().Set("rewarded_duration", "4");
    ASSERT_TRUE(FramesUntil([&] { return KarvoAdsManager::instance->isUnitRewardedAvailable(); }, 10));
    int paid = 0;
    auto callback = OnRewardedComplete::Free([&](std::string, std::string) { ++paid; }, "window test");
    KarvoAdsManager::instance->ShowRewardedVideo(callback);
    ASSERT_TRUE(loop->Frame());
    EXPECT_TRUE(TextOf("AdCountdown").starts_with("Reward in ")) << TextOf("AdCountdown");
    EXPECT_EQ(TextOf("AdCloseButton"), "SKIP");
    Capture("ad_rewarded.png");
    ClickClose();
    EXPECT_FALSE(ScreenCover::Up());
    EXPECT_EQ(paid, 0);

    Sim().Set("rewarded_duration", "1");
    ASSERT_TRUE(FramesUntil([&] { return KarvoAdsManager::instance->isUnitRewardedAvailable(); }, 10));
    KarvoAdsManager::instance->ShowRewardedVideo(callback);
    ASSERT_TRUE(FramesUntil([&] { return paid == 1; }, 10));
    EXPECT_TRUE(ScreenCover::Up()) << "the reward comes before the player closes the ad";
    Capture("ad_rewarded_earned.png");
    EXPECT_EQ(TextOf("AdCountdown"), "Reward earned");
    ClickClose();
    EXPECT_FALSE(ScreenCover::Up());
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(Count(Sim().EventNames(), "OnApplicationPause"), 3);
    EXPECT_EQ(Count(Sim().EventNames(), "OnApplicationResume"), 3);
}

}  // namespace
}  // namespace stuntway
