// MiniGameTurnRules: the game's steps at the turn entry points of the mini-games package
// (kits/minigames/turn_rules.h): the fixed 100-coin check (not the turn cost), the scene's
// TryManager, Coins_manager.TaptoSpin, and the treasure hunt's "Full Reward" with its cadence
// and random coins. One per reward scene; the package finds it.
#pragma once

#include "core/describe.h"
#include "kits/minigames/turn_rules.h"

namespace stuntway {

class MiniGameTurnRules : public Component, public TurnRules {
    SW_COMPONENT(MiniGameTurnRules)
public:
    static void Describe(Describer<MiniGameTurnRules>& d);

    static constexpr int kCoinsForTurn = 100;

    bool CoinsAdmitTurn() override;
    bool TriesAdmitTurn() override;
    void ChargeTurn() override;
    void TurnStarted() override;
    void SlotOpenedWithPrize() override;
};

}  // namespace stuntway
