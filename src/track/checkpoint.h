// cpgetter: a checkpoint on the track. A "Player" collider entering its trigger moves the respawn
// marker (the object tagged "spwan") to the checkpoint's pose, shows the point-saved notice and
// sound, activates the next checkpoint of the chain, and after 0.5 s of real time hides the
// notice, the sound and the checkpoint's visible object.
#pragma once

#include "core/describe.h"

namespace stuntway {

class cpgetter : public Component {
    SW_COMPONENT(cpgetter)
public:
    static void Describe(Describer<cpgetter>& d);

    Handle<SceneObject> NExtcp;          // next checkpoint, may be empty
    Handle<SceneObject> thiscp;          // hidden 0.5 s after this one is reached
    Handle<SceneObject> dummy;           // not read
    Handle<SceneObject> pointsavedtext;  // the notice, shown for 0.5 s
    Handle<SceneObject> cpsound;         // its activation plays the sound

    static inline Handle<cpgetter> inst; // the one activated last

    void OnEnable() override { inst = this; }
    void OnTriggerEnter(const ColliderHit& hit) override;
    // Ends the notice after 0.5 s of real time; started by name.
    Sequence closethis();
};

}  // namespace stuntway
