// A vehicle model in the scene: its root with the kit's controller set from the model's spec, its
// collision box, its sound, its shaped body (vehicle_body.h) and its four visible wheels
// (vehicle_wheels.h). The visuals carry no colliders, so the look never changes how it drives.
#pragma once

#include "vehicles/vehicle_models.h"

namespace stuntway {

class SceneObject;

// The model's root object: tagged "Player", with a rigid body and the kit's vehicle controller
// set from its specs, a child "Body" (also tagged "Player") with the box collider, the wheel
// objects with their visuals, and the body's renderers in children.
SceneObject& BuildVehicleModel(const VehicleModel& model, SceneObject* parent = nullptr);

}  // namespace stuntway
