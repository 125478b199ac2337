// Builds a complete motorbike object from its BikeSpec: the body with its rigid body and collider,
// two wheel collider children ("coll_front_wheel", "coll_rear_wheel") each with its visible
// wheel as first child, the centre-of-mass marker, swing arm, fork, handlebar and the visible
// parts (tank, seat, forks, wheels) as unit shapes, and the BikeController wired to them.
// The controller starts on the object's first activation, like any scene object's.
#pragma once

#include <string>

#include "bike/bike_spec.h"
#include "core/math.h"

namespace stuntway {

class SceneObject;
class BikeController;

// The bike's main object, named `objectName`, at `positionWorld` facing +z turned by `yaw`
// degrees. Every editor value of the controller comes from the BikeSpec.
SceneObject& BuildBike(const BikeSpec& spec, const std::string& objectName,
                       const Vec3& positionWorld, float yaw = 0);
// Loads content/bikes/<name>.json and builds it; nullptr (and one error line) when the file is
// refused.
SceneObject* BuildBikeFromContent(const std::string& name, const std::string& objectName,
                                  const Vec3& positionWorld, float yaw = 0);

}  // namespace stuntway
