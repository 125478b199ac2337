#include "vehicles/spike_reaction.h"

#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "platform/audio.h"
#include "platform/physics3d.h"
#include "track/hazard_mover.h"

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

Sequence Pplayer::levelFail() {
    co_await WaitSeconds(5);
    if (FailPanel) FailPanel->SetActive(true);
    Log::Info(" level fail");
    Time::SetTimeScale(0.001f);
}

}  // namespace stuntway
