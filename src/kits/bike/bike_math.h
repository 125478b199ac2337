// Small rule-free arithmetic of the motorbike: the gear picked by engine rpm thresholds and the
// two roundings the bike uses (half to even for road speed, half away from zero for display).
// All single precision, as the bike computes in floats.
#pragma once

#include <span>

namespace stuntway {

// Rounds to the nearest integer, halves to the even neighbour (12.5 -> 12, 13.5 -> 14).
// Values that are not finite give 0.
float RoundHalfEven(float value);
// Rounds to the nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3).
// Values that are not finite give 0.
float RoundHalfAway(float value);

// The gear after one shift test. `engineRpm` is this step's engine rpm (not recomputed after an
// upshift). At or above `maxRpm`: the lowest gear whose wheelRpm x ratio falls below `maxRpm`.
// Then, at or below `minRpm`: the highest gear whose wheelRpm x ratio exceeds `minRpm`. Where no
// gear qualifies the gear stays. An empty ratio list keeps `current`.
int PickGear(float wheelRpm, std::span<const float> ratios, int current, float engineRpm,
             float maxRpm, float minRpm);

}  // namespace stuntway
