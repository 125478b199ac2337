// A curve of keys (time, value, in- and out-tangent) evaluated by cubic Hermite interpolation:
// between two keys the tangents are scaled by the key interval, and outside the keys the end
// values hold. Keys are kept sorted by time; times that are not finite are refused.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace stuntway {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;             ///< slope arriving at the key, value per unit of time
    float outTangent = 0;            ///< slope leaving the key
    bool operator==(const CurveKey&) const = default;
};

class HermiteCurve {
public:
    HermiteCurve() = default;
    // Keys in any order; see SetKeys.
    HermiteCurve(std::initializer_list<CurveKey> keys);

    // Replaces the keys. False (keys unchanged) when a number is not finite or two keys share a
    // time; `error` then says which key.
    bool SetKeys(std::vector<CurveKey> keys, std::string* error = nullptr);
    const std::vector<CurveKey>& Keys() const { return mKeys; }

    // The value at `time`: 0 without keys, the first or last value outside the keys, the first
    // value for a time that is not a number.
    float Evaluate(float time) const;

    bool operator==(const HermiteCurve&) const = default;

private:
    std::vector<CurveKey> mKeys;
};

}  // namespace stuntway
