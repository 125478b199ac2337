/*
 * Keeps the reward scene's three balances in step with the settings store and the wheel's
 * counters. OnStart picks a mini-game and loads the balances; the spin and win handlers then
 * choose an amount and pass it to Change, which updates memory and the wheel only after the store
 * has accepted the new value. compare turns two matching strings into prizes by calling those same
 * win handlers.
 */
#include "rewards/coins_manager.h"

#include "core/engine.h"
#include "core/log.h"
#include "core/random.h"
#include "game_flow/saved_keys.h"
#include "game_flow/store_notice.h"
#include "platform/settings_store.h"
#include "rewards/fortune_wheel.h"
#include "rewards/minigames_ads.h"
#include "rewards/reward_tables.h"

namespace stuntway {
namespace {

void Show(const Handle<Text>& text, int value) {
    if (text) text->text = std::to_string(value);
}

}  // namespace

void Coins_manager::Describe(Describer<Coins_manager>& d) {
    d.Field("coins", &Coins_manager::coins)
        .Field("diamonds", &Coins_manager::diamonds)
        .Field("Gems", &Coins_manager::Gems)
        .Static("instance", &Coins_manager::instance)
        .Field("FortuneWheelManager", &Coins_manager::FortuneWheelManager)
        .Field("string1", &Coins_manager::string1)
        .Field("string2", &Coins_manager::string2)
        .Field("Games", &Coins_manager::Games)
        .Field("No_Enough_Coins", &Coins_manager::No_Enough_Coins)
        .Static("MiniGamesIndex", &Coins_manager::MiniGamesIndex)
        .Field("no", &Coins_manager::no)
        .Field("SaveFailedText", &Coins_manager::SaveFailedText)
        .Handler("ActiveGame", &Coins_manager::ActiveGame)
        .Handler("TaptoSpin", &Coins_manager::TaptoSpin)
        .Handler("OnWinCoins", &Coins_manager::OnWinCoins)
        .Handler("OnWinDiamonds", &Coins_manager::OnWinDiamonds)
        .Handler("OnWin10Diamonds", &Coins_manager::OnWin10Diamonds)
        .Handler("OnWinGems", &Coins_manager::OnWinGems)
        .Handler("compare", &Coins_manager::compare)
        .Handler("NotEnoughCoins", &Coins_manager::NotEnoughCoins);
}

void Coins_manager::OnCreate() { instance = this; }

void Coins_manager::OnDestroy() {
    // Clears the shared handle only if it still points here; a newer Coins_manager may have taken
    // it over in its OnCreate.
    if (instance == this) instance.Reset();
}

void Coins_manager::OnStart() {
    // -1 asks for a random game; another value is used as it stands. ActiveGame checks the index,
    // so an empty list or an index past the end is logged there.
    no = MiniGamesIndex == -1 ? Random::Range(0, static_cast<int>(Games.size())) : MiniGamesIndex;
    ActiveGame();
    LoadBalances();
}

void Coins_manager::ActiveGame() {
    const int count = static_cast<int>(Games.size());
    // The range is tested before the entry is read, because indexing outside the vector is
    // undefined. The last test catches an entry whose handle is empty.
    if (no < 0 || no >= count || !Games[static_cast<std::size_t>(no)]) {
        Log::Error("Coins_manager: no mini-game at index " + std::to_string(no) + " of " +
                   std::to_string(count) + "; none is shown");
        return;
    }
    Games[static_cast<std::size_t>(no)]->SetActive(true);
}

void Coins_manager::LoadBalances() {
    // Called only for its error line; the handle is read directly below.
    Wheel();
    if (Settings::GetInt(keys::kFirstTime) != 0) {
        diamonds = Settings::GetInt(keys::kDiamonds);
        coins = Settings::GetInt(keys::kCoins);
        Gems = Settings::GetInt(keys::kGems);
        // Loading writes the labels at once: no counter runs, and the wheel's previous and current
        // amounts are not touched here.
        if (FortuneWheelManager) {
            Show(FortuneWheelManager->CurrentCoinsText, coins);
            Show(FortuneWheelManager->Gems, Gems);
            Show(FortuneWheelManager->Diamonds, diamonds);
        }
        return;
    }
    // The marker and the credit land together: a failed write must not lose the credit for
    // good, nor pay it twice. Unstored, the credit is not shown and comes on a later visit.
    const int credited = rewards::AddClamped(coins, kFirstVisitCoins, "Coins_manager coins");
    const UpdateResult r = Settings::Update([credited](SettingsBatch& b) {
        b.SetInt(keys::kFirstTime, 1);
        b.SetInt(keys::kCoins, credited);
        return true;
    });
    if (r == UpdateResult::Stored) {
        coins = credited;
    } else {
        Log::Error("Coins_manager: the first-visit coins could not be stored");
        ShowNotSaved(SaveFailedText);
    }
    // A first visit writes only the coin label. After a failed store it shows the coins without
    // the credit.
    if (FortuneWheelManager) Show(FortuneWheelManager->CurrentCoinsText, coins);
}

stuntway::FortuneWheelManager* Coins_manager::Wheel() {
    if (FortuneWheelManager) return FortuneWheelManager.TryGet();
    if (!mToldNoWheel)
        Log::Error("Coins_manager: no FortuneWheelManager; balances are stored but neither "
                   "shown nor counted");
    mToldNoWheel = true;
    return nullptr;
}

// Selects the balance, its key and the matching wheel fields, with coins as the default, then
// applies delta. For 500 coins and a delta of -300, 200 is stored, the wheel's previous amount
// becomes 500 and its current amount 200. Without a wheel both pointers stay null and only the
// store and the balance change.
void Coins_manager::Change(Balance which, long long delta) {
    auto* wheel = Wheel();
    int* balance = &coins;
    const char* key = keys::kCoins;
    int* previous = wheel ? &wheel->PreviousCoinsAmount : nullptr;
    int* current = wheel ? &wheel->CurrentCoinsAmount : nullptr;
    auto counter = stuntway::FortuneWheelManager::Counter::Coins;
    const char* sequence = "UpdateCoinsAmount";
    if (which == Balance::Diamonds) {
        balance = &diamonds;
        key = keys::kDiamonds;
        previous = wheel ? &wheel->PreviousAmountDiamonds : nullptr;
        current = wheel ? &wheel->CurrentAmountDiamonds : nullptr;
        counter = stuntway::FortuneWheelManager::Counter::Diamonds;
        sequence = "UpdateDiamondsAmount";
    } else if (which == Balance::Gems) {
        balance = &Gems;
        key = keys::kGems;
        previous = wheel ? &wheel->PreviousAmountGems : nullptr;
        current = wheel ? &wheel->CurrentAmountGems : nullptr;
        counter = stuntway::FortuneWheelManager::Counter::Gems;
        sequence = "UpdateGemsAmount";
    }
    const int changed = rewards::AddClamped(*balance, delta, std::string("Coins_manager ") + key);
    // The store comes before any change in memory, so a refusal leaves nothing to undo.
    if (!Settings::SetInt(key, changed)) {
        // Never shown as done: the balance and the counters stay as they were.
        Log::Error(std::string("Coins_manager: ") + key + " could not be stored; " +
                   std::to_string(*balance) + " kept");
        ShowNotSaved(SaveFailedText);
        return;
    }
    // Must run before the balance is overwritten on the next line, or the counter would start from
    // the new value.
    if (previous) *previous = *balance;
    *balance = changed;
    if (current) *current = *balance;
    // The wheel's counter, run as a sequence of this component.
    if (wheel)
        StartSequence(stuntway::FortuneWheelManager::CountUp(FortuneWheelManager, counter),
                      sequence);
}

void Coins_manager::TaptoSpin() {
    int cost = kDefaultTurnCost;   // without a wheel to ask
    // The matching game has its own price and does not look at the wheel; the other games pay the
    // wheel's TurnCost, or 300 when there is no wheel.
    if (no == rewards::kMatchingGame) {
        cost = rewards::kMatchingGameTurnCost;
    } else if (auto* wheel = Wheel()) {
        cost = wheel->TurnCost;
    }
    // Widened before the minus sign, since negating the lowest int would overflow.
    Change(Balance::Coins, -static_cast<long long>(cost));
}

void Coins_manager::OnWinCoins() {
    // The upper end of Range is exclusive, hence the + 1: Range(100, 1500) draws from 100 to 1499.
    const int won = Random::Range(kWinCoinsLow, kWinCoinsHigh + 1);
    Change(Balance::Coins, won);
}

void Coins_manager::OnWinDiamonds() {
    Log::Info("here diamonds");
    Change(Balance::Diamonds, kWinDiamonds);
}

void Coins_manager::OnWin10Diamonds() {
    Log::Info("here 10 diamonds");
    Change(Balance::Diamonds, kWinTenDiamonds);
}

void Coins_manager::OnWinGems() {
    Log::Info("here gems");
    Change(Balance::Gems, kWinGems);
}

void Coins_manager::compare() {
    auto* wheel = Wheel();
    if (wheel) Log::Error("Count " + std::to_string(wheel->SpinCount));
    Log::Info("Better Luck Next Time");
    // Decided on the spin count as it was before this round, because SpinCount is updated only at
    // the end.
    if (wheel && rewards::MatchingGameAsks(no, wheel->SpinCount)) {
        Log::Error("Count " + std::to_string(no));
        MiniGamesAds::RequestInterstitial();
    }
    // Strings that differ pay nothing, but the round still reaches the SpinCount update below.
    if (string1 == string2) {
        // Only "Gift" is drawn at random, as 0, 1 or 2; other matches pass 0.
        const int draw = string1 == "Gift" ? Random::Range(0, 3) : 0;
        // Each prize goes through its own handler and so is stored separately: if one is refused,
        // the others can still be paid.
        for (rewards::Prize p : rewards::MatchingPrizes(string1, string2, draw)) {
            switch (p) {
                case rewards::Prize::Coins: OnWinCoins(); break;
                case rewards::Prize::Diamond: OnWinDiamonds(); break;
                case rewards::Prize::TenDiamonds: OnWin10Diamonds(); break;
                case rewards::Prize::Gems: OnWinGems(); break;
            }
        }
    }
    // A prize above may have changed the scene: the wheel is asked for again.
    if (auto* after = Wheel()) after->SpinCount = rewards::Raised(after->SpinCount);
}

void Coins_manager::NotEnoughCoins() {
    if (No_Enough_Coins) No_Enough_Coins->SetActive(true);
}

}  // namespace stuntway
