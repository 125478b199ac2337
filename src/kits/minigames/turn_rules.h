// Turn rules: what the game decides around a turn of this package's games. The package knows no
// balances or tries; a game component implements this interface and the package calls it at the
// fixed points of its turn entry points, in order. The package finds the rules on the component
// a game names in its `rules` field, else on the first component of the scene that implements
// them; without any, a turn is refused with one error line.
#pragma once

#include <string>

#include "core/component.h"
#include "core/handle.h"

namespace stuntway {

class TurnRules {
public:
    virtual ~TurnRules() = default;

    // First check of every turn: false stops the turn (the game has shown its own notice).
    virtual bool CoinsAdmitTurn() = 0;
    // Prize wheels only: false stops the turn and the wheel shows its not-enough-tries panel.
    virtual bool TriesAdmitTurn() = 0;
    // Charges the turn; runs after the sector colliders were switched off.
    virtual void ChargeTurn() = 0;
    // Prize wheels only: the spin has started.
    virtual void TurnStarted() = 0;
    // Treasure hunt: a slot holding a prize was opened (after the slot's own open effect).
    virtual void SlotOpenedWithPrize() = 0;
};

// The rules of `named` when it implements them, else the scene's first component that does;
// nullptr (with one error line naming `game`) when there are none. Never keep the result.
TurnRules* FindTurnRules(const Handle<Component>& named, const std::string& game);

}  // namespace stuntway
