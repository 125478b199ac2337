// The eight mini-game variants of the reward scene, in the order of Coins_manager.Games:
//   0 jackpot wheel   one pointer, coin and diamond rules together (coins pay twice)
//   1 lucky spins     free-turn controller, diamond rules
//   2 coin wheel      one pointer, coins or nothing, an interstitial every third settlement
//   3 treasure hunt   six chests, three picks, four hold coins
//   4 match two       two pointers that must stop on equal prizes, 50 coins a turn
//   5 diamond wheel   one pointer, diamond rules, an interstitial on odd settlements
//   6 star spins      free-turn controller with `starwheel`, star rules
//   7 star wheel      one pointer, star rules, an interstitial on odd settlements
// Each wheel's sectors and its painted disc come from one face table (art/reward_wheels.h).
#include <algorithm>
#include <array>

#include "art/names.h"
#include "art/reward_names.h"
#include "art/reward_wheels.h"
#include "core/random.h"
#include "kits/minigames/prize_wheel.h"
#include "kits/minigames/sector_disc.h"
#include "platform/physics2d.h"
#include "rewards/pop_up.h"
#include "rewards/priorities_wheel.h"
#include "rewards/spin_wheel.h"
#include "scenes/rewards_scene_parts.h"
#include "scenes/ui_builder.h"

