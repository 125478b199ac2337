// The bootstrap scene: a splash screen, its loading panel and the hand-over to the main menu.
#include "game_flow/bootstrap.h"
#include "scenes/scenes.h"
#include "scenes/ui_builder.h"

namespace stuntway {

void BuildBootstrapScene(Engine&) {
    using namespace ui;
    SceneObject& canvas = MakeCanvas("SplashCanvas", 0);
    SceneObject& splash = MakePanel(canvas, "Splash", Place::Fill(), Color::White(), "bg_splash");
    MakeText(splash, "Title", Place::Centre({0, 90}, {1000, 140}), "STUNTWAY", 110, palette::kYellow)
        .bold = true;
    MakeText(splash, "Tagline", Place::Centre({0, -10}, {1000, 60}), "mega ramps  -  impossible tracks  -  deadly tracks",
             30, Color{1, 1, 1, 0.9f});

    SceneObject& loading = MakePanel(canvas, "LoadingPanel", Place::Fill(), palette::kDark, "bg_loading");
    MakeText(loading, "LoadingText", Place::Centre({0, 0}, {800, 80}), "LOADING...", 48);

    SceneObject& manager = CreateObject("PlayerPrefManager");
    auto& prefs = manager.AddComponent<PlayerPrefManager>();
    prefs.time = 3;
    prefs.loading = &loading;
}

}  // namespace stuntway
