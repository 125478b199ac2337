// Drive input: one frame's worth of what a driver asks of a vehicle, whoever holds the controls
// (player, script or autopilot).
#pragma once

namespace stuntway {

struct DrivingInput {
    float throttle = 0;    ///< 0..1
    float brake = 0;       ///< 0..1
    float steer = 0;       ///< -1 left .. 1 right
    bool handbrake = false;
    bool nitro = false;
};

}  // namespace stuntway
