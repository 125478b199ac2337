// KarvoAdsManager: the one service object through which the game shows ads, over two networks
// side by side (the unit network and the placement network), and the host of the in-app review
// prompt. Its shared `instance` is never empty: until a manager is created in a scene it is a
// detached placeholder (attached to no object, never initialised), which fails the liveness test
// `if (instance)`; when the live manager is destroyed it goes back to the placeholder.
//
// Start-up (creation step): become `instance`, survive scene loads, set `isFromCreation`, then
// AdsInitialization: placement network, its listener, unit network (banner view, placement
// banner, unit banner load, interstitial object), first interstitial load, first rewarded ad.
// On first activation: the review handle and the first review-information request.
//
// The set-up guard `checkAndLogError` refuses on the placeholder with one error line per test;
// interstitial and rewarded operations use it, banner operations do not.
// Stored callbacks are Callback<>s: one whose owner is gone is dropped with an error line.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/describe.h"
#include "platform/placement_ad_network.h"
#include "platform/review_service.h"
#include "platform/unit_ad_network.h"

namespace stuntway {

// (ad state, ad tag). Rewarded: ("incentivized_result_complete", "Lumo_rewardedReceiveReward").
using OnRewardedComplete = Callback<std::string, std::string>;
// ("show", "Lumo_interstitialshown") and ("hide", "Lumo_interstitialdismissed").
using InterstitialCallBack = Callback<std::string, std::string>;

// The screen a cross-promotion interstitial would belong to; accepted and otherwise unused.
enum class LumoCBLocation {
    None = -1, MainMenu = 0, SelectionScene = 1, FinalScene = 2, OnSuccess = 3, OnFailure = 4,
    OnPause = 5, StoreScene = 6, Gameplay = 7, MidScene1 = 8, MidScene2 = 9, MidScene3 = 10,
    AppExit = 11, LoadingScene1 = 12, LoadingScene2 = 13, onReward = 14,
};

class KarvoAdsManager : public Component, public PlacementListener {
    SW_COMPONENT(KarvoAdsManager)
public:
    static void Describe(Describer<KarvoAdsManager>& d);

    static Handle<KarvoAdsManager> instance;
    // The detached placeholder that `instance` holds before any manager exists.
    static KarvoAdsManager& Placeholder();

    // ---- configuration (scene values; test mode overwrites the four Android identifiers)
    std::string AppIdAndroid;
    std::string BannerIDAndroid;
    std::string InterstitialIDAndroid;
    std::string RewardedIDAndroid;
    std::string REWARDED_ID_ANDROID;   // the placement network's game identifier
    std::string AppIdIOS, BannerIDIOS, InterstitialIDIOS, RewardedIDIOS, REWARDED_ID_IOS;
    AdPosition _BannerAdPosition = AdPosition::Bottom;
    bool TestMode = false;
    Handle<SceneObject> _loadingpanel;
    std::string placementId = "bannerPlacement";
    BannerPosition _BannerAdPositionPlacement = BannerPosition::BottomCenter;

    // ---- run-time state
    bool isFromCreation = false;
    std::unique_ptr<UnitBannerView> bannerView;
    std::unique_ptr<UnitInterstitialAd> interstitialAd;
    std::unique_ptr<UnitRewardedAd> rewardedAd;
    std::string RewardPlacement = "rewardedVideo";
    OnRewardedComplete tmpOnRewardedComplete;
    InterstitialCallBack tmpOnInterstitialCallBack;
    std::unique_ptr<ReviewManager> _reviewManager;
    std::optional<ReviewInfo> _playReviewInfo;

    // Class-wide list of interstitial callbacks; the manager never calls it. Adding returns a
    // token that removes the entry again.
    struct InterstitialListEntry {
        int token;
        InterstitialCallBack callback;
    };
    static std::vector<InterstitialListEntry> onInterstitialCallback;
    static int AddOnInterstitialCallback(InterstitialCallBack callback);
    static void RemoveOnInterstitialCallback(int token);

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    // ---- start-up and the guard
    void AdsInitialization();
    void initializeUnitNetwork();
    // True once the creation step ran; otherwise one error line and false.
    bool checkAndLogError();
    void GetAppidFromServer();

    // ---- banners
    void RequestUnitBanner();
    void showUnitBanner();
    void RequestPlacementBanner();
    void ShowPlacementBanner();
    // The placement banner if it is loaded (once that network is up), else the unit banner.
    void showBanners();
    void hideBanner();
    void destroyBanner();
    Sequence waitforLoad();              // loading panel up for 1 s of real time
    Sequence ShowBannerWhenInitialized();

    // ---- interstitials
    void RequestInterstitial();
    Sequence RequestInterstitialCR();   // 1 s of game time, then RequestInterstitial
    void ShowInterstitial();
    // Stores the callback only; shows nothing.
    void ShowInterstitial(InterstitialCallBack onInterstitialCallback);
    void showCrossPromoInterstitial(LumoCBLocation lumoCBLocation);
    void OnInterstitialShownEvent(std::string adUnitId);
    void OnInterstitialDismissedEvent(std::string adUnitId);
    void OnInterstitialFailedEvent(std::string adUnitId, std::string error);
    void OnSdkInitializedEvent(std::string adUnitId);
    void OnAdLoadedEvent(std::string adUnitId, float height);
    void OnAdFailedEvent(std::string adUnitId, std::string error);

    // ---- rewarded videos
    // Shows a rewarded video from the first network that has one (the unit network first), or
    // the native alert "Reward Not Available". The callback is replaced only when an ad is shown.
    void ShowRewardedVideo(OnRewardedComplete rewardedcallback);
    bool isUnitRewardedAvailable();
    bool isRewardedAvailable();
    void RequestRewardedVideo();
    Sequence RequestRewardedCR();       // 1 s of game time, then RequestRewardedVideo
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(std::string message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(std::string message);
    void HandleUserEarnedReward(AdReward reward);
    void HandleRewardedAdClosed();

    // ---- placement network listener
    void OnPlacementReady(std::string placementId) override;
    void OnPlacementDidError(std::string message) override;
    void OnPlacementDidStart(std::string placementId) override;
    void OnPlacementDidFinish(std::string placementId, ShowResult showResult) override;

    // ---- review prompt
    void RequestForReview();
    // The review request and launch, in the same call.
    void CallForReview();
    Sequence RequestForReviewRoutine();
    Sequence CallForReviewRoutine();
};

}  // namespace stuntway
