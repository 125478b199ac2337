#include "backends/sdl_gl/sky_split.h"

#include <array>
#include <cmath>

namespace stuntway::sdl_gl {

namespace {

struct Corner {
    float x, y, height;                // device position, the ray's rise there
};

// A square cut by one line keeps at most five corners.
struct Polygon {
    std::array<Corner, 5> corners;
    std::size_t count = 0;
};

// Triangles of the convex polygon `p` as a fan.
void Fan(const Polygon& p, std::vector<float>& out) {
    for (std::size_t i = 1; i + 1 < p.count; ++i)
        for (const Corner* c : {&p.corners[0], &p.corners[i], &p.corners[i + 1]})
            out.insert(out.end(), {c->x, c->y});
}

// The part of the screen square where `sign` * height >= 0.
Polygon Clip(const std::array<Corner, 4>& square, float sign) {
    Polygon kept;
    for (std::size_t i = 0; i < square.size(); ++i) {
        const Corner& a = square[i];
        const Corner& b = square[(i + 1) % square.size()];
        const float ha = sign * a.height, hb = sign * b.height;
        if (ha >= 0) kept.corners[kept.count++] = a;
        if ((ha >= 0) != (hb >= 0)) {
            const float t = ha / (ha - hb);
            kept.corners[kept.count++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0};
        }
    }
    return kept;
}

// How often Clip's test of `sign` * height >= 0 changes going once around the square.
int Turns(const std::array<Corner, 4>& square, float sign) {
    int turns = 0;
    for (std::size_t i = 0; i < square.size(); ++i)
        turns += (sign * square[i].height >= 0) != (sign * square[(i + 1) % 4].height >= 0);
    return turns;
}

}  // namespace

void SplitAtHorizon(const Mat4& invViewProj, const Vec3& camera, SkyParts& out) {
    out.above.clear();
    out.below.clear();
    std::array<Corner, 4> square{{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}};
    bool finite = true;
    for (Corner& c : square) {
        c.height = invViewProj.TransformPoint({c.x, c.y, 1}).y - camera.y;
        finite = finite && std::isfinite(c.height);
    }
    // A view's rise is affine on screen, so each side's test turns at most twice around the
    // square; a matrix whose rise turns more is no view's, and its cut would not fit a Polygon.
    if (!finite || Turns(square, 1) > 2 || Turns(square, -1) > 2) {
        for (Corner& c : square) c.height = 1;
    }
    Fan(Clip(square, 1), out.above);
    Fan(Clip(square, -1), out.below);
}

}  // namespace stuntway::sdl_gl
