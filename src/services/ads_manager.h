// KarvoAdsManager: the one service object through which the game shows ads. Its shared
// `instance` is never empty: until a manager is created in a scene it is a detached placeholder
// (attached to no object, never initialised), which fails the liveness test `if (instance)`.
#pragma once

#include <memory>
#include <string>

#include "core/callback.h"
#include "core/describe.h"

namespace stuntway {

// (ad state, ad tag). Rewarded: ("incentivized_result_complete", "Lumo_rewardedReceiveReward").
using OnRewardedComplete = Callback<std::string, std::string>;
// ("show", "Lumo_interstitialshown") and ("hide", "Lumo_interstitialdismissed").
using InterstitialCallBack = Callback<std::string, std::string>;

class KarvoAdsManager : public Component {
    SW_COMPONENT(KarvoAdsManager)
public:
    static void Describe(Describer<KarvoAdsManager>& d);

    static Handle<KarvoAdsManager> instance;

    Handle<SceneObject> _loadingpanel;
    bool TestMode = false;
    bool isFromCreation = false;

    void OnCreate() override;

    // The set-up guard: true once the creation step ran; otherwise one error line.
    bool checkAndLogError();
    void showBanners();
    void ShowInterstitial();
    // Stores the callback only; shows nothing.
    void ShowInterstitial(InterstitialCallBack onInterstitialCallback);
    // Shows a rewarded video from the first network that has one; the callback is replaced only
    // when an ad is shown.
    void ShowRewardedVideo(OnRewardedComplete rewardedcallback);
    // The review request and launch, in the same call.
    void CallForReview();

    // The detached placeholder that `instance` holds before any manager exists.
    static KarvoAdsManager& Placeholder();
};

}  // namespace stuntway
