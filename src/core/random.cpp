/*
 * Steps one shared 64-bit state and shapes its output into ints and floats, so the order and
 * number of draws decide what each caller gets.
 */
#include "core/random.h"

namespace stuntway {

// Seed 0 gives the same state as an unseeded start.
void Random::Seed(std::uint64_t seed) { sState = seed ^ 0x9E3779B97F4A7C15ull; }

// splitmix64: small, fast and good enough for gameplay randomness.
std::uint64_t Random::Next() {
    std::uint64_t z = (sState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps the distribution exactly uniform.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // limit is a multiple of span, so each remainder is equally likely below it; higher draws are
    // repeated.
    std::uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

// The top 24 bits fit a float exactly, so the largest result is 1 - 2^-24.
float Random::Value() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace stuntway
