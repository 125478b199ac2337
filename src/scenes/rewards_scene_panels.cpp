// The reward scene's panels: not enough coins, no tries left (with the rewarded video and the
// way home), the exchange, the bonus a completed video opens, and the hint strip that each
// mini-game's pop-up fills.
#include "art/names.h"
#include "art/reward_names.h"
#include "game_flow/scene_helpers.h"
#include "rewards/exchange_coins.h"
#include "rewards/get_free_turn.h"
#include "rewards/give_reward.h"
#include "rewards/shining_item.h"
#include "scenes/rewards_scene_parts.h"
#include "scenes/scenes.h"
#include "scenes/ui_builder.h"

namespace stuntway::rewards_scene {
namespace {

using namespace ui;

// A dimmed full-screen panel with a dialog box in the middle; returns the box.
SceneObject& Dialog(SceneObject& canvas, const char* name, const char* title, Vec2 size,
                    SceneObject*& panelOut) {
    // The panel fills the canvas and the box is its child, so hiding the panel takes the dim
    // layer, the box and all its contents away together.
    SceneObject& panel = MakePanel(canvas, name, Place::Fill(), palette::kDim);
    SceneObject& box = MakePanel(panel, "Dialog", Place::Centre({0, 0}, size), palette::kPanel,
                                 pictures::kRounded);
    MakeText(box, "Title", Place::At({0.5f, 1}, {0, -48}, {size.x - 40, 60}), title, 44,
             palette::kYellow)
        .bold = true;
    // Hidden before the caller fills the box, so everything added afterwards, components included,
    // joins a panel that is already inactive.
    panel.SetActive(false);
    // Set before the return, so the caller's Panels field can be dereferenced as soon as Dialog
    // comes back; each dialog below relies on this for its close button.
    panelOut = &panel;
    return box;
}

// Takes the panel as well as the box, because the box is only a child: closing the box alone would
// leave the dim layer over the scene. The Handling sits on the button itself, so each close button
// carries its own target.
Button& CloseButton(SceneObject& box, SceneObject& panel, const char* name, const Place& place,
                    const char* label = "OK", Color color = palette::kGreen) {
    Button& b = MakeButton(box, name, place, label, color);
    auto& h = b.Object().AddComponent<Handling>();
    h.panel = &panel;
    OnClick(b, h, "on_go");
    return b;
}

// Decoration only: with raycastTarget off, the picture does not catch clicks meant for what lies
// under it.
void Icon(SceneObject& parent, const char* name, const Place& place, const char* picture) {
    MakePanel(parent, name, place, Color::White(), picture)
        .GetComponent<Image>()->raycastTarget = false;
}

}  // namespace

// Build order is draw order on this canvas, so the hint strip comes first and the dialogs cover
// it. Every field of the result is set here; BuildRewardsScene then passes the pointers to the
// wheel, the managers and the video.
Panels BuildPanels(SceneObject& canvas) {
    Panels p;

    // The hint strip under the mini-game's title, filled by the visit's pop-up.
    SceneObject& hint = MakePanel(canvas, "HintPanel", Place::Centre({330, 132}, {500, 38}),
                                  Color{0, 0, 0, 0.35f}, pictures::kRounded);
    // One strip serves all the variants: BuildMiniGames gives each PopUp this same pair with its
    // own text. The strip spans y 113 to 151, and its lower edge just meets the top of a
    // mini-game's pointer: -55 - 30 + 167 + 31 = 113. Moving either one needs the other checked.
    p.hint = &hint;
    p.hintText = &MakeText(hint, "HintText", Place::Fill(4), "", 20, Color{1, 1, 1, 0.95f});
    hint.SetActive(false);

    SceneObject& coinsBox = Dialog(canvas, "NoEnoughCoins", "NOT ENOUGH COINS", {640, 340},
                                   p.noCoins);
    MakeText(coinsBox, "Message", Place::Centre({0, 20}, {580, 90}),
             "A turn needs 100 coins. Exchange your diamonds and gems, or come back later.", 26);
    CloseButton(coinsBox, *p.noCoins, "NoCoinsOk", Place::Centre({0, -110}, {200, 76}));

    SceneObject& triesBox = Dialog(canvas, "NotEnoughTries", "NO TRIES LEFT", {700, 360},
                                   p.noTries);
    // Added to the panel, not the box, and before the HOME button, which fetches it from there
    // without a null check.
    p.noTries->AddComponent<GetFreeTurn>();
    MakeText(triesBox, "Message", Place::Centre({0, 30}, {640, 80}),
             "Watch a video for free turns.", 30);
    // Three buttons 200 wide at -220, 0 and 220 leave gaps of 20 and a margin of 30 on each side
    // of the 700-wide box.
    p.watchButton = &MakeButton(triesBox, "WatchVideoButton", Place::Centre({-220, -110},
                                                                            {200, 76}),
                                "WATCH", palette::kPurple);
    Button& home = MakeButton(triesBox, "NoTriesHome", Place::Centre({0, -110}, {200, 76}),
                              "HOME", palette::kRed);
    OnClick(home, *p.noTries->GetComponent<GetFreeTurn>(), "LoadScene",
            {Value(scene_index::kUser)});
    CloseButton(triesBox, *p.noTries, "NoTriesClose", Place::Centre({220, -110}, {200, 76}),
                "CLOSE", palette::kBlue);
    // Watching from the panel closes it too.
    auto& closeOnWatch = p.watchButton->Object().AddComponent<Handling>();
    closeOnWatch.panel = p.noTries;
    // Only the closing is bound here, since the RewardedVideo is not passed in; BuildRewardsScene
    // binds OnShowRewardedVideo to the same button later.
    OnClick(*p.watchButton, closeOnWatch, "on_go");

    SceneObject& exchangeBox = Dialog(canvas, "ExchangePanel", "EXCHANGE", {760, 460},
                                      p.exchange);
    // Must sit on the panel itself: BuildRewardsScene looks it up there with GetComponent to give
    // it the SaveFailedText.
    auto& exchange = p.exchange->AddComponent<ExchangeCoins>();
    Icon(exchangeBox, "DiamondIcon", Place::Centre({-260, 110}, {70, 70}),
         pictures::kRewardDiamond);
    exchange.Diamonds = &MakeText(exchangeBox, "Diamonds", Place::Centre({-150, 110}, {130, 60}),
                                  "0", 40, Color::White(), Text::Align::Left);
    Icon(exchangeBox, "GemIcon", Place::Centre({60, 110}, {70, 70}), pictures::kRewardGem);
    exchange.Crystals = &MakeText(exchangeBox, "Crystals", Place::Centre({170, 110}, {130, 60}),
                                  "0", 40, Color::White(), Text::Align::Left);
    // The rates are plain text, so they have to be edited by hand whenever the exchange's own
    // rates change. As written, 2 diamonds and 3 gems come to 160 coins.
    MakeText(exchangeBox, "Rates", Place::Centre({0, 45}, {700, 40}),
             "1 diamond = 50 coins     1 gem = 20 coins", 26, Color{1, 1, 1, 0.85f});
    // The prize: a coin pile under a moving shine.
    Icon(exchangeBox, "PrizeGlow", Place::Centre({0, -40}, {150, 150}), pictures::kRewardBurst);
    // Made directly rather than through Icon, which returns nothing, because the shine needs the
    // object. It comes after the glow so that it draws on top.
    SceneObject& prize = MakePanel(exchangeBox, "PrizeCoin", Place::Centre({0, -40}, {96, 96}),
                                   Color::White(), pictures::kRewardCoin);
    prize.GetComponent<Image>()->raycastTarget = false;
    auto& shine = prize.AddComponent<ShiningItem>();
    shine.shiningTime = 1.2f;
    shine.Min = 0;
    shine.Max = 1;
    exchange.showed_text = &MakeText(exchangeBox, "ShowedText", Place::Centre({0, -115},
                                                                            {700, 44}),
                                     "", 28, palette::kYellow);
    exchange.showed_text->bold = true;
    // Also handed out in Panels, as the rewarded video keeps a reference to this button.
    p.exchangeButton = &MakeButton(exchangeBox, "ExchangeCoinsButton",
                                   Place::Centre({-120, -180}, {220, 76}), "EXCHANGE",
                                   palette::kGreen);
    OnClick(*p.exchangeButton, exchange, "onExchange");
    CloseButton(exchangeBox, *p.exchange, "ExchangeClose", Place::Centre({120, -180}, {200, 76}),
                "CLOSE", palette::kRed);

    // The bonus of a completed video: the turns come back and the panel pays coins on opening.
    SceneObject& bonusBox = Dialog(canvas, "BonusPanel", "FREE TURNS!", {620, 360}, p.bonus);
    Icon(bonusBox, "BonusGlow", Place::Centre({0, 20}, {170, 170}), pictures::kRewardBurst);
    Icon(bonusBox, "BonusGift", Place::Centre({0, 20}, {100, 100}), pictures::kRewardGift);
    MakeText(bonusBox, "Message", Place::Centre({0, -65}, {580, 40}),
             "Your tries are back, with bonus coins.", 26);
    // Sits under the hidden panel, so it becomes active only when the panel is shown; on an object
    // active from the start, its payment would no longer be tied to the opening.
    bonusBox.AddChild("Reward").AddComponent<GiveReward>();
    CloseButton(bonusBox, *p.bonus, "BonusOk", Place::Centre({0, -130}, {200, 70}));
    return p;
}

}  // namespace stuntway::rewards_scene
