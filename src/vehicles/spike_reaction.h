// Pplayer: the spike hazard "Sspikes" on the player vehicle. A hit sets off the explosion, pushes
// the vehicle violently back, stops the hazard's motion and hides a spike object, takes the
// controls away, shows the failure caption and mutes; 5 s of game time later the level-failed
// panel replaces the caption and the explosion, and the game all but freezes. No revive is
// offered for spikes. The car is wrecked from the hit on: after the push it settles and then
// stands frozen, and the track no longer answers it (no checkpoint, nitro or finish).
#pragma once

#include "core/describe.h"

namespace stuntway {

class Pplayer : public Component {
    SW_COMPONENT(Pplayer)
public:
    static void Describe(Describer<Pplayer>& d);

    Handle<SceneObject> FailPanel;           // shown at the end of the spike sequence
    Handle<SceneObject> FailText;            // shown at once on a spike hit
    Handle<SceneObject> rcpanel;             // the driving controls, hidden on a spike hit
    Handle<SceneObject> SSpikes;             // not read; the hazard is found by tag
    Handle<SceneObject> blastobj;            // the explosion

    // World force of a spike hit for one physics step: far back and a little up.
    static constexpr Vec3 kSpikePush{0, 10000, -1000000};   ///< N

    // After the push the wreck slows to a stop within this much game time, then freezes.
    static constexpr float kSettleSeconds = 0.6f;   ///< s
    static constexpr float kSettleRate = 6;         ///< 1/s, velocity decay while settling

    void OnTriggerEnter(const ColliderHit& hit) override;
    void OnPhysicsStep() override;
    bool Wrecked() const { return mWrecked; }
    // Waits 5 s of game time, shows the failure and slows the game to 0.001; started by name.
    Sequence levelFail();

private:
    bool mWrecked = false;
    int mWreckSteps = 0;                 // physics steps since the hit
    float mWreckSeconds = 0;             // game time since the push step
};

}  // namespace stuntway
