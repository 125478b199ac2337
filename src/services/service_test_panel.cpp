#include "services/service_test_panel.h"

#include <algorithm>
#include <climits>

#include "core/log.h"
#include "platform/placement_ad_network.h"
#include "platform/settings_store.h"
#include "services/analytics_manager.h"

namespace stuntway {
namespace {
constexpr const char* kTotalCoinsKey = "totalcoins";
}

void TestAllPluginsDemo::Describe(Describer<TestAllPluginsDemo>& d) {
    using P = TestAllPluginsDemo;
    d.Field("totalCoins", &P::totalCoins)
        .Handler("showBanner", &P::showBanner)
        .Handler("showPlacementBanner", &P::showPlacementBanner)
        .Handler("RequestPlacementBanner", &P::RequestPlacementBanner)
        .Handler("hideBanner", &P::hideBanner)
        .Handler("destroyBanner", &P::destroyBanner)
        .Handler("requestInterstitial", &P::requestInterstitial)
        .Handler("showInterstitialMainMenu", &P::showInterstitialMainMenu)
        .Handler("showInterstitialExit", &P::showInterstitialExit)
        .Handler("showInterstitialStore", &P::showInterstitialStore)
        .Handler("showInterstitialCallback", &P::showInterstitialCallback)
        .Handler("showCrossPromoInterstitial", &P::showCrossPromoInterstitial)
        .Handler("requestRewardedVideo", &P::requestRewardedVideo)
        .Handler("showRewardedVideo", &P::showRewardedVideo)
        .Handler("InAppReview", &P::InAppReview)
        .Handler("EventsBtnClick", &P::EventsBtnClick)
        .Handler("ShowCrossPromoiconsWithXButton", &P::ShowCrossPromoiconsWithXButton);
}

void TestAllPluginsDemo::showBanner() { KarvoAdsManager::instance->showUnitBanner(); }

void TestAllPluginsDemo::showPlacementBanner() { PlacementAds::Network().BannerShow(); }

void TestAllPluginsDemo::RequestPlacementBanner() {
    KarvoAdsManager& ads = *KarvoAdsManager::instance;
    PlacementAds::Network().BannerSetPosition(ads._BannerAdPositionPlacement);
    PlacementAds::Network().BannerLoad(ads.placementId);
}

void TestAllPluginsDemo::hideBanner() { KarvoAdsManager::instance->hideBanner(); }
void TestAllPluginsDemo::destroyBanner() { KarvoAdsManager::instance->destroyBanner(); }
void TestAllPluginsDemo::requestInterstitial() { KarvoAdsManager::instance->RequestInterstitial(); }
void TestAllPluginsDemo::showInterstitialMainMenu() { KarvoAdsManager::instance->ShowInterstitial(); }
void TestAllPluginsDemo::showInterstitialExit() { KarvoAdsManager::instance->ShowInterstitial(); }
void TestAllPluginsDemo::showInterstitialStore() { KarvoAdsManager::instance->ShowInterstitial(); }

void TestAllPluginsDemo::showInterstitialCallback() {
    if (!mInterstitialCallback.IsSet())
        mInterstitialCallback = InterstitialCallBack::Bind(this, &TestAllPluginsDemo::OnInterstitialState);
    KarvoAdsManager::instance->ShowInterstitial(mInterstitialCallback);
}

void TestAllPluginsDemo::showCrossPromoInterstitial() {
    KarvoAdsManager::instance->showCrossPromoInterstitial(LumoCBLocation::MainMenu);
}

void TestAllPluginsDemo::requestRewardedVideo() { KarvoAdsManager::instance->RequestRewardedVideo(); }

void TestAllPluginsDemo::showRewardedVideo() {
    KarvoAdsManager::instance->ShowRewardedVideo(
        OnRewardedComplete::Bind(this, &TestAllPluginsDemo::OnRewardedState));
}

void TestAllPluginsDemo::InAppReview() { KarvoAdsManager::instance->CallForReview(); }

void TestAllPluginsDemo::EventsBtnClick(Handle<SceneObject> btn) {
    KarvoAnalyticsManager::instance->LogEvent(btn->Name());
}

void TestAllPluginsDemo::ShowCrossPromoiconsWithXButton() {}

void TestAllPluginsDemo::OnInterstitialState(std::string adState, std::string) {
    if (adState == "show") Log::Info("Ad-Show");
    else if (adState == "hide") Log::Info("Ad-Hide");
}

void TestAllPluginsDemo::OnRewardedState(std::string adState, std::string) {
    if (adState != "incentivized_result_complete") return;
    Log::Info("You got 100 coins reward");
    // Summed wide: a stored counter near the int limit stays at the limit instead of wrapping.
    const long long wide = static_cast<long long>(Settings::GetInt(kTotalCoinsKey)) + 100;
    const int sum = static_cast<int>(std::min<long long>(wide, INT_MAX));
    if (sum != wide) Log::Error("totalcoins is at its largest value and stays there");
    // What could not be saved is not shown as earned.
    if (!Settings::Store().WriteInt(kTotalCoinsKey, sum)) {
        Log::Error("totalcoins could not be saved; the 100 coins are not counted");
        return;
    }
    if (totalCoins) totalCoins->text = "Total Coins: " + std::to_string(sum);
}

}  // namespace stuntway
