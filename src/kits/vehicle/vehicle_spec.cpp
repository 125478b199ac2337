/*
 * Raises vehicle settings that are too low to a workable minimum, in place, with an error line for
 * each one changed. VehicleController runs it before ApplySpec hands the values to the wheels and
 * body, so their setup uses the corrected numbers.
 */
#include "kits/vehicle/vehicle_spec.h"

#include "core/log.h"

namespace stuntway {

void VehicleSpec::Check(const std::string& owner) {
    auto atLeast = [&](float& v, float lo, const char* name) {
        // Negated so that NaN, which fails the comparison, is replaced as well.
        if (!(v >= lo)) {
            Log::Error("VehicleSpec of " + owner + ": " + name + " " + std::to_string(v) +
                       " is out of range, using " + std::to_string(lo));
            v = lo;
        }
    };
    atLeast(mass, 50, "mass");
    atLeast(engineTorque, 0, "engineTorque");
    atLeast(brakeTorque, 0, "brakeTorque");
    // TorqueFactor divides by 40 % of this, so the minimum keeps that divisor at about 4 or more.
    atLeast(topSpeed, 10, "topSpeed");
    atLeast(maxSteerAngle, 0, "maxSteerAngle");
    atLeast(highSpeedSteerAngle, 0, "highSpeedSteerAngle");
    atLeast(wheelRadius, 0.1f, "wheelRadius");
    atLeast(suspensionDistance, 0.02f, "suspensionDistance");
    atLeast(suspensionSpring, 0, "suspensionSpring");
    atLeast(suspensionDamper, 0, "suspensionDamper");
    atLeast(forwardGrip, 0, "forwardGrip");
    atLeast(sidewaysGrip, 0, "sidewaysGrip");
    atLeast(driftRearSidewaysGrip, 0, "driftRearSidewaysGrip");
    atLeast(bodySize.x, 0.2f, "bodySize.x");
    atLeast(bodySize.y, 0.2f, "bodySize.y");
    atLeast(bodySize.z, 0.2f, "bodySize.z");
    atLeast(wheelBase, 0.5f, "wheelBase");
    atLeast(trackWidth, 0.5f, "trackWidth");
    atLeast(reverseTopSpeed, 1, "reverseTopSpeed");
    atLeast(wheelMass, 1, "wheelMass");
    atLeast(antiRoll, 0, "antiRoll");
    atLeast(groundClearance, 0, "groundClearance");
    // The upper limit is applied without a log line, unlike the minimums.
    if (maxSteerAngle > 60) maxSteerAngle = 60;
}

}  // namespace stuntway
