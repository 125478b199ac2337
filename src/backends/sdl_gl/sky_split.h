// The sky on screen in two parts: where a view ray rises (clouds) and where it falls (the ground
// below). A ray's height is an affine function of the screen position, so the horizon is a
// straight line on screen and each part a convex piece of the screen square, drawn by its own
// program: a pixel pays only for what can show there.
#pragma once

#include <vector>

#include "backends/sdl_gl/gl_math.h"

namespace stuntway::sdl_gl {

struct SkyParts {
    std::vector<float> above, below;   ///< triangles, x y in normalised device coordinates
};

// The screen split at the horizon seen through `invViewProj` (device to world) from `camera`.
// A matrix that gives no finite rays, or no straight horizon, leaves the whole screen above: sky
// without ground.
void SplitAtHorizon(const Mat4& invViewProj, const Vec3& camera, SkyParts& out);

}  // namespace stuntway::sdl_gl
