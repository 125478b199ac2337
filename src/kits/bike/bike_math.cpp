/*
 * Stateless float helpers: two roundings that turn input that is not finite into 0, and a gear
 * choice made by scanning the ratios from one end or the other.
 */
#include "kits/bike/bike_math.h"

#include <cmath>

namespace stuntway {

float RoundHalfEven(float value) {
    if (!std::isfinite(value)) return 0;
    float down = std::floor(value);
    float rest = value - down;
    if (rest > 0.5f) return down + 1;
    if (rest < 0.5f) return down;
    // Only an exact half gets here. For -2.5, down is -3 and fmod gives -1, so the result is -2.
    return std::fmod(down, 2.0f) == 0 ? down : down + 1;
}

float RoundHalfAway(float value) {
    if (!std::isfinite(value)) return 0;
    return std::round(value);
}

int PickGear(float wheelRpm, std::span<const float> ratios, int current, float engineRpm,
             float maxRpm, float minRpm) {
    int gear = current;
    int count = static_cast<int>(ratios.size());
    if (engineRpm >= maxRpm) {
        for (int i = 0; i < count; ++i) {
            if (wheelRpm * ratios[i] < maxRpm) {
                gear = i;
                break;
            }
        }
    }
    // Scans from the top, so the highest gear that still clears minRpm wins.
    if (engineRpm <= minRpm) {
        for (int j = count - 1; j >= 0; --j) {
            if (wheelRpm * ratios[j] > minRpm) {
                gear = j;
                break;
            }
        }
    }
    return gear;
}

}  // namespace stuntway
