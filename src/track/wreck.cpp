/*
 * The mark is an empty component on the hierarchy's root; both IsWrecked overloads look for it
 * upward from an object, so one mark answers for the whole vehicle.
 */
#include "track/wreck.h"

#include "core/scene_object.h"

namespace stuntway {

void Wreck::Describe(Describer<Wreck>&) {}

void MarkWrecked(SceneObject& vehicle) {
    SceneObject& root = vehicle.Root();
    if (!root.GetComponent<Wreck>()) root.AddComponent<Wreck>();
}

bool IsWrecked(const SceneObject& object) { return object.GetComponentInParent<Wreck>(); }

bool IsWrecked(const ColliderHit& hit) {
    if (const SceneObject* o = hit.object.TryGet(); o && IsWrecked(*o)) return true;
    if (const SceneObject* r = hit.root.TryGet(); r && IsWrecked(*r)) return true;
    return false;
}

}  // namespace stuntway
