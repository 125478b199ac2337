// TestAllPluginsDemo: a panel of buttons that tries every ad, review and analytics service by
// hand. Handlers forward to the shared ads manager or analytics manager (without a liveness
// test), two talk to the placement network's banner directly. A completed rewarded video adds
// 100 to the saved test counter "totalcoins" and shows it (held at the largest int; a sum that
// could not be saved is not shown). `recentCalls` lists the ad and review calls and the
// analytics events made while the panel is up, the newest first.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "core/describe.h"
#include "platform/ui.h"
#include "services/ads_manager.h"

namespace stuntway {

class TestAllPluginsDemo : public Component {
    SW_COMPONENT(TestAllPluginsDemo)
public:
    static void Describe(Describer<TestAllPluginsDemo>& d);

    Handle<Text> totalCoins;
    Handle<Text> recentCalls;                     // the live list of calls, may be empty

    static constexpr std::size_t kRecentCalls = 10;

    void OnStart() override;
    void OnFrame() override;
    // The calls listed, the newest first.
    const std::deque<std::string>& RecentCalls() const { return mRecent; }

    void showBanner();
    void showPlacementBanner();
    void RequestPlacementBanner();
    void hideBanner();
    void destroyBanner();
    void requestInterstitial();
    void showInterstitialMainMenu();
    void showInterstitialExit();
    void showInterstitialStore();
    void showInterstitialCallback();
    void showCrossPromoInterstitial();
    void requestRewardedVideo();
    void showRewardedVideo();
    void InAppReview();
    // Sends the name of the pressed button's object as the event name.
    void EventsBtnClick(Handle<SceneObject> btn);
    void ShowCrossPromoiconsWithXButton();

private:
    void OnInterstitialState(std::string adState, std::string adTag);
    void OnRewardedState(std::string adState, std::string adTag);

    void Note(std::string line);

    InterstitialCallBack mInterstitialCallback;   // made on first use
    std::deque<std::string> mRecent;
    std::size_t mOpsSeen = 0, mEventsSeen = 0;    // entries of the services' records listed
};

}  // namespace stuntway
