// Free-turn controller: runs the other wheel games of the package. It holds a count of free
// turns in place of tries and a flag `starwheel`. A turn: the game's coin check; then, with a
// free turn left, the sector colliders of its discs off and back on 3.0 s later (`starwheel`) or
// 4.5 s later, the game's charge, and the spin of every disc, which uses one free turn; with
// none left, the not-enough-tries panel and the sector colliders off. Each spin rests before
// the colliders return. Like the prize wheel, the sectors start switched off.
#pragma once

#include <vector>

#include "core/describe.h"
#include "kits/minigames/sector_disc.h"

namespace stuntway {

class FreeTurnController : public Component {
    SW_COMPONENT(FreeTurnController)
public:
    static void Describe(Describer<FreeTurnController>& d);

    static constexpr float kStarDelay = 3.0f;      ///< s of game time, `starwheel` set
    static constexpr float kWheelDelay = 4.5f;     ///< s of game time otherwise

    int freeTurns = 3;                              ///< turns left (scene value)
    int startTurns = 3;                             ///< what ResetTurns restores
    bool starwheel = false;
    std::vector<Handle<SectorDisc>> discs;          ///< spun together
    Handle<SceneObject> notEnoughTriesPanel;
    Handle<Component> rules;                        ///< the game's turn rules (turn_rules.h)

    // The spin button: validates and starts a turn.
    void Turn();
    void SectorsOn();
    // Restores `startTurns` free turns (bound to a rewarded video, say).
    void ResetTurns();
    float ColliderDelay() const { return starwheel ? kStarDelay : kWheelDelay; }
    bool TurnUnderWay() const { return mUnderWay; }

    void OnStart() override;

private:
    void SetColliders(bool on);
    bool mUnderWay = false;
};

}  // namespace stuntway
