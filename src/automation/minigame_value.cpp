/*
 * Works out expected values without playing the mini-games: it brings the game to the main menu,
 * loads the reward scene and reads the mini-game objects found there. MeasureMiniGames controls
 * the steps. The helpers turn prizes into a Haul and sector tags into the mean prize of a turn,
 * which is then scaled by the turns, reduced by their cost and averaged over the games. Objects
 * are looked up only after the loaded scene has run a few frames, and a failed step returns early
 * with `error` set.
 */
#include "automation/minigame_value.h"

#include <cmath>

#include "automation/gameplay_stage.h"
#include "automation/script_runner.h"
#include "core/engine.h"
#include "core/scene_object.h"
#include "kits/minigames/free_turn_controller.h"
#include "kits/minigames/prize_wheel.h"
#include "kits/minigames/sector_disc.h"
#include "kits/minigames/treasure_hunt.h"
#include "rewards/coins_manager.h"
#include "rewards/exchange_coins.h"
#include "rewards/fortune_wheel.h"
#include "rewards/give_reward.h"
#include "rewards/priorities_wheel.h"
#include "rewards/reward_tables.h"
#include "rewards/spin_wheel.h"
#include "rewards/try_manager.h"

namespace stuntway::automation {

namespace {

constexpr float kFrameSeconds = 0.02f;
constexpr int kSceneFrames = 5;
// The fortune wheel's twelve stops, 30 degrees apart (its sector angles).
constexpr int kFortuneSectors = 12;

Haul PrizeHaul(rewards::Prize prize) {
    Haul h;
    switch (prize) {
        case rewards::Prize::Coins:
            // A coin prize is a range, so its midpoint stands for it: bounds of 10 and 25 would
            // give 17.5. Dividing by 2.0 keeps the half that integer division would drop.
            h.coins = (Coins_manager::kWinCoinsLow + Coins_manager::kWinCoinsHigh) / 2.0;
            break;
        case rewards::Prize::Diamond: h.diamonds = Coins_manager::kWinDiamonds; break;
        case rewards::Prize::TenDiamonds: h.diamonds = Coins_manager::kWinTenDiamonds; break;
        case rewards::Prize::Gems: h.gems = Coins_manager::kWinGems; break;
    }
    return h;
}

Haul PrizesHaul(const std::vector<rewards::Prize>& prizes) {
    Haul h;
    for (rewards::Prize p : prizes) h += PrizeHaul(p);
    return h;
}

std::vector<std::string> Tags(const SectorDisc& disc) {
    std::vector<std::string> tags;
    for (int i = 0; i < disc.SectorCount(); ++i) tags.push_back(disc.SectorTag(i));
    return tags;
}

// The mean prize of a one-pointer turn: each sector equally likely, every rule set that is on.
Haul OnePointerTurn(const Spin_wheel_1& pointer, const std::vector<std::string>& tags) {
    Haul sum;
    for (const std::string& tag : tags) {
        // The switches are independent, so with two of them on a sector adds both rules' prizes;
        // the divisor below stays the number of sectors.
        if (pointer.random_spinwheel) sum += PrizesHaul(rewards::RandomSpinwheelRule(tag).prizes);
        if (pointer.diamonds_Spin_wheel)
            sum += PrizesHaul(rewards::DiamondsSpinWheelRule(tag).prizes);
        if (pointer.WheelStar) sum += PrizesHaul(rewards::WheelStarRule(tag).prizes);
    }
    return tags.empty() ? Haul{} : sum * (1.0 / static_cast<double>(tags.size()));
}

// The mean prize of a matching turn: the second pointer stands `offset` sectors from the first;
// a "Gift" pair draws one of its three outcomes.
Haul MatchingTurn(const std::vector<std::string>& tags, int offset) {
    const int n = static_cast<int>(tags.size());
    if (n == 0) return {};
    Haul sum;
    for (int i = 0; i < n; ++i) {
        const std::string& a = tags[static_cast<std::size_t>(i)];
        // The inner % keeps the sign of a negative sum, so n is added before the second one: with
        // n = 12, i = 0 and offset -3, the index is 9.
        const std::string& b = tags[static_cast<std::size_t>(((i + offset) % n + n) % n)];
        Haul pair;
        for (int draw = 0; draw < 3; ++draw)
            pair += PrizesHaul(rewards::MatchingPrizes(a, b, draw));
        // The three draws are summed and averaged, so a pair whose prizes ignore the draw keeps
        // its plain value.
        sum += pair * (1.0 / 3);
    }
    return sum * (1.0 / n);
}

// Sectors between the two pointers of the matching game, from their turn about the disc.
int PointerOffset(const std::vector<PrioritiesWheel*>& pointers, int sectors) {
    // The test on sectors also keeps the degrees per sector below from being a division by zero.
    if (pointers.size() != 2 || sectors == 0) return 0;
    const float a = pointers[0]->Object().Pose().LocalEulerAngles().z;
    const float b = pointers[1]->Object().Pose().LocalEulerAngles().z;
    // Rounding absorbs small angle errors. The result may go the long way round: 350 and 20
    // degrees on 12 sectors give -330 / 30 = -11, which MatchingTurn wraps to 1.
    return static_cast<int>(std::lround((b - a) / (360.0f / static_cast<float>(sectors))));
}

}  // namespace

double Haul::CoinWorth() const {
    return coins + diamonds * ExchangeCoins::kCoinsPerDiamond + gems * ExchangeCoins::kCoinsPerGem;
}

Haul& Haul::operator+=(const Haul& o) {
    coins += o.coins;
    diamonds += o.diamonds;
    gems += o.gems;
    return *this;
}

Haul Haul::operator*(double k) const { return {coins * k, diamonds * k, gems * k}; }

MiniGameValue MeasureMiniGames(GameHost& host, Engine& engine) {
    MiniGameValue value;
    if (!RunToMainMenu(host, engine, kFrameSeconds)) {
        value.error = "the game did not reach the main menu";
        return value;
    }
    engine.LoadScene("Rewards");
    for (int i = 0; i < kSceneFrames; ++i) host.Frame(kFrameSeconds);
    Handle<Coins_manager> manager = FindObjectOfType<Coins_manager>();
    Handle<TryManager> tries = FindObjectOfType<TryManager>();
    Handle<FortuneWheelManager> fortune = FindObjectOfType<FortuneWheelManager>();
    if (!manager || !tries || !fortune || manager->Games.empty()) {
        value.error = "the reward scene has no mini-games, tries or fortune wheel to read";
        return value;
    }
    value.fortuneCost = fortune->TurnCost;
    for (int i = 1; i <= kFortuneSectors; ++i) {
        // 1800 is five full turns and drops out in fmod: i = 1 gives 1830, then 30, so the stop is
        // -30; i = 12 gives 2160, then 0.
        const float stop = -std::fmod(30.0f * static_cast<float>(i) + 1800.0f, 360.0f);
        value.fortunePrize += rewards::FortunePrize(rewards::WholeDegrees(stop));
    }
    value.fortunePrize /= kFortuneSectors;

    // The bonus panel a completed video opens (hidden until then) pays a coin prize as it opens.
    const bool bonusPays =
        engine.FindFirst([](SceneObject& o) { return o.GetComponent<GiveReward>() != nullptr; },
                         true) != nullptr;

    for (std::size_t index = 0; index < manager->Games.size(); ++index) {
        SceneObject* object = manager->Games[index].TryGet();
        // An entry whose object is gone is left out and does not count in the mean below.
        if (!object) continue;
        MiniGameValue::Game game;
        game.name = object->Name();
        // The matching game is known by its place in Games, so reordering that list would move its
        // price to another game.
        const int cost = static_cast<int>(index) == rewards::kMatchingGame
                             ? rewards::kMatchingGameTurnCost
                             : fortune->TurnCost;
        if (auto* hunt = object->GetComponent<TreasureHunt>()) {
            int prizes = 0;
            for (const auto& slot : hunt->slots) prizes += slot && slot->hasPrize;
            game.turns = hunt->picks;
            game.turnCost = 0;
            // Kept as a double so that prizes / slots is not truncated: 3 prizes in 12 slots give
            // each pick a chance of 0.25.
            const double slots = static_cast<double>(hunt->slots.size());
            if (slots > 0)
                game.perTurn = PrizeHaul(rewards::Prize::Coins) * (prizes / slots);
            game.seconds = kHuntPickSeconds * game.turns;
        } else if (auto* controller = object->GetComponent<FreeTurnController>()) {
            auto* pointer = object->GetComponentInChildren<Spin_wheel_1>(true);
            SectorDisc* disc = controller->discs.empty() ? nullptr : controller->discs[0].TryGet();
            if (pointer && disc) game.perTurn = OnePointerTurn(*pointer, Tags(*disc));
            game.turns = controller->startTurns;
            game.turnCost = cost;
            game.seconds = controller->ColliderDelay() * game.turns;
            game.videoRestores = true;
        } else if (auto* wheel = object->GetComponent<PrizeWheel>()) {
            SectorDisc* disc = wheel->disc.TryGet();
            std::vector<PrioritiesWheel*> pair;
            object->GetComponentsInChildren(pair, true);
            const std::vector<std::string> tags = disc ? Tags(*disc) : std::vector<std::string>{};
            double turnSeconds = PrizeWheel::kColliderDelay;
            if (!pair.empty()) {
                const int offset = PointerOffset(pair, static_cast<int>(tags.size()));
                game.perTurn = MatchingTurn(tags, offset);
                turnSeconds += 1;   // the settlement comes a second after the first pointer's
            } else if (auto* pointer = object->GetComponentInChildren<Spin_wheel_1>(true)) {
                game.perTurn = OnePointerTurn(*pointer, tags);
            }
            game.turns = tries->IntialTries;
            game.turnCost = cost;
            game.seconds = turnSeconds * game.turns;
            game.videoRestores = true;
        }
        // Costs come out of the coins only, so a visit can be worth less than nothing: 3 turns at
        // 100 coins with a mean prize of 80 leave -60. An object with none of the three components
        // keeps zero turns and still enters the mean.
        game.perVisit = game.perTurn * game.turns;
        game.perVisit.coins -= static_cast<double>(game.turnCost) * game.turns;
        value.games.push_back(game);
    }
    const double share = 1.0 / static_cast<double>(value.games.size());
    for (const MiniGameValue::Game& g : value.games) {
        value.visit += g.perVisit * share;
        value.visitSeconds += g.seconds * share;
        // The share is still one of all the games, so a game that a video does not restore counts
        // as zero: with 1 of 4 restored, `video` gets a quarter of that game's visit.
        if (g.videoRestores) {
            value.video += g.perVisit * share;
            value.videoSeconds += g.seconds * share;
        }
    }
    value.visitSeconds += kRewardVisitOverheadSeconds;
    // Paid once per video whichever game is shown, so it is added whole and not by share.
    if (bonusPays) value.video += PrizeHaul(rewards::Prize::Coins);
    return value;
}

}  // namespace stuntway::automation
