// The keys and pad inputs that drive the car, bound in the input's action table under the names
// the driving controls read. Bound at start; binding again binds the same.
//   "Horizontal"  A/D, Left/Right, pad left stick x                 -1 .. 1
//   "Vertical"    W/S, Up/Down, pad left stick y (up positive)       -1 .. 1
//   "Throttle"    W, Up, pad right trigger                            0 .. 1
//   "Brake"       S, Down, pad left trigger                           0 .. 1
//   buttons "Handbrake" (Space, pad A), "Nitro" (either Shift, pad B or right shoulder)
#pragma once

namespace stuntway {

namespace driving_actions {
inline constexpr const char* kSteer = "Horizontal";
inline constexpr const char* kVertical = "Vertical";
inline constexpr const char* kThrottle = "Throttle";
inline constexpr const char* kBrake = "Brake";
inline constexpr const char* kHandbrake = "Handbrake";
inline constexpr const char* kNitro = "Nitro";
}  // namespace driving_actions

void BindDrivingControls();

}  // namespace stuntway
