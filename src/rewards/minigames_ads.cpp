/*
 * Passes interstitial requests along two lookups, first the scene's component and then the ads
 * manager. If either finds nothing the request is dropped silently, so a caller gets no sign of
 * whether an ad was shown.
 */
#include "rewards/minigames_ads.h"

#include "core/engine.h"
#include "platform/ui.h"
#include "services/ads_manager.h"

namespace stuntway {

void MiniGamesAds::Describe(Describer<MiniGamesAds>& d) {
    d.Field("loadingPanal", &MiniGamesAds::loadingPanal)
        .Handler("ShowInterstitial", &MiniGamesAds::ShowInterstitial);
}

void MiniGamesAds::OnStart() {
    if (auto* canvas = Object().GetComponent<Canvas>()) canvas->sortingOrder = -1;
    if (loadingPanal) loadingPanal->SetActive(false);
}

void MiniGamesAds::ShowInterstitial() {
    if (KarvoAdsManager::instance) KarvoAdsManager::instance->ShowInterstitial();
}

void MiniGamesAds::RequestInterstitial() {
    if (Handle<MiniGamesAds> ads = FindObjectOfType<MiniGamesAds>()) ads->ShowInterstitial();
}

}  // namespace stuntway
