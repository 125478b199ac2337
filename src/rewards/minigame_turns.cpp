/*
 * Connects the mini-games' turn steps to Coins_manager and the scene's TryManager. The two admit
 * methods answer whether a turn may begin, while ChargeTurn and TurnStarted carry out its effects,
 * so a caller has to ask first. Both managers are looked up afresh on each call and either may be
 * absent.
 */
#include "rewards/minigame_turns.h"

#include "core/engine.h"
#include "core/log.h"
#include "rewards/coins_manager.h"
#include "rewards/minigames_ads.h"
#include "rewards/reward_tables.h"
#include "rewards/try_manager.h"

namespace stuntway {

void MiniGameTurnRules::Describe(Describer<MiniGameTurnRules>& d) {
    d.Handler("CoinsAdmitTurn", &MiniGameTurnRules::CoinsAdmitTurn)
        .Handler("TriesAdmitTurn", &MiniGameTurnRules::TriesAdmitTurn)
        .Handler("SlotOpenedWithPrize", &MiniGameTurnRules::SlotOpenedWithPrize);
}

bool MiniGameTurnRules::CoinsAdmitTurn() {
    Handle<Coins_manager> cm = Coins_manager::instance;
    if (!cm) {
        Log::Error("MiniGameTurnRules: no Coins_manager; the turn is refused");
        return false;
    }
    // A fixed 100, not the turn cost: a turn can take the balance below zero.
    if (cm->coins < kCoinsForTurn) {
        cm->NotEnoughCoins();
        return false;
    }
    return true;
}

// Reads the number of tries without using one up; OnSpin is left to TurnStarted.
bool MiniGameTurnRules::TriesAdmitTurn() {
    Handle<TryManager> tries = FindObjectOfType<TryManager>();
    if (!tries) {
        Log::Error("MiniGameTurnRules: no TryManager in the scene; the turn is refused");
        return false;
    }
    return tries->Tries >= 1;
}

// Without a manager this does nothing and logs nothing.
void MiniGameTurnRules::ChargeTurn() {
    if (Coins_manager::instance) Coins_manager::instance->TaptoSpin();
}

void MiniGameTurnRules::TurnStarted() {
    if (Handle<TryManager> tries = FindObjectOfType<TryManager>()) tries->OnSpin();
}

void MiniGameTurnRules::SlotOpenedWithPrize() {
    Log::Info("Full Reward");
    Handle<Coins_manager> cm = Coins_manager::instance;
    if (!cm) {
        Log::Error("MiniGameTurnRules: no Coins_manager; the slot pays nothing");
        return;
    }
    // The ad request comes first, but the coins below are paid whether or not an ad was asked for.
    if (rewards::TreasureHuntAsks(cm->no)) {
        Log::Error("Count " + std::to_string(cm->no));
        MiniGamesAds::RequestInterstitial();
    }
    cm->OnWinCoins();
}

}  // namespace stuntway
