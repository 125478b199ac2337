// The native alert through the Android bridge, the store-page shortcut, the keeper and the
// service test panel.
#include "services_fixture.h"

#include "platform/audio.h"
#include "platform/settings_store.h"
#include "services/native_alert.h"
#include "services/service_test_panel.h"

namespace stuntway::testing {
namespace {

TEST_F(ServicesTest, EachAlertMakesAFreshPluginObject) {
    LumoNativeAlertAndroid::showAlertBox("first");
    auto first = LumoNativeAlertAndroid::lumoPopup.Ref();
    LumoNativeAlert::showAlertBox("second");
    auto second = LumoNativeAlertAndroid::lumoPopup.Ref();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->ClassName(), "com.lumo.ardel.lumonativepopup.LumoNativePopup");
    EXPECT_EQ(Sim().Bridge().PopupsCreated(), 2);
    EXPECT_EQ(Sim().Alerts(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Logged("native alert: second"), 1);
}

TEST_F(ServicesTest, BridgeFailuresShowNothingAndLogOnce) {
    AndroidObject missing("com.example.Missing");
    EXPECT_TRUE(missing.IsNull());
    missing.Call("showAlertBox", {std::string("x")});   // a null object: nothing happens
    AndroidObject popup("com.lumo.ardel.lumonativepopup.LumoNativePopup");
    popup.Call("showAlertBox", {std::string("no context")});
    EXPECT_TRUE(Sim().Alerts().empty());
    EXPECT_EQ(Logged("AndroidBridge: ClassNotFoundException: com.example.Missing"), 1);
}

TEST_F(ServicesTest, RateUsOpensTheStorePageOfThePackage) {
    LumoNativeRateUs::openNativeRateUs();
    ASSERT_EQ(rt->AppRecord().OpenedUrls().size(), 1u);
    EXPECT_EQ(rt->AppRecord().OpenedUrls()[0], "market://details?id=com.stuntway.game");
}

TEST_F(ServicesTest, KeeperSurvivesSceneLoadsWithItsChildren) {
    extraObjects = [] {
        SceneObject& keeper = CreateObject("Keeper");
        keeper.AddComponent<KarvoAllPluginsDonotDestroy>();
        keeper.AddChild("Popup").AddComponent<LumoNativePopup_Example>();
    };
    Boot();
    rt->GetEngine().LoadScene(kEmptyScene);
    Frames(1);
    ASSERT_TRUE(rt->GetEngine().FindByName("Popup"));
    rt->GetEngine().FindByName("Popup")->GetComponent<LumoNativePopup_Example>()->showPopup();
    ASSERT_EQ(Sim().Alerts().size(), 1u);
    EXPECT_EQ(Sim().Alerts().back(), LumoNativePopup_Example::kTestMessage);
}

class TestPanel : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        extraObjects = [this] {
            SceneObject& o = CreateObject("Panel");
            auto& p = o.AddComponent<TestAllPluginsDemo>();
            p.totalCoins = &o.AddChild("totalCoins").AddComponent<Text>();
            panel = &p;
        };
    }
    Handle<TestAllPluginsDemo> panel;
};

TEST_F(TestPanel, EarnedVideosAddAHundredEachAndSkippedOrMissingOnesNothing) {
    Settings::SetInt("totalcoins", 40);
    Boot();
    panel->showRewardedVideo();
    Frames(2);
    EXPECT_EQ(Settings::GetInt("totalcoins"), 140);
    EXPECT_EQ(panel->totalCoins->text, "Total Coins: 140");
    EXPECT_EQ(Logged("You got 100 coins reward"), 1);
    Knob("rewarded", "skip");
    panel->showRewardedVideo();   // the placement network's video, skipped
    Frames(2);
    Knob("rewarded", "none");
    panel->showRewardedVideo();
    Frames(2);
    EXPECT_EQ(Settings::GetInt("totalcoins"), 140);
    ASSERT_EQ(Sim().Alerts().size(), 1u);
    EXPECT_EQ(Sim().Alerts().back(), "Reward Not Available");
}

