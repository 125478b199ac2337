/*
 * Holds curve keys in strictly rising time order and blends the two keys around a given time with
 * a cubic. SetKeys checks and sorts its own copy before it replaces mKeys, and Evaluate relies on
 * that order for its binary search and for an interval that is never zero.
 */
#include "kits/bike/hermite_curve.h"

#include <algorithm>
#include <cmath>

namespace stuntway {

HermiteCurve::HermiteCurve(std::initializer_list<CurveKey> keys) {
    // A refused list leaves the curve without keys, so Evaluate then gives 0.
    SetKeys(std::vector<CurveKey>(keys));
}

bool HermiteCurve::SetKeys(std::vector<CurveKey> keys, std::string* error) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const CurveKey& k = keys[i];
        if (!std::isfinite(k.time) || !std::isfinite(k.value) || !std::isfinite(k.inTangent) ||
            !std::isfinite(k.outTangent)) {
            if (error) *error = "key " + std::to_string(i) + " holds a number that is not finite";
            return false;
        }
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
    // Sorting has put equal times side by side, so comparing neighbours finds every duplicate.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (keys[i].time == keys[i - 1].time) {
            if (error) *error = "two keys share the time " + std::to_string(keys[i].time);
            return false;
        }
    }
    mKeys = std::move(keys);
    return true;
}

float HermiteCurve::Evaluate(float time) const {
    if (mKeys.empty()) return 0;
    if (!(time > mKeys.front().time)) return mKeys.front().value;   // also NaN
    if (time >= mKeys.back().time) return mKeys.back().value;
    // The end checks leave time strictly inside the keys, so next is neither the first key nor the
    // end and next - 1 is valid.
    auto next = std::upper_bound(mKeys.begin(), mKeys.end(), time,
                                 [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& k1 = *next;
    const CurveKey& k0 = *(next - 1);
    float dt = k1.time - k0.time;
    float s = (time - k0.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    // Keys (0, 0) and (2, 10) with flat tangents at time 0.5: s is 0.25, h01 is 0.15625 and the
    // result 1.5625.
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace stuntway
