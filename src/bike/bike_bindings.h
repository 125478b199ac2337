// The keys and pad inputs of the motorbike, bound in the input's action table under names of
// their own (the car's "Horizontal"/"Vertical" bindings stay as they are). Bound at start;
// binding again binds the same.
//   "BikeSteer"        A/D, Left/Right, pad left stick x          -1 .. 1
//   "BikeThrottle"     W, Up, pad right trigger                    0 .. 1
//   "BikeBrake"        S, Down, pad left trigger                   0 .. 1
//   "BikeLeanSide"     Q/E, pad right stick x                     -1 .. 1
//   "BikeLeanForward"  V/F, pad right stick y                     -1 .. 1
//   buttons "BikeFullPower" (2, pad right shoulder), "BikeRearBrake" (X, pad X),
//   "BikeRestart" (R, pad Y), "BikeFullRestart" (Right Shift, pad left shoulder; with restart),
//   "BikeESP" (Z, pad Start), "BikeReverse" (C, pad B), "BikeMenu" (Escape, pad Back)
#pragma once

namespace stuntway {

namespace bike_actions {
inline constexpr const char* kSteer = "BikeSteer";
inline constexpr const char* kThrottle = "BikeThrottle";
inline constexpr const char* kBrake = "BikeBrake";
inline constexpr const char* kLeanSide = "BikeLeanSide";
inline constexpr const char* kLeanForward = "BikeLeanForward";
inline constexpr const char* kFullPower = "BikeFullPower";
inline constexpr const char* kRearBrake = "BikeRearBrake";
inline constexpr const char* kRestart = "BikeRestart";
inline constexpr const char* kFullRestart = "BikeFullRestart";
inline constexpr const char* kESP = "BikeESP";
inline constexpr const char* kReverse = "BikeReverse";
inline constexpr const char* kMenu = "BikeMenu";
}  // namespace bike_actions

void BindBikeControls();

}  // namespace stuntway