namespace stuntway::rewards_scene {
namespace {

using namespace ui;

enum class Kind { Wheel, Controller, Match, Hunt };

struct Variant {
    const char* object;
    const char* title;
    const char* hint;
    Kind kind;
    const char* face;
    bool random = false, diamonds = false, star = false, starwheel = false;
};

const std::array<Variant, 8> kVariants = {{
    {"JackpotWheel", "JACKPOT WHEEL", "Coins pay twice. Diamonds and gems pay too.", Kind::Wheel,
     "jackpot", true, true},
    {"LuckySpins", "LUCKY SPINS", "Free spins for coins, diamonds and gems.", Kind::Controller,
     "free", false, true},
    {"CoinWheel", "COIN WHEEL", "Stop on coins to win coins.", Kind::Wheel, "coins", true},
    {"TreasureHunt", "TREASURE HUNT", "Open a chest: four of six hold coins.", Kind::Hunt, ""},
    {"MatchTwo", "MATCH TWO", "Both pointers on the same prize win it.", Kind::Match, "match"},
    {"DiamondWheel", "DIAMOND WHEEL", "Diamonds by one or ten, gems and coins.", Kind::Wheel,
     "diamonds", false, true},
    {"StarSpins", "STAR SPINS", "Free spins: a star pays every currency.", Kind::Controller,
     "freestar", false, false, true, true},
    {"StarWheel", "STAR WHEEL", "A star pays coins, diamonds and gems.", Kind::Wheel, "star",
     false, false, true},
}};

constexpr float kDiscY = -30;
// The painted sectors end short of the picture's edge, where the rim begins.
constexpr float kSectorRadius = kMiniDisc / 2 * 228.0f / 256.0f;

// The disc with its rim, hub and sector colliders, from the face table of `face`.
SectorDisc& Disc(SceneObject& game, const char* face) {
    const art::WheelFace* f = art::MiniFace(face);
    SceneObject& holder = MakeWidget(game, "Wheel", Place::Centre({0, kDiscY},
                                                                 {kMiniDisc, kMiniDisc}));
    SceneObject& disc = MakePanel(holder, "Disc", Place::Fill(), Color::White(),
                                  f ? f->picture : "");
    auto& sectors = disc.AddComponent<SectorDisc>();
    std::vector<std::string> tags;
    if (f)
        for (const art::FaceSector& s : f->sectors) tags.emplace_back(s.tag);
    sectors.BuildSectors(tags, kSectorRadius);
    MakePanel(holder, "Rim", Place::Fill(), Color::White(), pictures::kRewardRim);
    MakePanel(holder, "Hub", Place::Centre({0, 0}, {64, 64}), Color::White(), pictures::kRewardHub);
    return sectors;
}

// A pointer over the top (or, turned half round, the bottom) of the disc; its collider sits
// inside the sectors, narrower than one, so at rest it touches exactly one.
SceneObject& Pointer(SceneObject& game, const char* name, bool bottom) {
    const float rest = kMiniDisc / 2 + 2;
    SceneObject& o = MakePanel(game, name, Place::Centre({0, kDiscY + (bottom ? -rest : rest)},
                                                        {50, 62}),
                               Color::White(), pictures::kRewardPointer);
    o.GetComponent<Image>()->raycastTarget = false;
    if (bottom) o.Pose().SetLocalEulerAngles({0, 0, 180});
    auto& c = o.AddComponent<BoxCollider2D>();
    c.size = {10, 26};
    c.offset = {0, kSectorRadius * 0.8f - rest};
    return o;
}

Button& SpinButton(SceneObject& game, const char* label = "SPIN") {
    return MakeButton(game, "SpinButton", Place::Centre({-100, -222}, {200, 72}), label,
                      palette::kGreen, pictures::kButton, 32);
}

TurnsReadout& Readout(SceneObject& game, const char* caption) {
    Text& t = MakeText(game, "TurnsLeft", Place::Centre({120, -222}, {200, 50}), "", 28,
                       Color::White());
    t.bold = true;
    auto& r = game.AddComponent<TurnsReadout>();
    r.text = &t;
    r.caption = caption;
    return r;
}

void BuildHunt(SceneObject& game, TryManager&) {
    auto& hunt = game.AddComponent<TreasureHunt>();
    hunt.picks = 3;
    // Four of the six chests hold coins; which ones changes with the run's seed.
    std::array<bool, 6> prize{true, true, true, true, false, false};
    for (int i = 5; i > 0; --i) std::swap(prize[i], prize[Random::Range(0, i + 1)]);
    for (int i = 0; i < 6; ++i) {
        Vec2 at{-160.0f + 160.0f * static_cast<float>(i % 3), i < 3 ? 45.0f : -105.0f};
        Button& b = MakeButton(game, ("Chest" + std::to_string(i + 1)).c_str(),
                               Place::Centre(at, {150, 132}), "", Color::White(),
                               pictures::kRewardChest);
        auto& slot = b.Object().AddComponent<TreasureSlot>();
        slot.hasPrize = prize[i];
        SceneObject& open = MakePanel(b.Object(), "Revealed", Place::Fill(),
                                      prize[i] ? Color::White() : Color{0.45f, 0.45f, 0.5f, 1},
                                      pictures::kRewardChestOpen);
        open.GetComponent<Image>()->raycastTarget = false;
        Text& what = MakeText(open, "Label", Place::At({0.5f, 0}, {0, 16}, {150, 34}),
                              prize[i] ? "COINS!" : "EMPTY", 24,
                              prize[i] ? palette::kYellow : Color::White());
        what.bold = true;
        open.SetActive(false);
        slot.revealed = &open;
        OnClick(b, slot, "Open");
        hunt.slots.emplace_back(&slot);
    }
    Readout(game, "PICKS").hunt = &hunt;
}

}  // namespace

void BuildMiniGames(SceneObject& area, Coins_manager& manager, TryManager& tries,
                    RewardedVideo& video, const Panels& panels) {
    for (const Variant& v : kVariants) {
        SceneObject& game = MakeWidget(area, v.object, Place::Fill());
        MakeText(game, "Title", Place::At({0.5f, 1}, {0, -32}, {480, 50}), v.title, 38,
                 palette::kYellow)
            .bold = true;
        auto& popUp = game.AddComponent<PopUp>();
        popUp.pop_up_panel = panels.hint;
        popUp.pop_up_text = panels.hintText;
        popUp.text_to_show = v.hint;

        if (v.kind == Kind::Hunt) {
            BuildHunt(game, tries);
        } else if (v.kind == Kind::Match) {
            SectorDisc& disc = Disc(game, v.face);
            Pointer(game, "FirstPointer", false).AddComponent<PrioritiesWheel>().string1 = true;
            Pointer(game, "SecondPointer", true).AddComponent<PrioritiesWheel>().string1 = false;
            auto& wheel = game.AddComponent<PrizeWheel>();
            wheel.disc = &disc;
            wheel.notEnoughTriesPanel = panels.noTries;
            OnClick(SpinButton(game, "SPIN  50"), wheel, "Spin");
            Readout(game, "TRIES").tries = &tries;
        } else {
            SectorDisc& disc = Disc(game, v.face);
            auto& pointer = Pointer(game, "Pointer", false).AddComponent<Spin_wheel_1>();
            pointer.random_spinwheel = v.random;
            pointer.diamonds_Spin_wheel = v.diamonds;
            pointer.WheelStar = v.star;
            if (v.kind == Kind::Wheel) {
                auto& wheel = game.AddComponent<PrizeWheel>();
                wheel.disc = &disc;
                wheel.notEnoughTriesPanel = panels.noTries;
                OnClick(SpinButton(game, "SPIN  300"), wheel, "Spin");
                Readout(game, "TRIES").tries = &tries;
            } else {
                auto& controller = game.AddComponent<FreeTurnController>();
                controller.starwheel = v.starwheel;
                controller.freeTurns = controller.startTurns = 3;
                controller.discs.emplace_back(&disc);
                controller.notEnoughTriesPanel = panels.noTries;
                OnClick(SpinButton(game, "SPIN  300"), controller, "Turn");
                Readout(game, "FREE").controller = &controller;
                // A completed video gives the controller its free turns back as well.
                video.AddResetAllthings(Handle<Component>(&controller), "ResetTurns");
            }
        }
        game.SetActive(false);
        manager.Games.emplace_back(&game);
    }
}

}  // namespace stuntway::rewards_scene
