// Random: the game's one seedable generator (`--seed`), so a headless run repeats exactly.
// The distributions are our own, not the standard library's, so results match on every platform.
#pragma once

#include <cstdint>

namespace stuntway {

class Random {
public:
    static void Seed(std::uint64_t seed);
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [min, max).
    static float Range(float min, float max);
    // Uniform float in [0, 1).
    static float Value();

private:
    static std::uint64_t Next();
    static inline std::uint64_t sState = 0x9E3779B97F4A7C15ull;
};

}  // namespace stuntway
