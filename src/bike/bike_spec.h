// Bike spec: every editor value of one motorbike as plain data with units, read from a content
// file (content/bikes/<name>.json). The reader caps the file's size, checks every number for
// range and finiteness and refuses the whole file on the first problem, with one line that names
// the file and the field; a refused file builds no bike.
#pragma once

#include <string>
#include <vector>

#include "core/math.h"
#include "kits/bike/hermite_curve.h"

namespace stuntway {

struct BikeWheelSpec {
    float radius = 0.33f;            ///< m
    float suspensionDistance = 0.2f;   ///< m
    float spring = 35000;            ///< N/m
    float damper = 3500;             ///< N s/m
    float targetPosition = 0.5f;     ///< 0 extended .. 1 compressed
    float mass = 12;                 ///< kg
    float forwardStiffness = 1;
    float sidewaysStiffness = 1;
};

struct BikeLook {
    Color frame{0.8f, 0.1f, 0.1f, 1};     ///< tank and body
    Color seat{0.1f, 0.1f, 0.1f, 1};
    Color metal{0.7f, 0.7f, 0.72f, 1};    ///< forks, swing arm, handlebar
    Color tyre{0.08f, 0.08f, 0.08f, 1};
};

struct BikeSpec {
    std::string name = "bike";
    float mass = 200;                ///< kg
    Vec3 inertia{25, 30, 10};        ///< kg m^2, principal moments (x pitch, y yaw, z roll)
    Vec3 bodySize{0.35f, 0.5f, 1.4f};   ///< m, the collision box
    float EngineTorque = 60;         ///< before set-up's x20, N m
    float frontBrakePower = 100;     ///< before set-up's x30, N m
    float airRes = 1;
    float MaxEngineRPM = 9000;
    float EngineRedline = 9500;
    float MinEngineRPM = 2500;
    std::vector<float> GearRatio{4, 3, 2.2f, 1.7f, 1.4f, 1.2f};
    float normalCoM = -0.8f;         ///< m, marker height riding
    float CoMWhenCrahsed = -0.2f;    ///< m, marker height crashed
    float crashAngle01 = 70, crashAngle02 = 290;   ///< roll window, degrees
    float crashAngle03 = 70, crashAngle04 = 290;   ///< pitch window, degrees
    float wheelBase = 1.4f;          ///< m between the wheel colliders
    float wheelMountY = -0.1f;       ///< m, local y of the wheel collider objects
    BikeWheelSpec frontWheel;
    BikeWheelSpec rearWheel;
    HermiteCurve steeringCurve{{0, 20, 0, 0}, {100, 1, 0, 0}};   ///< degrees by km/h
    BikeLook look;
};

// Parses one bike file's text; `label` names it in the error ("content/bikes/sport.json").
// False with `error` set (and `out` untouched) on the first problem.
bool ParseBikeSpec(const std::string& text, const std::string& label, BikeSpec& out,
                   std::string& error);
// Reads `path` with the size cap, then parses it.
bool LoadBikeSpecFile(const std::string& path, BikeSpec& out, std::string& error);
// content/bikes/<name>.json under the content folder; logs the error line on failure.
bool LoadBikeSpec(const std::string& name, BikeSpec& out);

}  // namespace stuntway
