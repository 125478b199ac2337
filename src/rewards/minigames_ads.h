// MiniGamesAds: the reward scene's forwarder of interstitial requests to the ads manager. Every
// mini-game asks through it (RequestInterstitial below looks it up); its canvas draws under the
// others and its loading panel is hidden at start.
#pragma once

#include "core/describe.h"

namespace stuntway {

class MiniGamesAds : public Component {
    SW_COMPONENT(MiniGamesAds)
public:
    static void Describe(Describer<MiniGamesAds>& d);

    Handle<SceneObject> loadingPanal;

    void OnStart() override;
    // Asks the live ads manager for an interstitial; nothing without one.
    void ShowInterstitial();

    // "Ask for an interstitial": the scene's MiniGamesAds, if it holds one, shows it.
    static void RequestInterstitial();
};

}  // namespace stuntway
