#include "backends/sdl_gl/sprites.h"

#include <algorithm>
#include <cmath>

#include "core/math.h"

namespace stuntway::sdl_gl {

PictureData RoundedFallback() {
    constexpr int kSize = 64;
    constexpr float kRadius = 20;
    PictureData p;
    p.width = p.height = kSize;
    p.rgba.assign(std::size_t(kSize) * kSize * 4, 0);
    const float h = kSize * 0.5f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Signed distance to the rounded box, anti-aliased by coverage.
            float qx = std::fabs(x + 0.5f - h) - (h - 1) + kRadius;
            float qy = std::fabs(y + 0.5f - h) - (h - 1) + kRadius;
            float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - kRadius;
            float coverage = Clamp01(0.5f - d);
            if (coverage <= 0) continue;
            std::uint8_t* px = &p.rgba[(std::size_t(y) * kSize + x) * 4];
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<std::uint8_t>(std::lround(coverage * 255));
        }
    p.border = static_cast<int>(kRadius + 2);
    p.borderUnits = 14;
    return p;
}

}  // namespace stuntway::sdl_gl
