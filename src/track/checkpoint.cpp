/*
 * Splits a checkpoint hit into an immediate part in OnTriggerEnter, which moves the marker and
 * switches objects on, and the closethis sequence, which switches objects off after a delay.
 */
#include "track/checkpoint.h"

#include "core/engine.h"
#include "core/log.h"
#include "track/wreck.h"

namespace stuntway {

void cpgetter::Describe(Describer<cpgetter>& d) {
    d.Field("NExtcp", &cpgetter::NExtcp)
        .Field("thiscp", &cpgetter::thiscp)
        .Field("dummy", &cpgetter::dummy)
        .Field("pointsavedtext", &cpgetter::pointsavedtext)
        .Field("cpsound", &cpgetter::cpsound)
        .Static("inst", &cpgetter::inst)
        .Sequence("closethis", &cpgetter::closethis);
}

void cpgetter::OnTriggerEnter(const ColliderHit& hit) {
    // A wrecked car saves no point: the revive would put it back past the spikes.
    if (hit.tag != "Player" || IsWrecked(hit)) return;
    Log::Info("hahah");
    if (auto marker = FindWithTag("spwan")) {
        marker->Pose().SetPosition(Pose().Position());
        marker->Pose().SetRotation(Pose().Rotation());
    } else {
        Log::Error("cpgetter: no object tagged spwan, the point is not saved");
    }
    if (pointsavedtext) pointsavedtext->SetActive(true);
    if (cpsound) cpsound->SetActive(true);
    if (NExtcp) NExtcp->SetActive(true);
    // The text must equal the name given to Sequence in Describe, since the sequence is started by
    // name.
    StartSequence("closethis");
}

Sequence cpgetter::closethis() {
    // Waiting in real time lets the notice end even while game time stands still.
    co_await WaitRealtime(0.5);
    if (pointsavedtext) pointsavedtext->SetActive(false);
    if (cpsound) cpsound->SetActive(false);
    if (thiscp) thiscp->SetActive(false);
}

}  // namespace stuntway
