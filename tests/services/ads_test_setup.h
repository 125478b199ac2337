// The ads manager as the tests set it up: test unit ids and a hidden loading panel.
#pragma once

#include "core/scene_object.h"
#include "services/ads_manager.h"

namespace stuntway::testing {

inline KarvoAdsManager& AddTestAdsManager(SceneObject& adsObject) {
    auto& ads = adsObject.AddComponent<KarvoAdsManager>();
    ads.AppIdAndroid = "sw-app-pub-1111222233334444~1234567890";
    ads.BannerIDAndroid = "sw-app-pub-1111222233334444/1000000001";
    ads.InterstitialIDAndroid = "sw-app-pub-1111222233334444/1000000002";
    ads.RewardedIDAndroid = "sw-app-pub-1111222233334444/1000000003";
    ads.REWARDED_ID_ANDROID = "1234567";
    SceneObject& panel = adsObject.AddChild("LoadingPanel");
    panel.SetActive(false);
    ads._loadingpanel = &panel;
    return ads;
}

}  // namespace stuntway::testing
