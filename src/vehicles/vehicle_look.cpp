#include "vehicles/vehicle_look.h"

#include "core/engine.h"
#include "kits/vehicle/vehicle_controller.h"
#include "platform/physics3d.h"
#include "vehicles/vehicle_body.h"
#include "vehicles/vehicle_sound.h"
#include "vehicles/vehicle_wheels.h"

namespace stuntway {

void VehicleModelInfo::Describe(Describer<VehicleModelInfo>& d) {
    d.Field("model", &VehicleModelInfo::model).Field("displayName", &VehicleModelInfo::displayName);
}

SceneObject& BuildVehicleModel(const VehicleModel& m, SceneObject* parent, bool withLook) {
    SceneObject& root = CreateObject("Car" + std::to_string(m.model) + " " + m.name, parent);
    root.SetTag("Player");
    auto& body = root.AddComponent<RigidBody>();
    body.mass = m.spec.mass;
    body.drag = 0.05f;
    body.angularDrag = 0.5f;
    // The collision box sits on a child carrying the car's tag: zones read the tag of the
    // collider's own object, and a nitro pad finds the car as the root above that object.
    SceneObject& shell = root.AddChild("Body");
    shell.SetTag("Player");
    shell.AddComponent<BoxCollider>().size = m.spec.bodySize;
    // The wheel objects exist before the controller, which then takes them with their visuals.
    if (withLook) AddWheelVisuals(root, m);
    auto& car = root.AddComponent<VehicleController>();
    car.spec = m.spec;
    AddVehicleSound(root);
    if (withLook) AddBodyRenderers(root, m);
    auto& info = root.AddComponent<VehicleModelInfo>();
    info.model = m.model;
    info.displayName = m.name;
    return root;
}

void AddLookToBuiltCar(SceneObject& root, const VehicleModel& m) {
    const VehicleSpec& spec = m.spec;
    const WheelMeshes meshes = BuildWheelMeshes(spec.wheelRadius, 5 + m.model % 3);
    const float rest = -spec.bodySize.y * 0.5f - spec.groundClearance + spec.wheelRadius;
    for (const char* name : VehicleController::kWheelNames)
        if (SceneObject* wheel = root.FindChild(name); wheel && wheel->ChildCount() == 0)
            AddWheelVisual(*wheel, meshes, name[6] == 'L', {0, rest, 0}, m.rim);
    AddBodyRenderers(root, m);
}

}  // namespace stuntway
