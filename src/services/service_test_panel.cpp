/*
 * Drives the ad, review and analytics services from button handlers and shows what they did. The
 * handlers do not write to the list themselves: OnFrame polls the records kept by ServiceControls,
 * passes new entries through Note into mRecent and rewrites the text. mOpsSeen and mEventsSeen
 * mark how far each record has been read, starting from the position OnStart found. Ad results
 * come back through OnInterstitialState and OnRewardedState, which are bound to this panel.
 */
#include "services/service_test_panel.h"

#include <algorithm>
#include <climits>

#include "core/log.h"
#include "platform/placement_ad_network.h"
#include "platform/service_controls.h"
#include "platform/settings_store.h"
#include "services/analytics_manager.h"

namespace stuntway {
namespace {
constexpr const char* kTotalCoinsKey = "totalcoins";
}

void TestAllPluginsDemo::Describe(Describer<TestAllPluginsDemo>& d) {
    using P = TestAllPluginsDemo;
    d.Field("totalCoins", &P::totalCoins)
        .Field("recentCalls", &P::recentCalls)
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

void TestAllPluginsDemo::OnStart() {
    // Only what is tried here is listed: the calls of earlier scenes are skipped.
    if (ServiceControls* c = ServiceControls::Installed()) {
        mOpsSeen = c->Operations().size();
        mEventsSeen = c->EventNames().size();
    }
    // One line of text plus 9 line breaks makes 10 lines, the same height that OnFrame keeps
    // later.
    if (recentCalls) recentCalls->text = "no calls yet" + std::string(kRecentCalls - 1, '\n');
}

// Lines are added one at a time, so dropping a single entry from the back is enough to hold
// mRecent at kRecentCalls.
void TestAllPluginsDemo::Note(std::string line) {
    mRecent.push_front(std::move(line));
    if (mRecent.size() > kRecentCalls) mRecent.pop_back();
}

void TestAllPluginsDemo::OnFrame() {
    ServiceControls* c = ServiceControls::Installed();
    if (!c) return;
    const auto& ops = c->Operations();
    std::vector<std::string> events = c->EventNames();
    // A record that was started over holds fewer entries than were seen: list from its start.
    if (ops.size() < mOpsSeen) mOpsSeen = 0;
    // The two resets also keep the unsigned subtractions below from wrapping, since each size is
    // then at least its seen count.
    if (events.size() < mEventsSeen) mEventsSeen = 0;
    bool changed = false;
    // More than a screenful at once shows only its newest.
    if (ops.size() - mOpsSeen > kRecentCalls) mOpsSeen = ops.size() - kRecentCalls;
    // With 25 entries and 3 seen, 22 are new, so the count jumps to 15 and entries 15 to 24 are
    // listed.
    if (events.size() - mEventsSeen > kRecentCalls) mEventsSeen = events.size() - kRecentCalls;
    // Ad calls are noted before events, so within one frame the events end up above the ad calls,
    // whatever order they were made in.
    for (; mOpsSeen < ops.size(); ++mOpsSeen, changed = true) Note("ad  " + ops[mOpsSeen]);
    for (; mEventsSeen < events.size(); ++mEventsSeen, changed = true)
        Note("event  " + events[mEventsSeen]);
    // mRecent is already up to date at this point, so RecentCalls() works without a text box too.
    if (!changed || !recentCalls) return;
    // Always a full list of lines, so that the newest stays at the top of the box.
    std::string text;
    // Missing entries become blank lines: with 2 calls noted, the text still has 10 lines and 9
    // line breaks.
    for (std::size_t k = 0; k < kRecentCalls; ++k)
        text += (k ? "\n" : "") + (k < mRecent.size() ? mRecent[k] : std::string());
    recentCalls->text = text;
}

void TestAllPluginsDemo::showBanner() { KarvoAdsManager::instance->showUnitBanner(); }

void TestAllPluginsDemo::showPlacementBanner() { PlacementAds::Network().BannerShow(); }

void TestAllPluginsDemo::RequestPlacementBanner() {
    // Position and placement id both come from the ads manager's settings, and the position is set
    // before the load is requested.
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
    // Bound on the first press and passed again on later ones, whereas showRewardedVideo binds a
    // new callback for each request.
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
    // Any other state ends here without a reward, so this text must match the state passed to the
    // callback exactly.
    if (adState != "incentivized_result_complete") return;
    Log::Info("You got 100 coins reward");
    // Summed wide: a stored counter near the int limit stays at the limit instead of wrapping.
    const long long wide = static_cast<long long>(Settings::GetInt(kTotalCoinsKey)) + 100;
    // A stored 2147483600 plus 100 is 2147483700, which min cuts to 2147483647; sum then differs
    // from wide, and that triggers the error line below.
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
