// lightchager: flashes a red and a blue light object in turn, every 0.5 s of real time (also in
// slow motion and in the near-freeze of a failure), red first. Started once, on the first
// activation; deactivating the object stops it for good.
#pragma once

#include "core/describe.h"

namespace stuntway {

class lightchager : public Component {
    SW_COMPONENT(lightchager)
public:
    static void Describe(Describer<lightchager>& d);

    Handle<SceneObject> red;
    Handle<SceneObject> blue;

    void OnStart() override { StartSequence("lighter"); }
    // The endless flashing; started by name.
    Sequence lighter();

private:
    bool changeer = false;           // true after the red one was switched on
};

}  // namespace stuntway
