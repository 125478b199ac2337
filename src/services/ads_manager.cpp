#include "services/ads_manager.h"

#include "core/log.h"

namespace stuntway {

KarvoAdsManager& KarvoAdsManager::Placeholder() {
    static KarvoAdsManager placeholder;
    return placeholder;
}

Handle<KarvoAdsManager> KarvoAdsManager::instance = Handle<KarvoAdsManager>(&Placeholder());

void KarvoAdsManager::Describe(Describer<KarvoAdsManager>& d) {
    d.Field("_loadingpanel", &KarvoAdsManager::_loadingpanel)
        .Field("TestMode", &KarvoAdsManager::TestMode)
        .Field("isFromCreation", &KarvoAdsManager::isFromCreation)
        .Static("instance", &KarvoAdsManager::instance)
        .Handler("showBanners", &KarvoAdsManager::showBanners)
        .Handler("ShowInterstitial", static_cast<void (KarvoAdsManager::*)()>(&KarvoAdsManager::ShowInterstitial))
        .Handler("checkAndLogError", &KarvoAdsManager::checkAndLogError);
}

void KarvoAdsManager::OnCreate() {
    instance = this;
    Object().DontDestroyOnLoad();
    isFromCreation = true;
}

bool KarvoAdsManager::checkAndLogError() {
    if (isFromCreation) return true;
    Log::Error("LOAD SPLASH SCREEN ADMANAGER NOT WORKING...");
    return false;
}

void KarvoAdsManager::showBanners() {}

void KarvoAdsManager::ShowInterstitial() {
    if (!checkAndLogError()) return;
}

void KarvoAdsManager::ShowInterstitial(InterstitialCallBack) {}

void KarvoAdsManager::ShowRewardedVideo(OnRewardedComplete) {
    if (!checkAndLogError()) return;
}

void KarvoAdsManager::CallForReview() {}

}  // namespace stuntway
