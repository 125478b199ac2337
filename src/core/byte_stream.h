// Little-endian numbers into and out of a byte string, for the game's binary files (replays,
// best runs). Reading never runs past the end: once it would, every read gives 0 and Short()
// turns true, so a truncated file is refused as one.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace stuntway {

class ByteWriter {
public:
    void Raw(const void* p, std::size_t n) { mOut.append(static_cast<const char*>(p), n); }
    void U8(std::uint8_t v) { mOut.push_back(static_cast<char>(v)); }
    void U16(std::uint16_t v) { Uint(v, 2); }
    void U32(std::uint32_t v) { Uint(v, 4); }
    void U64(std::uint64_t v) { Uint(v, 8); }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    void F64(double v) { U64(std::bit_cast<std::uint64_t>(v)); }
    std::string& Bytes() { return mOut; }

private:
    void Uint(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::string mOut;
};

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : mBytes(bytes) {}
    bool Short() const { return mShort; }
    std::size_t Left() const { return mBytes.size() - mAt; }
    std::size_t At() const { return mAt; }
    std::string_view Take(std::size_t n) {
        if (mShort || n > Left()) {
            mShort = true;
            return {};
        }
        std::string_view v = mBytes.substr(mAt, n);
        mAt += n;
        return v;
    }
    std::uint64_t Uint(int n) {
        std::string_view b = Take(static_cast<std::size_t>(n));
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < b.size(); ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(b[i])) << (8 * i);
        return v;
    }
    std::uint8_t U8() { return static_cast<std::uint8_t>(Uint(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Uint(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Uint(4)); }
    std::uint64_t U64() { return Uint(8); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32() { return std::bit_cast<float>(U32()); }
    double F64() { return std::bit_cast<double>(U64()); }

private:
    std::string_view mBytes;
    std::size_t mAt = 0;
    bool mShort = false;
};

}  // namespace stuntway
