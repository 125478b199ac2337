/*
 * Wrecks the vehicle on a spike hit and ends the level. OnTriggerEnter marks the wreck, pushes it
 * and starts levelFail by name; OnPhysicsStep then brakes and freezes the body while levelFail
 * waits to show the panel. The two run side by side, and the freeze comes long before the panel.
 */
#include "vehicles/spike_reaction.h"

#include <cmath>

#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "platform/audio.h"
#include "platform/physics3d.h"
#include "track/hazard_mover.h"
#include "track/wreck.h"

namespace stuntway {

void Pplayer::Describe(Describer<Pplayer>& d) {
    d.Field("FailPanel", &Pplayer::FailPanel)
        .Field("FailText", &Pplayer::FailText)
        .Field("rcpanel", &Pplayer::rcpanel)
        .Field("SSpikes", &Pplayer::SSpikes)
        .Field("blastobj", &Pplayer::blastobj)
        .Sequence("levelFail", &Pplayer::levelFail);
}

void Pplayer::OnTriggerEnter(const ColliderHit& hit) {
    if (hit.tag != "Sspikes") return;
    mWrecked = true;
    mWreckSteps = 0;
    mWreckSeconds = 0;
    // The mark sits on the object, so other components can ask for it; player_Car refuses the
    // finish to a marked vehicle.
    MarkWrecked(Object());
    if (blastobj) blastobj->SetActive(true);
    if (auto* body = Object().GetComponent<RigidBody>()) body->AddForce(kSpikePush, ForceMode::Force);
    if (SceneObject* hazard = hit.object.TryGet())
        if (auto* motion = hazard->GetComponentInParent<HazardMover>()) motion->SetEnabled(false);
    if (auto spikes = FindWithTag("Sspikes")) spikes->SetActive(false);
    if (rcpanel) rcpanel->SetActive(false);
    if (FailText) FailText->SetActive(true);
    Audio::SetMasterVolume(0);
    StartSequence("levelFail");
}

void Pplayer::OnPhysicsStep() {
    if (!mWrecked) return;
    auto* body = Object().GetComponent<RigidBody>();
    // The first step after the hit carries the push; the wreck settles from the next one on.
    if (!body || body->isKinematic || ++mWreckSteps < 2) return;
    float dt = Time::DeltaTime();
    mWreckSeconds += dt;
    // The decay alone never reaches zero, so the rest is cut off here; a kinematic body also makes
    // the later steps return early.
    if (mWreckSeconds >= kSettleSeconds) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
        body->isKinematic = true;
        return;
    }
    // Exponential decay gives the same slowing whatever the step length. At 6 per second, 0.6 s
    // leaves about 3% of the speed.
    float keep = std::exp(-kSettleRate * dt);
    body->SetVelocity(body->Velocity() * keep);
    body->SetAngularVelocity(body->AngularVelocity() * keep);
}

Sequence Pplayer::levelFail() {
    co_await WaitSeconds(5);
    // The panel takes the screen: the caption and the explosion would show through it.
    if (FailText) FailText->SetActive(false);
    if (blastobj) blastobj->SetActive(false);
    if (FailPanel) FailPanel->SetActive(true);
    Log::Info(" level fail");
    // Nearly stopped, not paused: one second of game time now takes 1000 s of real time.
    Time::SetTimeScale(0.001f);
}

}  // namespace stuntway
