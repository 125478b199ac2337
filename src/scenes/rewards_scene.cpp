// The reward scene "Rewards": the fortune wheel on the left with its spin and free-turn buttons,
// the balances and the exchange button along the top, the visit's mini-game on the right (one
// of eight, picked by Coins_manager), and the panels over them. BACK and Escape go home to the
// main menu "User".
#include "art/names.h"
#include "art/reward_names.h"
#include "art/reward_wheels.h"
#include "game_flow/saved_keys.h"
#include "game_flow/scene_helpers.h"
#include "platform/input.h"
#include "platform/settings_store.h"
#include "rewards/exchange_coins.h"
#include "rewards/minigame_turns.h"
#include "rewards/minigames_ads.h"
#include "rewards/fortune_wheel.h"
#include "scenes/rewards_scene_parts.h"
#include "scenes/scenes.h"
#include "scenes/ui_builder.h"

namespace stuntway {
namespace {

using namespace ui;

// Escape leaves for the main menu, as BACK does.
class RewardsEscape : public Component {
    SW_COMPONENT(RewardsEscape)
public:
    static void Describe(Describer<RewardsEscape>& d) { d.Field("scene", &RewardsEscape::scene); }
    int scene = scene_index::kUser;
    void OnFrame() override {
        if (Input::GetKeyDown(Key::Escape)) LoadScene(scene);
    }
};

Button& HomeButton(SceneObject& parent, const char* name, const Place& place) {
    Button& b = MakeButton(parent, name, place, "BACK", palette::kRed);
    auto& handling = b.Object().AddComponent<Handling>();
    handling.anim = &b.Object().AddComponent<Animator>();
    handling.anim->SetEnabled(false);
    OnClick(b, handling, "swtich", {Value(scene_index::kUser)});
    return b;
}

// A balance box: icon on the left, the counter text right-aligned.
Text& BalanceBox(SceneObject& bar, const char* name, float x, const char* icon) {
    SceneObject& box = MakePanel(bar, name, Place::At({1, 1}, {x, -50}, {180, 62}),
                                 palette::kPanel, pictures::kRounded);
    MakePanel(box, "Icon", Place::At({0, 0.5f}, {32, 0}, {50, 50}), Color::White(), icon)
        .GetComponent<Image>()->raycastTarget = false;
    Text& t = MakeText(box, "Amount", Place::Fill(10), "0", 32, Color::White(),
                       Text::Align::Right);
    t.bold = true;
    return t;
}

FortuneWheelManager& BuildFortuneWheel(SceneObject& canvas) {
    const float size = 420;
    SceneObject& holder = MakeWidget(canvas, "FortuneWheel", Place::Centre({-330, -10},
                                                                          {size, size}));
    auto& wheel = holder.AddComponent<FortuneWheelManager>();
    MakePanel(holder, "WheelGlow", Place::Centre({0, 0}, {size * 1.35f, size * 1.35f}),
              Color{1, 1, 1, 0.55f}, pictures::kRewardBurst)
        .GetComponent<Image>()->raycastTarget = false;
    SceneObject& disc = MakePanel(holder, "Circle", Place::Fill(), Color::White(),
                                  art::FortuneFace().picture);
    wheel.Circle = &disc;
    MakePanel(holder, "Rim", Place::Fill(), Color::White(), pictures::kRewardRim);
    MakePanel(holder, "Hub", Place::Centre({0, 0}, {84, 84}), Color::White(),
              pictures::kRewardHub);
    MakePanel(holder, "Pointer", Place::Centre({0, size / 2 + 6}, {64, 80}), Color::White(),
              pictures::kRewardPointer);

    Button& spin = MakeButton(canvas, "TurnButton", Place::Centre({-440, -292}, {200, 76}),
                              "SPIN  " + std::to_string(wheel.TurnCost), Color::White(),
                              pictures::kButtonGreen, 32);
    OnClick(spin, wheel, "TurnWheel");
    wheel.TurnButton = &spin;
    return wheel;
}

}  // namespace

void BuildRewardsScene(Engine&) {
    SceneObject& canvas = MakeCanvas("RewardsCanvas", 0);
    MakePanel(canvas, "Background", Place::Fill(), Color::White(), pictures::kRewardBg);

    // The top bar: home, title, balances and the exchange.
    HomeButton(canvas, "RewardsBack", Place::At({0, 1}, {100, -50}, {160, 70}));
    MakeText(canvas, "Title", Place::At({0, 1}, {360, -50}, {360, 70}), "REWARDS", 54,
             palette::kYellow)
        .bold = true;
    Text& coins = BalanceBox(canvas, "CoinsBox", -480, pictures::kRewardCoin);
    Text& diamonds = BalanceBox(canvas, "DiamondsBox", -290, pictures::kRewardDiamond);
    Text& gems = BalanceBox(canvas, "GemsBox", -100, pictures::kRewardGem);
    Text& delta = MakeText(canvas, "CoinsDeltaText", Place::At({1, 1}, {-480, -105}, {180, 44}),
                           "", 34, palette::kYellow, Text::Align::Right);
    delta.bold = true;
    delta.Object().SetActive(false);
    Button& exchange = MakeButton(canvas, "ExchangeButton",
                                  Place::At({1, 1}, {-195, -118}, {220, 56}), "EXCHANGE",
                                  palette::kBlue, pictures::kButton, 26);

    FortuneWheelManager& wheel = BuildFortuneWheel(canvas);
    wheel.CurrentCoinsText = &coins;
    wheel.Diamonds = &diamonds;
    wheel.Gems = &gems;
    wheel.CoinsDeltaText = &delta;
    // The wheel plays from the coins the visit starts with (its own amount is never stored):
    // the saved balance, or the first visit's credit.
    wheel.CurrentCoinsAmount = Settings::GetInt(keys::kFirstTime) != 0
                                   ? Settings::GetInt(keys::kCoins)
                                   : Coins_manager::kFirstVisitCoins;

    // The visit's mini-game.
    SceneObject& area = MakePanel(canvas, "GamesArea", Place::Centre({330, -55}, {520, 520}),
                                  Color{0.1f, 0.06f, 0.22f, 0.72f}, pictures::kRounded);

    // The free turn: a rewarded video restores the tries (and the controller games' turns).
    Button& free = MakeButton(canvas, "FreeTurnButton", Place::Centre({-220, -292}, {200, 76}),
                              "FREE TURN", palette::kPurple, pictures::kButton, 28);
    auto& video = free.Object().AddComponent<RewardedVideo>();
    video.FreeTurnButton = &free;
    OnClick(free, video, "OnShowRewardedVideo");

    SceneObject& managers = CreateObject("RewardsManagers");
    auto& manager = managers.AddComponent<Coins_manager>();
    manager.FortuneWheelManager = &wheel;
    auto& tries = managers.AddComponent<TryManager>();
    tries.IntialTries = 3;
    managers.AddComponent<MiniGameTurnRules>();
    managers.AddComponent<RewardsEscape>();
    video.AddResetAllthings(Handle<Component>(&tries), "ResetTries");

    // Panels draw over the wheel and the games: built after them on the same canvas.
    rewards_scene::Panels panels = rewards_scene::BuildPanels(canvas);
    wheel.NotEnoughTries = panels.noTries;
    manager.No_Enough_Coins = panels.noCoins;
    video.ExchnageCoinsButton = panels.exchangeButton;
    OnClick(*panels.watchButton, video, "OnShowRewardedVideo");
    auto& openExchange = exchange.Object().AddComponent<PanelSwitch>();
    openExchange.panel = panels.exchange;
    OnClick(exchange, openExchange, "Show");
    // A completed video also opens the bonus panel, which pays its coins as it opens.
    auto& bonus = managers.AddComponent<PanelSwitch>();
    bonus.panel = panels.bonus;

    rewards_scene::BuildMiniGames(area, manager, tries, video, panels);
    video.AddResetAllthings(Handle<Component>(&bonus), "Show");

    // A balance or an exchange that could not be stored says so here, over every panel.
    Text& notSaved = MakeText(canvas, "SaveFailedText", Place::At({0.5f, 0}, {0, 130}, {1000, 40}),
                              "", 28, palette::kRed);
    notSaved.bold = true;
    notSaved.Object().SetActive(false);
    manager.SaveFailedText = &notSaved;
    if (auto* exchanger = panels.exchange->GetComponent<ExchangeCoins>())
        exchanger->SaveFailedText = &notSaved;

    // The interstitial forwarder sits on a canvas of its own, drawn under the others.
    SceneObject& adsCanvas = MakeCanvas("MiniGamesAdsCanvas", 0);
    auto& ads = adsCanvas.AddComponent<MiniGamesAds>();
    SceneObject& loading = MakePanel(adsCanvas, "loadingPanal", Place::Fill(), palette::kDark);
    MakeText(loading, "LoadingText", Place::Centre({0, 0}, {600, 80}), "LOADING...", 44);
    ads.loadingPanal = &loading;
}

}  // namespace stuntway
