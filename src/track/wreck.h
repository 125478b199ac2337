// A wrecked vehicle: once a hazard has destroyed it, the track no longer answers it. The mark
// sits on the vehicle's root object; checkpoints, nitro pick-ups, the finish and the failure
// volumes ignore any collider whose hierarchy carries it.
#pragma once

#include "core/describe.h"

namespace stuntway {

class Wreck : public Component {
    SW_COMPONENT(Wreck)
public:
    static void Describe(Describer<Wreck>& d);
};

// Marks `vehicle` (its root) wrecked; marking it twice changes nothing.
void MarkWrecked(SceneObject& vehicle);
// True when the hit's collider belongs to a wrecked vehicle.
bool IsWrecked(const ColliderHit& hit);
bool IsWrecked(const SceneObject& object);

}  // namespace stuntway
