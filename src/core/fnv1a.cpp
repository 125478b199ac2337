/*
 * Hashes bytes with 64-bit and 32-bit FNV-1a; the number methods split their value into eight
 * bytes and feed them to the running hash through Bytes.
 */
#include "core/fnv1a.h"

#include <bit>

namespace stuntway {

void Fnv1a::Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        mHash ^= p[i];
        mHash *= kPrime;
    }
}

void Fnv1a::U64(std::uint64_t v) {
    unsigned char b[8];
    // Lowest byte first whatever the host's order: 0x0102 is fed as 02 01 and six zeros.
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    Bytes(b, sizeof b);
}

void Fnv1a::F32(float v) { U64(std::bit_cast<std::uint32_t>(v)); }
void Fnv1a::F64(double v) { U64(std::bit_cast<std::uint64_t>(v)); }

std::uint32_t Fnv1a32(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

}  // namespace stuntway
