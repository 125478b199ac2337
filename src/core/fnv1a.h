// FNV-1a hashes over bytes: the 64-bit one fed piece by piece (state hashes, file checksums) and a
// 32-bit one in one go (tag buckets, small file checksums). Little-endian numbers, so that a hash
// means the same on every machine.
#pragma once

#include <cstddef>
#include <cstdint>

namespace stuntway {

class Fnv1a {
public:
    static constexpr std::uint64_t kOffset = 0xcbf29ce484222325ull;
    static constexpr std::uint64_t kPrime = 0x100000001b3ull;

    void Bytes(const void* data, std::size_t size);
    void U64(std::uint64_t v);
    void F32(float v);      ///< the bits, so -0 and 0 differ and a NaN hashes as itself
    void F64(double v);
    std::uint64_t Value() const { return mHash; }

private:
    std::uint64_t mHash = kOffset;
};

std::uint32_t Fnv1a32(const void* data, std::size_t size);

}  // namespace stuntway
