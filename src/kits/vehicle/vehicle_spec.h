// Vehicle spec: what makes one four-wheeled model drive the way it does, as plain data with units.
// Specs are data (content files), checked once when the controller starts.
#pragma once

#include <string>

#include "core/math.h"

namespace stuntway {

// What makes one model drive the way it does. Checked once when the controller starts.
struct VehicleSpec {
    float mass = 1500;               ///< kg
    float engineTorque = 2600;       ///< N m at the driven wheels, full throttle
    float brakeTorque = 4500;        ///< N m per wheel
    float topSpeed = 220;            ///< km/h
    float maxSteerAngle = 32;        ///< degrees at standstill
    float highSpeedSteerAngle = 10;  ///< degrees at top speed
    float wheelRadius = 0.36f;       ///< m
    float suspensionDistance = 0.22f;  ///< m of travel
    float suspensionSpring = 35000;  ///< N/m
    float suspensionDamper = 4800;   ///< N s/m
    float forwardGrip = 1.0f;        ///< stiffness factor of the forward friction curve
    float sidewaysGrip = 1.0f;       ///< stiffness factor of the sideways friction curve
    float driftRearSidewaysGrip = 0.55f;   ///< rear sideways stiffness while drifting
    Vec3 bodySize{1.9f, 1.2f, 4.4f};   ///< m, the collision box
    Vec3 centerOfMassLocal{0, -0.35f, 0.05f};
    float wheelBase = 2.6f;          ///< m between axles
    float trackWidth = 1.6f;         ///< m between left and right wheels
    bool allWheelDrive = false;      ///< otherwise rear-wheel drive
    float reverseTopSpeed = 40;      ///< km/h
    float wheelMass = 20;            ///< kg each
    float antiRoll = 8000;           ///< N/m per axle, against body roll in turns
    float groundClearance = 0.18f;   ///< m under the body box at rest

    // Fixes values out of range (one log line each) so that the car still drives.
    void Check(const std::string& owner);
    bool operator==(const VehicleSpec&) const = default;
};

}  // namespace stuntway
