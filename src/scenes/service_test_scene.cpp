// The service test scene "ServiceTest": one panel of buttons that try every ad, review and
// analytics service by hand, with the rewarded test counter on top, the live list of the calls
// made on the right and a way back to the main menu.
#include "game_flow/scene_helpers.h"
#include "platform/settings_store.h"
#include "scenes/scenes.h"
#include "scenes/ui_builder.h"
#include "services/native_alert.h"
#include "services/service_test_panel.h"

namespace stuntway {

// Puts one full-screen panel on a canvas, adds the TestAllPluginsDemo component to it and hangs
// every other widget from that panel. The buttons hold no logic: each is bound by handler name to
// the demo, to the Handling component on the back button or to the native popup, and a click calls
// that handler with the stored arguments. The demo is added first because the buttons bind to it
// and because it is handed pointers to two texts built here, the coin total and the call list.
void BuildServiceTestScene(Engine&) {
    using namespace ui;
    SceneObject& canvas = MakeCanvas("ServiceTestCanvas", 0);
    SceneObject& panel = MakePanel(canvas, "TestAllPluginsDemo", Place::Fill(), palette::kPanel);
    auto& demo = panel.AddComponent<TestAllPluginsDemo>();
    MakeText(panel, "Title", Place::At({0.5f, 1}, {0, -50}, {1000, 70}), "SERVICE TEST", 48,
             palette::kYellow)
        .bold = true;
    // The stored total is read once, while the scene is built, so this is only the starting text.
    Text& coins = MakeText(panel, "totalCoins", Place::At({0.5f, 1}, {0, -110}, {800, 50}),
                           "Total Coins: " + std::to_string(Settings::GetInt("totalcoins")), 32);
    demo.totalCoins = &coins;

    // The handler is a plain string looked up by its described name, so a spelling mistake in this
    // table still compiles.
    struct Entry {
        const char* name;
        const char* label;
        const char* handler;
        Color color;
    };
    const Entry entries[] = {
        {"ShowBannerButton", "SHOW BANNER", "showBanner", palette::kBlue},
        {"ShowPlacementBannerButton", "SHOW PLACEMENT BANNER", "showPlacementBanner", palette::kBlue},
        {"RequestPlacementBannerButton", "LOAD PLACEMENT BANNER", "RequestPlacementBanner", palette::kBlue},
        {"HideBannerButton", "HIDE BANNER", "hideBanner", palette::kBlue},
        {"DestroyBannerButton", "DESTROY BANNER", "destroyBanner", palette::kRed},
        {"RequestInterstitialButton", "LOAD INTERSTITIAL", "requestInterstitial", palette::kOrange},
        {"InterstitialMainMenuButton", "INTERSTITIAL MENU", "showInterstitialMainMenu", palette::kOrange},
        {"InterstitialExitButton", "INTERSTITIAL EXIT", "showInterstitialExit", palette::kOrange},
        {"InterstitialStoreButton", "INTERSTITIAL STORE", "showInterstitialStore", palette::kOrange},
        {"InterstitialCallbackButton", "INTERSTITIAL CALLBACK", "showInterstitialCallback", palette::kOrange},
        {"CrossPromoButton", "CROSS PROMO", "showCrossPromoInterstitial", palette::kPurple},
        {"RequestRewardedButton", "LOAD REWARDED", "requestRewardedVideo", palette::kGreen},
        {"ShowRewardedButton", "SHOW REWARDED", "showRewardedVideo", palette::kGreen},
        {"InAppReviewButton", "IN-APP REVIEW", "InAppReview", palette::kYellow},
        {"CrossPromoIconsButton", "CROSS PROMO ICONS", "ShowCrossPromoiconsWithXButton", palette::kPurple},
    };
    // Four columns end at x = 245 (centre 140 plus half of 210), which leaves 40 units before the
    // call list starts at x = 285.
    constexpr int kColumns = 4;
    int i = 0;
    for (const Entry& e : entries) {
        // Fills the grid row by row; i / kColumns is a whole-number division that gives the row.
        // Entry 5 is column 1, row 1, at (-300, 70), and the last entry, 14, is at (-80, -130). A
        // fifth row would be centred at y = -230 and overlap the analytics buttons.
        Vec2 pos{-520.0f + (i % kColumns) * 220.0f, 170.0f - (i / kColumns) * 100.0f};
        Button& b = MakeButton(panel, e.name, Place::Centre(pos, {210, 80}), e.label, e.color, "button", 19);
        OnClick(b, demo, e.handler);
        ++i;
    }
    // Analytics buttons send their own object's name as the event name.
    const char* events[] = {"test-event-menu", "test-event-play", "test-event-shop"};
    // These take the first three columns of the bottom row, at x = -520, -300 and -80. The fourth,
    // at 140, is left for the native alert button.
    for (int k = 0; k < 3; ++k) {
        Button& b = MakeButton(panel, events[k], Place::Centre({-520.0f + k * 220.0f, -270}, {210, 70}),
                               events[k], palette::kDim, "button", 19);
        OnClick(b, demo, "EventsBtnClick", {Value(Handle<SceneObject>(&b.Object()))});
    }
    SceneObject& list = MakePanel(panel, "RecentCallsPanel", Place::Centre({455, -40}, {340, 520}),
                                  palette::kDark, "rounded");
    MakeText(list, "RecentCallsTitle", Place::At({0.5f, 1}, {0, -28}, {320, 40}), "RECENT CALLS", 24,
             palette::kYellow)
        .bold = true;
    demo.recentCalls = &MakeText(list, "recentCalls", Place::Fill(16), "", 17, Color::White(),
                                 Text::Align::Left);
    // Below the title: 64 units off the top, 16 off the other edges.
    UiRect& listArea = *demo.recentCalls->Object().GetComponent<UiRect>();
    // Fill(16) had set both sizes to -32. The height becomes -(64 + 16) = -80, and the centre
    // moves down by half the difference of the margins, (64 - 16) / 2 = 24.
    listArea.sizeDelta = {-32, -80};
    listArea.anchoredPosition = {0, -24};

    Button& back = MakeButton(panel, "ServiceTestBack", Place::At({0, 1}, {100, -50}, {160, 70}),
                              "BACK", palette::kRed, "button", 26);
    auto& handling = back.Object().AddComponent<Handling>();
    handling.anim = &back.Object().AddComponent<Animator>();
    // The animator is there to fill handling.anim and starts switched off.
    handling.anim->SetEnabled(false);
    // The string has to match the described handler name letter for letter, unusual spelling
    // included.
    OnClick(back, handling, "swtich", {Value(scene_index::kUser)});

    // The native alert example lives under the bootstrap scene's keeper.
    if (Handle<LumoNativePopup_Example> popup = FindObjectOfType<LumoNativePopup_Example>()) {
        // Made only when the search finds a popup, since the click needs an existing component to
        // bind to.
        Button& b = MakeButton(panel, "NativePopupButton", Place::Centre({140, -270}, {210, 70}),
                               "NATIVE ALERT", palette::kRed, "button", 19);
        OnClick(b, *popup, "showPopup");
    }
}

}  // namespace stuntway
