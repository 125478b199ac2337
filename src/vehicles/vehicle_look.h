// A vehicle model in the scene: its root with the kit's controller set from the model's spec, its
// collision box, its sound, its shaped body (vehicle_body.h) and its four visible wheels
// (vehicle_wheels.h). The visuals carry no colliders, so the look never changes how it drives.
#pragma once

#include <string>

#include "core/describe.h"
#include "vehicles/vehicle_models.h"

namespace stuntway {

class SceneObject;

// What the showroom names a model root by.
class VehicleModelInfo : public Component {
    SW_COMPONENT(VehicleModelInfo)
public:
    static void Describe(Describer<VehicleModelInfo>& d);
    int model = 0;
    std::string displayName;
};

// The model's root object: tagged "Player", with a rigid body and the kit's vehicle controller
// set from its specs, a child "Body" (also tagged "Player") with the box collider, the wheel
// objects with their visuals, the body's renderers in children, and its VehicleModelInfo.
// Without its look (`withLook` false) it is the same car to the physics, with nothing to see.
SceneObject& BuildVehicleModel(const VehicleModel& model, SceneObject* parent = nullptr,
                               bool withLook = true);

// The look alone, for a car whose controller has already made its wheel objects: the body's
// renderers on `root` and a tyre with its rim on each wheel object, shaped by `model` (whose spec
// should be the controller's). Renderers only, so the car drives as it did without them.
void AddLookToBuiltCar(SceneObject& root, const VehicleModel& model);

}  // namespace stuntway