// A store whose writes all fail, as a full disk would.
class UnwritableStore : public MemorySettingsStore {
public:
    bool WriteInt(std::string_view, int) override { return false; }
};

TEST_F(TestPanel, TheCounterStopsAtTheLargestIntAndASumNotSavedIsNotShown) {
    Settings::SetInt("totalcoins", 2147483647 - 50);
    Boot();
    panel->showRewardedVideo();
    Frames(2);
    EXPECT_EQ(Settings::GetInt("totalcoins"), 2147483647);
    EXPECT_EQ(panel->totalCoins->text, "Total Coins: 2147483647");
    panel->showRewardedVideo();
    Frames(2);
    EXPECT_EQ(Settings::GetInt("totalcoins"), 2147483647);
    EXPECT_EQ(Logged("totalcoins is at its largest value and stays there"), 2);

    UnwritableStore full;
    full.MemorySettingsStore::WriteInt("totalcoins", 40);
    Settings::Use(&full);
    panel->showRewardedVideo();
    Frames(2);
    Settings::Use(nullptr);
    EXPECT_EQ(Logged("You got 100 coins reward"), 3);
    EXPECT_EQ(panel->totalCoins->text, "Total Coins: 2147483647");   // not "140"
    EXPECT_EQ(Logged("totalcoins could not be saved; the 100 coins are not counted"), 1);
}

TEST_F(TestPanel, InterstitialCallbackLogsOnlyAtTheEntryPointsAndEventsUseTheButtonName) {
    Boot();
    panel->showInterstitialCallback();
    panel->showInterstitialCallback();   // the same callback again
    Frames(2);
    EXPECT_EQ(Ops("unit.interstitial.show"), 0);
    EXPECT_EQ(Logged("Ad-Show"), 0);
    Ads().OnInterstitialShownEvent("id");
    Ads().OnInterstitialDismissedEvent("id");
    EXPECT_EQ(Logged("Ad-Show"), 1);
    EXPECT_EQ(Logged("Ad-Hide"), 1);
    SceneObject& button = CreateObject("level-3 button");
    panel->EventsBtnClick(&button);
    EXPECT_EQ(Sim().EventNames().back(), "level-3 button");
    panel->InAppReview();
    Frames(2);
    EXPECT_EQ(Sim().ReviewSim().PromptsShown(), 1);
}

TEST_F(TestPanel, InterstitialCallbackOfAnUnloadedPanelIsDroppedAtTheEntryPoints) {
    Boot();
    panel->showInterstitialCallback();
    rt->GetEngine().LoadScene(kEmptyScene);
    Frames(1);
    ASSERT_FALSE(panel.Exists());
    Ads().OnInterstitialShownEvent("id");
    EXPECT_EQ(Logged("Ad-Show"), 0);
    EXPECT_EQ(Logged("OnInterstitialShownEvent: callback of TestAllPluginsDemo dropped, its owner "
                     "no longer exists"),
              1);
    EXPECT_TRUE(Audio::Paused());   // the manager's own step still happens
    Ads().OnInterstitialDismissedEvent("id");
    EXPECT_FALSE(Audio::Paused());
}

TEST_F(TestPanel, BannerButtonsReachBothNetworks) {
    Boot();
    panel->showBanner();
    EXPECT_TRUE(Sim().Screen().BannerVisible(sim::BannerSlot::Unit));
    panel->RequestPlacementBanner();
    panel->showPlacementBanner();
    EXPECT_TRUE(Sim().Screen().BannerVisible(sim::BannerSlot::Placement));
    panel->hideBanner();
    EXPECT_FALSE(Sim().Screen().BannerVisible(sim::BannerSlot::Unit));
    EXPECT_FALSE(Sim().Screen().BannerVisible(sim::BannerSlot::Placement));
    panel->destroyBanner();
    panel->showBanner();
    EXPECT_FALSE(Sim().Screen().BannerVisible(sim::BannerSlot::Unit));
}

}  // namespace
}  // namespace stuntway::testing
