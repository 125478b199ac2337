/*
 * Runs one turn at a time over a group of discs, paid for with a free turn. Turn passes its
 * checks, sets mUnderWay and schedules SectorsOn, which clears the flag and switches the colliders
 * on.
 */
#include "kits/minigames/free_turn_controller.h"

#include "core/log.h"
#include "kits/minigames/turn_rules.h"

namespace stuntway {

void FreeTurnController::Describe(Describer<FreeTurnController>& d) {
    d.Field("freeTurns", &FreeTurnController::freeTurns)
        .Field("startTurns", &FreeTurnController::startTurns)
        .Field("starwheel", &FreeTurnController::starwheel)
        .Field("discs", &FreeTurnController::discs)
        .Field("notEnoughTriesPanel", &FreeTurnController::notEnoughTriesPanel)
        .Field("rules", &FreeTurnController::rules)
        .Field("underWay", &FreeTurnController::mUnderWay)
        .Handler("Turn", &FreeTurnController::Turn)
        .Handler("SectorsOn", &FreeTurnController::SectorsOn)
        .Handler("ResetTurns", &FreeTurnController::ResetTurns);
}

void FreeTurnController::OnStart() { SetColliders(false); }

void FreeTurnController::SetColliders(bool on) {
    // Empty handles in the list are skipped.
    for (const auto& d : discs)
        if (d) d->SetSectorColliders(on);
}

void FreeTurnController::Turn() {
    if (mUnderWay) {
        Log::Info("FreeTurnController: a turn is under way; tap ignored");
        return;
    }
    TurnRules* turn = FindTurnRules(rules, "FreeTurnController");
    if (!turn) return;
    if (!turn->CoinsAdmitTurn()) return;
    // Tested after the coin check, so a turn refused for coins never opens this panel. Nothing is
    // charged or scheduled on this path, so the colliders stay off until a later SectorsOn.
    if (freeTurns < 1) {
        if (notEnoughTriesPanel) notEnoughTriesPanel->SetActive(true);
        SetColliders(false);
        return;
    }
    mUnderWay = true;
    // Read once, so the timer and the spins agree even if `starwheel` changes during the charge.
    // Colliders return after 3.0 s with spins of 2.5 s, or after 4.5 s with spins of 4.0 s.
    const float delay = ColliderDelay();
    SetColliders(false);
    CallLater("SectorsOn", delay);
    turn->ChargeTurn();
    --freeTurns;
    // Each spin rests half a second before its colliders return.
    for (const auto& d : discs)
        if (d) d->StartSpin(delay - 0.5f);
}

void FreeTurnController::SectorsOn() {
    mUnderWay = false;
    SetColliders(true);
}

// Sets the count rather than adding to it: with 2 left and startTurns 3 the result is 3. A turn
// under way carries on.
void FreeTurnController::ResetTurns() { freeTurns = startTurns; }

}  // namespace stuntway
