// The showroom's 27 vehicle models as data: content/vehicles/<nn>.json gives each its name, its
// look (a body style, colours and a livery, shaped by vehicle_body.h) and its handling (a
// VehicleSpec). The gameplay scene builds one model root per entry.
//
//   {"model": 3, "name": "Desert Pickup",
//    "look": {"style": "pickup", "body": [r, g, b], "accent": [r, g, b], "glass": [r, g, b],
//             "livery": "twotone", "roof": [r, g, b], "rim": [r, g, b], "number": 7,
//             "spoiler": false},
//    "spec": {"mass": 1800, "engineTorque": 3000, ..., "bodySize": [w, h, l], "allWheelDrive": true}}
//
// Of the look, "style" is required; the rest is optional: the livery defaults to "plain", the
// roof to the body colour, the rim to silver, the number to none and the spoiler to the style's.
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

// How the accent colour is laid on the body: nothing, twin stripes over bonnet, roof and boot,
// a stripe along each side, a two-tone split (accent roof and sills), or a numbers panel on the
// doors and the roof.
enum class Livery { Plain, Stripes, SideStripe, TwoTone, Numbers };

struct VehicleModel {
    int model = 0;
    std::string name = "Vehicle";
    BodyStyle style = BodyStyle::Sedan;
    Color body{0.6f, 0.6f, 0.62f, 1};
    Color accent{0.2f, 0.2f, 0.22f, 1};
    Color glass{0.15f, 0.22f, 0.3f, 1};
    Livery livery = Livery::Plain;
    Color roof = body;               ///< the roof panel; the body colour unless given
    Color rim{0.78f, 0.8f, 0.82f, 1};
    int number = -1;                 ///< 0..99 on the numbers panel; -1 for the model's own
    int spoiler = -1;                ///< 1 with a rear wing, 0 without, -1 as the style has it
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
