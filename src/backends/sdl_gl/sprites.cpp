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
            // d is negative inside and zero on the outline. In a middle row x = 0 gives qx 20.5
            // and d 0.5, so coverage 0; x = 1 gives d -0.5, full coverage. One clear texel thus
            // rims the shape.
            float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - kRadius;
            float coverage = Clamp01(0.5f - d);
            if (coverage <= 0) continue;
            std::uint8_t* px = &p.rgba[(std::size_t(y) * kSize + x) * 4];
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<std::uint8_t>(std::lround(coverage * 255));
        }
    // The corner arcs end 21 texels in (the clear rim and the radius), so a border of 22 keeps
    // them out of the stretched slices.
    p.border = static_cast<int>(kRadius + 2);
    p.borderUnits = 14;
    return p;
}

namespace {

bool Fits(const PictureData& p) {
    return p.width > 0 && p.height > 0 &&
           p.rgba.size() ==
               static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4;
}

}  // namespace

CentreLook LookOfCentre(const PictureData& p) {
    CentreLook look;
    if (!Fits(p)) return look;
    // Two texels cover the bilinear neighbour at full size and the first halving's 2 x 2 mean.
    constexpr int kMargin = 2;
    const int border = std::max(0, p.border);
    if (border >= p.width - border || border >= p.height - border) return look;
    // For the fallback's 64 texels and border of 22 this gives 20 up to 44 on both axes.
    const int x0 = std::max(0, border - kMargin);
    const int x1 = std::min(p.width, p.width - border + kMargin);
    const int y0 = std::max(0, border - kMargin);
    const int y1 = std::min(p.height, p.height - border + kMargin);
    const std::uint8_t* first = &p.rgba[(static_cast<std::size_t>(y0) * p.width + x0) * 4];
    bool solid = true, opaque = true;
    for (int y = y0; y < y1 && (solid || opaque); ++y) {
        const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x0) * 4];
        for (int x = x0; x < x1; ++x, px += 4) {
            solid = solid && std::equal(px, px + 4, first);
            opaque = opaque && px[3] == 255;
        }
    }
    look.solid = solid;
    if (solid) look.rgba = {first[0], first[1], first[2], first[3]};
    look.opaque = opaque;
    return look;
}

bool IsOpaque(const PictureData& p) {
    if (!Fits(p)) return false;
    for (std::size_t i = 3; i < p.rgba.size(); i += 4)
        if (p.rgba[i] != 255) return false;
    return true;
}

}  // namespace stuntway::sdl_gl
