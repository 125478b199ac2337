/*
 * Loads and shows banners, interstitials and rewarded videos over two ad networks, and runs the
 * review prompt as sequences that wait for its answers. Interstitials and rewarded videos try the
 * unit network first and fall back to the placement network, and a fresh unit ad is requested
 * about a second after an interstitial is shown or a rewarded ad is closed. Results arrive in the
 * event handlers, which pass them to the callback stored last. OnCreate must run before the rest,
 * because it sets the flag the guard tests and creates the ad objects.
 */
#include "services/ads_manager.h"

#include <charconv>

#include "core/engine.h"
#include "core/log.h"
#include "platform/audio.h"
#include "services/native_alert.h"

namespace stuntway {
namespace {

// Both networks report a reward with this same pair, so a callback cannot tell from its arguments
// which one paid it.
constexpr const char* kRewardState = "incentivized_result_complete";
constexpr const char* kRewardTag = "Lumo_rewardedReceiveReward";

// A double in its shortest round-trip decimal form ("10", "2.5").
std::string DecimalText(double v) {
    // 64 characters are more than the shortest form of a double needs, so the fallback below is
    // only a precaution. to_chars writes no terminator, which is why the string is built from the
    // two ends.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

}  // namespace

// A local static is built on first use, so it is ready when the initialiser of `instance` below
// calls this during static initialisation.
KarvoAdsManager& KarvoAdsManager::Placeholder() {
    static KarvoAdsManager placeholder;
    return placeholder;
}

Handle<KarvoAdsManager> KarvoAdsManager::instance = Handle<KarvoAdsManager>(&Placeholder());
std::vector<KarvoAdsManager::InterstitialListEntry> KarvoAdsManager::onInterstitialCallback;

void KarvoAdsManager::Describe(Describer<KarvoAdsManager>& d) {
    using M = KarvoAdsManager;
    // These strings are the names that bindings look up, so changing one breaks its users without
    // a compile error. ShowInterstitial has two overloads, and the cast picks the one without
    // arguments.
    d.Field("AppIdAndroid", &M::AppIdAndroid)
        .Field("BannerIDAndroid", &M::BannerIDAndroid)
        .Field("InterstitialIDAndroid", &M::InterstitialIDAndroid)
        .Field("RewardedIDAndroid", &M::RewardedIDAndroid)
        .Field("REWARDED_ID_ANDROID", &M::REWARDED_ID_ANDROID)
        .Field("AppIdIOS", &M::AppIdIOS)
        .Field("BannerIDIOS", &M::BannerIDIOS)
        .Field("InterstitialIDIOS", &M::InterstitialIDIOS)
        .Field("RewardedIDIOS", &M::RewardedIDIOS)
        .Field("REWARDED_ID_IOS", &M::REWARDED_ID_IOS)
        .Field("_BannerAdPosition", &M::_BannerAdPosition)
        .Field("TestMode", &M::TestMode)
        .Field("_loadingpanel", &M::_loadingpanel)
        .Field("placementId", &M::placementId)
        .Field("_BannerAdPositionPlacement", &M::_BannerAdPositionPlacement)
        .Field("isFromCreation", &M::isFromCreation)
        .Field("RewardPlacement", &M::RewardPlacement)
        .Static("instance", &M::instance)
        .Handler("checkAndLogError", &M::checkAndLogError)
        .Handler("GetAppidFromServer", &M::GetAppidFromServer)
        .Handler("RequestUnitBanner", &M::RequestUnitBanner)
        .Handler("showUnitBanner", &M::showUnitBanner)
        .Handler("RequestPlacementBanner", &M::RequestPlacementBanner)
        .Handler("ShowPlacementBanner", &M::ShowPlacementBanner)
        .Handler("showBanners", &M::showBanners)
        .Handler("hideBanner", &M::hideBanner)
        .Handler("destroyBanner", &M::destroyBanner)
        .Handler("RequestInterstitial", &M::RequestInterstitial)
        .Handler("ShowInterstitial", static_cast<void (M::*)()>(&M::ShowInterstitial))
        .Handler("showCrossPromoInterstitial", &M::showCrossPromoInterstitial)
        .Handler("OnInterstitialShownEvent", &M::OnInterstitialShownEvent)
        .Handler("OnInterstitialDismissedEvent", &M::OnInterstitialDismissedEvent)
        .Handler("OnInterstitialFailedEvent", &M::OnInterstitialFailedEvent)
        .Handler("OnSdkInitializedEvent", &M::OnSdkInitializedEvent)
        .Handler("OnAdLoadedEvent", &M::OnAdLoadedEvent)
        .Handler("OnAdFailedEvent", &M::OnAdFailedEvent)
        .Handler("isUnitRewardedAvailable", &M::isUnitRewardedAvailable)
        .Handler("isRewardedAvailable", &M::isRewardedAvailable)
        .Handler("RequestRewardedVideo", &M::RequestRewardedVideo)
        .Handler("RequestForReview", &M::RequestForReview)
        .Handler("CallForReview", &M::CallForReview)
        .Sequence("waitforLoad", &M::waitforLoad)
        .Sequence("ShowBannerWhenInitialized", &M::ShowBannerWhenInitialized)
        .Sequence("RequestInterstitialCR", &M::RequestInterstitialCR)
        .Sequence("RequestRewardedCR", &M::RequestRewardedCR)
        .Sequence("RequestForReviewRoutine", &M::RequestForReviewRoutine)
        .Sequence("CallForReviewRoutine", &M::CallForReviewRoutine);
}

// Tokens count up from 1 and are not reused after a removal, so an old token cannot remove a newer
// entry.
int KarvoAdsManager::AddOnInterstitialCallback(InterstitialCallBack callback) {
    static int nextToken = 1;
    onInterstitialCallback.push_back({nextToken, std::move(callback)});
    return nextToken++;
}

void KarvoAdsManager::RemoveOnInterstitialCallback(int token) {
    // A token that is not in the list removes nothing.
    std::erase_if(onInterstitialCallback,
                  [token](const InterstitialListEntry& e) { return e.token == token; });
}

// ---- start-up ---------------------------------------------------------------------------------

void KarvoAdsManager::OnCreate() {
    instance = this;
    Object().DontDestroyOnLoad();
    // Must be set before AdsInitialization, whose interstitial and rewarded requests would
    // otherwise be refused by checkAndLogError.
    isFromCreation = true;
    AdsInitialization();
}

void KarvoAdsManager::OnStart() {
    // Made before the sequence starts, because RequestForReviewRoutine ends at once without a
    // review manager.
    _reviewManager = Review::CreateManager();
    StartSequence(RequestForReviewRoutine(), "RequestForReviewRoutine");
}

// The comparison with `this` matters when another manager has already taken over `instance`:
// destroying the older one then leaves the newer one in place.
void KarvoAdsManager::OnDestroy() {
    // The shared instance is never empty: back to the placeholder.
    if (instance.TryGet() == this) instance = &Placeholder();
}

void KarvoAdsManager::AdsInitialization() {
    Log::Info("PirexServerValue AdsInitialLized");
    PlacementAdNetwork& placement = PlacementAds::Network();
    placement.Initialize(REWARDED_ID_ANDROID, TestMode);
    placement.SetListener(Handle<Component>(this));
    // Has to come before the two requests below: it creates interstitialAd, without which
    // RequestInterstitial does nothing, and it initialises the network that the rewarded ad is
    // created from.
    initializeUnitNetwork();
    RequestInterstitial();
    RequestRewardedVideo();
}

void KarvoAdsManager::initializeUnitNetwork() {
    UnitAdNetwork& unit = UnitAds::Network();
    // Test mode overwrites the field itself, here and for the other identifiers, so the value set
    // in the scene is gone for this object afterwards. Each overwrite has to come before the call
    // that uses the identifier.
    if (TestMode) AppIdAndroid = unit_ads::kTestAppId;
    unit.Initialize(AppIdAndroid);
    if (TestMode) BannerIDAndroid = unit_ads::kTestBannerId;
    // Created before RequestUnitBanner is called below, since that method skips a null view.
    bannerView = unit.CreateBannerView(BannerIDAndroid, AdSize::Banner(), _BannerAdPosition);
    RequestPlacementBanner();
    RequestUnitBanner();
    if (TestMode) InterstitialIDAndroid = unit_ads::kTestInterstitialId;
    // Only creates the object; the first load is started by AdsInitialization.
    interstitialAd = unit.CreateInterstitial(InterstitialIDAndroid);
}

bool KarvoAdsManager::checkAndLogError() {
    if (isFromCreation) return true;
    Log::Error("LOAD SPLASH SCREEN ADMANAGER NOT WORKING...");
    return false;
}

void KarvoAdsManager::GetAppidFromServer() {}

// ---- banners ----------------------------------------------------------------------------------

void KarvoAdsManager::RequestUnitBanner() {
    if (bannerView) bannerView->LoadAd(AdRequest{});
}

void KarvoAdsManager::showUnitBanner() {
    if (bannerView) bannerView->Show();
}

void KarvoAdsManager::RequestPlacementBanner() {
    PlacementAdNetwork& placement = PlacementAds::Network();
    // The position is set ahead of the load on every request, so a changed
    // _BannerAdPositionPlacement takes effect with the next one.
    placement.BannerSetPosition(_BannerAdPositionPlacement);
    placement.BannerLoad(placementId);
}

void KarvoAdsManager::ShowPlacementBanner() { PlacementAds::Network().BannerShow(); }

void KarvoAdsManager::showBanners() {
    if (!bannerView) return;   // the placeholder has no banners to show
    if (PlacementAds::Network().BannerIsLoaded()) {
        StartSequence(ShowBannerWhenInitialized(), "ShowBannerWhenInitialized");
        return;
    }
    if (bannerView) bannerView->Show();
}

// Checks every half second and shows the banner at the first check that finds the network ready.
// If it becomes ready 0.7 s after the start, the banner appears at about 1 s; if it is ready
// already, there is no wait.
Sequence KarvoAdsManager::ShowBannerWhenInitialized() {
    while (!PlacementAds::Network().IsInitialized()) co_await WaitSeconds(0.5);
    PlacementAds::Network().BannerShow(placementId);
}

void KarvoAdsManager::hideBanner() {
    if (!bannerView) return;   // the placeholder has no banners to hide
    bannerView->Hide();
    // showBanners may have put up either network's banner, so both are hidden without asking which
    // one is visible.
    PlacementAds::Network().BannerHide(false);
}

void KarvoAdsManager::destroyBanner() {
    if (bannerView) bannerView->Destroy();
}

Sequence KarvoAdsManager::waitforLoad() {
    if (_loadingpanel) _loadingpanel->SetActive(true);
    // Real time lets the panel go away even while game time is stopped.
    co_await WaitRealtime(1);
    // The handle is tested again because the panel may have been destroyed during the wait, for
    // example by a scene change.
    if (_loadingpanel) _loadingpanel->SetActive(false);
}

// ---- interstitials ----------------------------------------------------------------------------

void KarvoAdsManager::RequestInterstitial() {
    if (!checkAndLogError()) return;
    if (interstitialAd) interstitialAd->LoadAd(AdRequest{});
}

Sequence KarvoAdsManager::RequestInterstitialCR() {
    co_await WaitSeconds(1);
    RequestInterstitial();
}

void KarvoAdsManager::ShowInterstitial() {
    if (!checkAndLogError()) return;
    // A missing ad object counts as not loaded, which sends the request to the placement network.
    bool loaded = interstitialAd && interstitialAd->IsLoaded();
    StartSequence(waitforLoad(), "waitforLoad");
    if (loaded)
        interstitialAd->Show();
    else
        PlacementAds::Network().Show();
    // The reload is started whichever network was used, so a unit ad that was not ready gets
    // another load as well.
    StartSequence(RequestInterstitialCR(), "RequestInterstitialCR");
}

// The stored callback is used by the shown and dismissed handlers below. To hear about a
// particular interstitial, store it before calling the overload without arguments; a later call
// replaces it.
void KarvoAdsManager::ShowInterstitial(InterstitialCallBack callback) {
    if (!checkAndLogError()) return;
    tmpOnInterstitialCallBack = std::move(callback);
}

void KarvoAdsManager::showCrossPromoInterstitial(LumoCBLocation) {
    if (!checkAndLogError()) return;
    Log::Info("KarvoAdsManager: showCrossPromoInterstitial()");
}

// Game audio is silenced while the ad is up, and OnInterstitialDismissedEvent turns it back on.
// The callback is kept after this call, so the same one gets "show" and then "hide".
void KarvoAdsManager::OnInterstitialShownEvent(std::string) {
    Audio::SetPaused(true);
    if (tmpOnInterstitialCallBack.IsSet())
        tmpOnInterstitialCallBack.Invoke("OnInterstitialShownEvent", "show", "Lumo_interstitialshown");
}

void KarvoAdsManager::OnInterstitialDismissedEvent(std::string) {
    Audio::SetPaused(false);
    if (tmpOnInterstitialCallBack.IsSet())
        tmpOnInterstitialCallBack.Invoke("OnInterstitialDismissedEvent", "hide",
                                         "Lumo_interstitialdismissed");
}

void KarvoAdsManager::OnInterstitialFailedEvent(std::string, std::string) {}
void KarvoAdsManager::OnSdkInitializedEvent(std::string) {}
void KarvoAdsManager::OnAdLoadedEvent(std::string, float) {}
void KarvoAdsManager::OnAdFailedEvent(std::string, std::string) {}

// ---- rewarded videos --------------------------------------------------------------------------

void KarvoAdsManager::ShowRewardedVideo(OnRewardedComplete rewardedcallback) {
    // These tests have to come before the callback is stored: when neither network has a video,
    // the previous callback must stay untouched.
    if (isUnitRewardedAvailable()) {
        StartSequence(waitforLoad(), "waitforLoad");
        // Stored before Show, so the reward handler finds the new callback however soon the ad
        // reports.
        tmpOnRewardedComplete = std::move(rewardedcallback);
        rewardedAd->Show();
    } else if (isRewardedAvailable()) {
        StartSequence(waitforLoad(), "waitforLoad");
        tmpOnRewardedComplete = std::move(rewardedcallback);
        // OnPlacementDidFinish compares the finished identifier with this same RewardPlacement
        // before it pays out.
        PlacementAds::Network().Show(RewardPlacement);
    } else {
        LumoNativeAlertAndroid::showAlertBox("Reward Not Available");
    }
}

bool KarvoAdsManager::isUnitRewardedAvailable() {
    return checkAndLogError() && rewardedAd && rewardedAd->IsLoaded();
}

// On the placeholder the guard fails here and in isUnitRewardedAvailable, so one ShowRewardedVideo
// call logs two error lines and then shows the alert.
bool KarvoAdsManager::isRewardedAvailable() {
    return checkAndLogError() && PlacementAds::Network().IsReady(RewardPlacement);
}

void KarvoAdsManager::RequestRewardedVideo() {
    if (!checkAndLogError()) return;
    if (TestMode) RewardedIDAndroid = unit_ads::kTestRewardedId;
    // Every request makes a new ad object and destroys the previous one through the unique_ptr, so
    // the handlers have to be bound again each time.
    rewardedAd = UnitAds::Network().CreateRewardedAd(RewardedIDAndroid);
    using M = KarvoAdsManager;
    // All handlers are bound before LoadAd, so an early load result is not missed.
    rewardedAd->OnAdLoaded = Callback<>::Bind(this, &M::HandleRewardedAdLoaded);
    rewardedAd->OnAdFailedToLoad = Callback<std::string>::Bind(this, &M::HandleRewardedAdFailedToLoad);
    rewardedAd->OnAdOpening = Callback<>::Bind(this, &M::HandleRewardedAdOpening);
    rewardedAd->OnAdFailedToShow = Callback<std::string>::Bind(this, &M::HandleRewardedAdFailedToShow);
    rewardedAd->OnUserEarnedReward = Callback<AdReward>::Bind(this, &M::HandleUserEarnedReward);
    rewardedAd->OnAdClosed = Callback<>::Bind(this, &M::HandleRewardedAdClosed);
    rewardedAd->LoadAd(AdRequest{});
}

Sequence KarvoAdsManager::RequestRewardedCR() {
    co_await WaitSeconds(1);
    RequestRewardedVideo();
}

void KarvoAdsManager::HandleRewardedAdLoaded() { Log::Info("HandleRewardedAdLoaded event received"); }

void KarvoAdsManager::HandleRewardedAdFailedToLoad(std::string message) {
    Log::Info("HandleRewardedAdFailedToLoad event received with message: " + message);
}

void KarvoAdsManager::HandleRewardedAdOpening() { Log::Info("HandleRewardedAdOpening event received"); }

void KarvoAdsManager::HandleRewardedAdFailedToShow(std::string message) {
    Log::Info("HandleRewardedAdFailedToShow event received with message: " + message);
}

// The amount and type go only to the log, where 2.5 is written as "2.5" and not "2.500000". The
// callback gets the fixed reward pair whatever the amount is.
void KarvoAdsManager::HandleUserEarnedReward(AdReward reward) {
    Log::Info("HandleRewardedAdRewarded event received for " + DecimalText(reward.amount) + " " +
              reward.type);
    Audio::SetPaused(false);
    if (tmpOnRewardedComplete.IsSet())
        tmpOnRewardedComplete.Invoke("HandleUserEarnedReward", kRewardState, kRewardTag);
}

void KarvoAdsManager::HandleRewardedAdClosed() {
    Log::Info("HandleRewardedAdClosed event received");
    // The request is delayed rather than made here, because RequestRewardedVideo replaces
    // rewardedAd and would destroy the ad whose close event is still being handled.
    StartSequence(RequestRewardedCR(), "RequestRewardedCR");
}

// ---- placement network listener ---------------------------------------------------------------

void KarvoAdsManager::OnPlacementReady(std::string id) { Log::Info("OnPlacementReady: " + id); }

void KarvoAdsManager::OnPlacementDidError(std::string message) {
    Log::Error("OnPlacementDidError: " + message);
}

void KarvoAdsManager::OnPlacementDidStart(std::string) {}

void KarvoAdsManager::OnPlacementDidFinish(std::string id, ShowResult showResult) {
    Log::Info("OnPlacementDidFinish: " + id + " " + ToText(showResult));
    // A video that was skipped or failed stops here, so it cannot earn a reward.
    if (showResult != ShowResult::Finished) return;
    Audio::SetPaused(false);
    // The identifier is checked because ShowInterstitial also shows placement ads, and finishing
    // one under another identifier must not pay out.
    if (tmpOnRewardedComplete.IsSet() && id == RewardPlacement)
        tmpOnRewardedComplete.Invoke("OnPlacementDidFinish", kRewardState, kRewardTag);
}

// ---- review prompt ----------------------------------------------------------------------------

void KarvoAdsManager::RequestForReview() {
    StartSequence(RequestForReviewRoutine(), "RequestForReviewRoutine");
}

// The launch sequence does not wait for the request started just before it; it works with whatever
// review information is stored when it runs, such as that from the request made in OnStart.
void KarvoAdsManager::CallForReview() {
    StartSequence(RequestForReviewRoutine(), "RequestForReviewRoutine");
    StartSequence(CallForReviewRoutine(), "CallForReviewRoutine");
}

Sequence KarvoAdsManager::RequestForReviewRoutine() {
    if (!_reviewManager) co_return;   // the placeholder never made one
    auto op = _reviewManager->RequestReviewFlow();
    // A named awaiter: g++ 12 destroys a temporary's captures twice in a co_await expression.
    Until requested([op] { return op->IsDone(); });
    // The outcome is read only after the operation is done.
    co_await requested;
    // A failed request leaves information from an earlier one in place.
    if (op->Error() == ReviewErrorCode::NoError) _playReviewInfo = op->Result();
}

Sequence KarvoAdsManager::CallForReviewRoutine() {
    // Without stored review information there is nothing to launch, and the sequence ends without
    // a prompt or an error line.
    if (!_reviewManager || !_playReviewInfo) co_return;
    auto op = _reviewManager->LaunchReviewFlow(*_playReviewInfo);
    Until launched([op] { return op->IsDone(); });
    co_await launched;
    // The information serves for one launch and is dropped whether or not that succeeded, so the
    // next prompt needs a new request. It is kept until the launch is over.
    _playReviewInfo.reset();
    (void)op->Error();   // launch errors are ignored
}

}  // namespace stuntway
