/*
 * Runs a prize wheel's turn from the tap to the return of its sector colliders. OnStart bounds the
 * spin time, Spin checks, charges and starts the disc, and the delayed SectorsOn ends the turn.
 * mUnderWay spans that whole time and keeps turns from overlapping.
 */
#include "kits/minigames/prize_wheel.h"

#include <cmath>

#include "core/log.h"
#include "kits/minigames/turn_rules.h"

namespace stuntway {

void PrizeWheel::Describe(Describer<PrizeWheel>& d) {
    d.Field("disc", &PrizeWheel::disc)
        .Field("notEnoughTriesPanel", &PrizeWheel::notEnoughTriesPanel)
        .Field("rules", &PrizeWheel::rules)
        .Field("spinSeconds", &PrizeWheel::spinSeconds)
        .Field("underWay", &PrizeWheel::mUnderWay)
        .Handler("Spin", &PrizeWheel::Spin)
        .Handler("SectorsOn", &PrizeWheel::SectorsOn);
}

void PrizeWheel::OnStart() {
    // The spin must rest before the colliders come back, or every sector passing the pointer
    // would settle a turn of its own.
    const float longest = kColliderDelay - 0.2f;
    // The finite test is needed because NaN fails both comparisons and would pass as valid. A
    // value of 3.0 becomes 2.2, as does 0 or a negative one, while 2.0 stays.
    if (!std::isfinite(spinSeconds) || spinSeconds <= 0 || spinSeconds > longest) {
        Log::Error("PrizeWheel on " + Object().Name() + ": spinSeconds " +
                   std::to_string(spinSeconds) + " must be in (0, " + std::to_string(longest) +
                   "]; using " + std::to_string(longest));
        spinSeconds = longest;
    }
    if (disc) disc->SetSectorColliders(false);
}

void PrizeWheel::Spin() {
    if (mUnderWay) {
        Log::Info("PrizeWheel: a turn is under way; tap ignored");
        return;
    }
    // Refused ahead of the rules, so a wheel without a disc costs nothing.
    if (!disc) {
        Log::Error("PrizeWheel on " + Object().Name() + ": no disc; the turn is refused");
        return;
    }
    TurnRules* turn = FindTurnRules(rules, "PrizeWheel");
    if (!turn) return;
    if (!turn->CoinsAdmitTurn()) return;
    if (!turn->TriesAdmitTurn()) {
        if (notEnoughTriesPanel) notEnoughTriesPanel->SetActive(true);
        return;
    }
    mUnderWay = true;
    // The previous turn left the colliders on, so they must go off before the disc moves.
    disc->SetSectorColliders(false);
    CallLater("SectorsOn", kColliderDelay);
    turn->ChargeTurn();
    // With the default 2.0 s the disc rests 0.4 s before the colliders return at 2.4 s.
    disc->StartSpin(spinSeconds);
    // The charge may have changed the scene; the rules are looked up again.
    if (TurnRules* after = FindTurnRules(rules, "PrizeWheel")) after->TurnStarted();
}

// New taps count again from here. The disc is tested afresh because Spin's check was made 2.4 s
// earlier.
void PrizeWheel::SectorsOn() {
    mUnderWay = false;
    if (disc) disc->SetSectorColliders(true);
}

}  // namespace stuntway
