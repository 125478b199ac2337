// The visible wheels of a vehicle model: a tyre with a rounded profile and a spoked rim, one pair
// of meshes per model shared by its four wheels. Each visual is the first child of its wheel
// collider's object, where the vehicle controller places it every frame at the collider's world
// pose (steer, spin and suspension travel); the visuals read the colliders and never write them.
#pragma once

#include <memory>

#include "core/math.h"
#include "platform/physics3d.h"

namespace stuntway {

class SceneObject;
struct VehicleModel;

// Tyre width for a wheel of `radius`, m.
float TyreWidth(float radius);

// The tyre (dark) and the rim (metal) about the wheel's axle, +x outwards for a right-hand
// wheel; `mirrored` gives the left-hand one. Centred on the wheel's centre.
struct WheelMeshes {
    std::shared_ptr<const TriangleMesh> tyre;
    std::shared_ptr<const TriangleMesh> rimRight, rimLeft;
};
WheelMeshes BuildWheelMeshes(float radius, int spokes);

// A tyre with its rim as a new child of `wheel`, at `rest` in the wheel's frame; `left` takes
// the mirrored rim. The child is named "Tyre" and the wheel's name past its first five letters.
void AddWheelVisual(SceneObject& wheel, const WheelMeshes& meshes, bool left, Vec3 rest,
                    Color rimColor);

// Makes the controller's four wheel objects on `root` (named as the controller names them) with
// their visuals, before the controller is added, so that it takes them as its wheels.
void AddWheelVisuals(SceneObject& root, const VehicleModel& model);

}  // namespace stuntway
