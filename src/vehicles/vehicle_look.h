// A vehicle model in the scene: its root with the kit's controller set from the model's spec, its
// collision box, its sound, and its body drawn as coloured boxes in the body style's shape.
#pragma once

#include "vehicles/vehicle_models.h"

namespace stuntway {

class SceneObject;

// The model's root object: tagged "Player", with a rigid body and the kit's vehicle controller
// set from its specs, a child "Body" (also tagged "Player") with the box collider, and its body
// drawn as coloured boxes in children.
SceneObject& BuildVehicleModel(const VehicleModel& model, SceneObject* parent = nullptr);

}  // namespace stuntway
