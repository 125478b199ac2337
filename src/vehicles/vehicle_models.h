// The showroom's 27 vehicle models as data: content/vehicles/<nn>.json gives each its name, its
// look (a body style and colours, drawn as boxes by vehicle_look.h) and its handling (a
// VehicleSpec). The gameplay scene builds one model root per entry.
//
//   {"model": 3, "name": "Desert Pickup",
//    "look": {"style": "pickup", "body": [r, g, b], "accent": [r, g, b], "glass": [r, g, b]},
//    "spec": {"mass": 1800, "engineTorque": 3000, ..., "bodySize": [w, h, l], "allWheelDrive": true}}
//
// A file that cannot be read or fails its checks is rejected with a message naming the file, the
// entry and the problem; its model still exists, with the default spec and a plain grey look.
#pragma once

#include <string>
#include <vector>

#include "core/math.h"
#include "kits/vehicle/vehicle_spec.h"

namespace stuntway {

enum class BodyStyle { Sedan, Hatch, Sport, Muscle, Pickup, Buggy, Truck, Van, Rally, Police, Taxi };

struct VehicleModel {
    int model = 0;
    std::string name = "Vehicle";
    BodyStyle style = BodyStyle::Sedan;
    Color body{0.6f, 0.6f, 0.62f, 1};
    Color accent{0.2f, 0.2f, 0.22f, 1};
    Color glass{0.15f, 0.22f, 0.3f, 1};
    VehicleSpec spec;
};

// Parses one file's text; `label` names it in messages. False (and `error`) on any problem.
bool ParseVehicleModel(const std::string& text, const std::string& label, VehicleModel& out,
                       std::string* error);
// content/vehicles/<nn>.json for nn = 00..26, in model order; failures append one line each to
// `errors` and leave a default model in their slot.
std::vector<VehicleModel> LoadVehicleModels(std::string* errors);
std::string VehicleFilePath(int model);

}  // namespace stuntway
