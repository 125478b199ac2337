// The bootstrap scene: a splash screen, its loading panel and the hand-over to the main menu,
// and the services that live for the whole run (ads, analytics, notifications, their keeper).
#include "game_flow/bootstrap.h"
#include "scenes/scenes.h"
#include "scenes/ui_builder.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"
#include "services/native_alert.h"
#include "services/push_notification.h"

namespace stuntway {
namespace {

// Above the game's screens, below the ads themselves.
constexpr int kAdLoadingSortingOrder = 31000;

// Ads, analytics and push notifications each get an object of their own, while the native popup
// hangs below the keeper. The ad loading canvas is built here and not with the splash screen
// because it belongs to the ads object.
void BuildServices() {
    using namespace ui;
    SceneObject& analyticsObject = CreateObject("KarvoAnalyticsManager");
    analyticsObject.AddComponent<KarvoAnalyticsManager>().AnalyticsDebugLog = Status::NO;

    SceneObject& adsObject = CreateObject("KarvoAdsManager");
    auto& ads = adsObject.AddComponent<KarvoAdsManager>();
    // Live identifiers of our own; TestMode swaps in the networks' test identifiers.
    ads.AppIdAndroid = "sw-app-pub-5521083946720195~3094817265";
    ads.BannerIDAndroid = "sw-app-pub-5521083946720195/1846203957";
    ads.InterstitialIDAndroid = "sw-app-pub-5521083946720195/7730294518";
    ads.RewardedIDAndroid = "sw-app-pub-5521083946720195/5018364729";
    // Not a repeat of RewardedIDAndroid: this is a separate field holding an identifier of another
    // form. The iOS fields below follow the same pattern.
    ads.REWARDED_ID_ANDROID = "4817293";
    ads.AppIdIOS = "sw-app-pub-5521083946720195~8620371945";
    ads.BannerIDIOS = "sw-app-pub-5521083946720195/2958104736";
    ads.InterstitialIDIOS = "sw-app-pub-5521083946720195/6403918275";
    ads.RewardedIDIOS = "sw-app-pub-5521083946720195/9172640583";
    ads.REWARDED_ID_IOS = "4817294";
    ads._BannerAdPosition = AdPosition::Top;
    ads._BannerAdPositionPlacement = BannerPosition::TopCenter;
    ads.placementId = "bannerPlacement";
    ads.TestMode = true;
    // The loading panel rides on the manager's object, so it survives scene loads with it.
    SceneObject& loadingCanvas = MakeCanvas("AdLoadingCanvas", kAdLoadingSortingOrder);
    loadingCanvas.SetParent(&adsObject, false);
    SceneObject& panel = MakePanel(loadingCanvas, "AdLoadingPanel", Place::Fill(), palette::kDark);
    MakeText(panel, "AdLoadingText", Place::Centre({0, 0}, {800, 80}), "Loading ad...", 44);
    // Has to start hidden: it fills a canvas at order 31000, far above the splash canvas at 0, and
    // would cover the splash screen.
    panel.SetActive(false);
    // The manager gets the panel, not the canvas, so switching it leaves the canvas itself active.
    ads._loadingpanel = &panel;

    SceneObject& pushObject = CreateObject("PushNotification");
    auto& push = pushObject.AddComponent<PushNotification>();
    push._Minute = 480;
    push.NotificationsDetail = {
        {"Stuntway", "The mega ramps are waiting. Come back and jump!"},
        {"Stuntway", "A new impossible track is unlocked for you."},
        {"Stuntway", "Your car is fuelled up. Ready for a stunt?"},
        {"Stuntway", "Nobody has finished the deadly tracks yet today."},
    };

    SceneObject& keeper = CreateObject("KarvoAllPluginsDonotDestroy");
    keeper.AddComponent<KarvoAllPluginsDonotDestroy>();
    // As a child of the keeper, the popup shares the keeper's lifetime.
    keeper.AddChild("LumoNativePopup").AddComponent<LumoNativePopup_Example>();
}

}  // namespace

// The splash and the loading panel share one canvas; the services follow, and the
// PlayerPrefManager comes last because it needs a handle to the finished loading panel.
void BuildBootstrapScene(Engine&) {
    using namespace ui;
    SceneObject& canvas = MakeCanvas("SplashCanvas", 0);
    SceneObject& splash = MakePanel(canvas, "Splash", Place::Fill(), Color::White(), "bg_splash");
    MakeText(splash, "Title", Place::Centre({0, 90}, {1000, 140}), "STUNTWAY", 110, palette::kYellow)
        .bold = true;
    MakeText(splash, "Tagline", Place::Centre({0, -10}, {1000, 60}), "mega ramps  -  impossible tracks  -  deadly tracks",
             30, Color{1, 1, 1, 0.9f});

    // Unlike the ad panel, this one is not deactivated here; its handle goes to the
    // PlayerPrefManager below.
    SceneObject& loading = MakePanel(canvas, "LoadingPanel", Place::Fill(), palette::kDark, "bg_loading");
    MakeText(loading, "LoadingText", Place::Centre({0, 0}, {800, 80}), "LOADING...", 48);

    // Runs before the PlayerPrefManager is created, so the service objects already exist when that
    // component is added.
    BuildServices();

    SceneObject& manager = CreateObject("PlayerPrefManager");
    auto& prefs = manager.AddComponent<PlayerPrefManager>();
    prefs.time = 3;
    prefs.loading = &loading;
}

}  // namespace stuntway
