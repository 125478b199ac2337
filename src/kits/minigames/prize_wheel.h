// Prize wheel: a sector disc with a spin button. A turn, in order: the game's coin check, its
// try check (the wheel's not-enough-tries panel when it refuses), the sector colliders off and
// back on `colliderDelay` later, the game's charge, the spin (no forced reward), the game's
// turn-started step. The spin rests before the colliders return, so the pointer's contact with
// the sector under it settles the turn once. A tap while a turn is under way is ignored.
// The sectors start switched off: only a turn brings them on, so a visit never settles a prize
// nobody spun for.
#pragma once

#include "core/describe.h"
#include "kits/minigames/sector_disc.h"

namespace stuntway {

class PrizeWheel : public Component {
    SW_COMPONENT(PrizeWheel)
public:
    static void Describe(Describer<PrizeWheel>& d);

    static constexpr float kColliderDelay = 2.4f;   ///< s of game time

    Handle<SectorDisc> disc;                 ///< the turning disc
    Handle<SceneObject> notEnoughTriesPanel; ///< shown when the game refuses for lack of tries
    Handle<Component> rules;                 ///< the game's turn rules (turn_rules.h)
    float spinSeconds = 2.0f;                ///< s; kept below kColliderDelay at start

    // The spin button.
    void Spin();
    // Brings the sector colliders back (scheduled by Spin).
    void SectorsOn();
    // A turn is under way: spinning, or resting until the colliders return.
    bool TurnUnderWay() const { return mUnderWay; }

    void OnStart() override;

private:
    bool mUnderWay = false;
};

}  // namespace stuntway
