// What the passes skip: box bounds of meshes moved into the world, view volumes as six planes,
// and the box the shadow map covers. All in the game's world frame; a view volume comes from
// the same view-projection matrix its pass draws with, so what is culled is what is unseen.
#pragma once

#include <array>

#include "backends/sdl_gl/gl_math.h"

namespace stuntway::sdl_gl {

// An axis-aligned box by its centre and half sizes.
struct Bounds {
    Vec3 centre;
    Vec3 extents;                    ///< half sizes, never negative

    // The box around `count` points (x y z, `stride` floats apart); empty input gives a point.
    static Bounds Around(const float* xyz, std::size_t count, std::size_t stride);
    // The world box around this local box under `model` (any affine pose).
    Bounds Transformed(const Mat4& model) const;
    // Metres from `point` to the nearest point of the box; 0 inside.
    float DistanceTo(const Vec3& point) const;
};

// The volume a view-projection matrix maps into GL's clip cube.
class ViewVolume {
public:
    explicit ViewVolume(const Mat4& viewProj);
    // False only when the whole box is outside one of the planes (a box may pass that is not
    // quite inside: the test is conservative at the corners).
    bool Touches(const Bounds& box) const;

private:
    struct Plane {
        Vec3 normal;
        float offset;                ///< inside where Dot(normal, p) + offset >= 0
    };
    std::array<Plane, 6> mPlanes{};
};

// The shadow map's box: a sphere around the camera's view from its near plane up to
// `shadowDistance`, seen from the light. Its size depends only on the lens, so turning the camera
// does not resize it, and its centre moves in whole texels: both keep shadow edges still.
struct ShadowBoxInput {
    Vec3 cameraPosition;             ///< world
    Vec3 cameraForward;              ///< world, unit length
    Vec3 lightDirection;             ///< world, where the light shines, unit length
    float fieldOfView = 60;          ///< vertical, degrees
    float aspect = 16.0f / 9.0f;
    float nearClip = 0.3f;           ///< m
    float shadowDistance = 90;       ///< m along the view
    int mapSize = 2048;              ///< texels a side
    float casterReach = 250;         ///< m towards the light that casters may stand out of the box
    // The map's half side over the view's sphere's radius: room for the camera to move before a
    // map drawn around its view stops covering it.
    float radiusScale = 1;
};

struct ShadowBox {
    Mat4 viewProj;                   ///< world to the shadow map
    float radius = 0;                ///< m, half the side of the map's square
    Vec3 centre;                     ///< world, the centre of the view's sphere
    float viewRadius = 0;            ///< m, the view's sphere (casters' sphere for a caster box)
    float depthRange = 0;            ///< m from the map's near plane to its far plane
};

ShadowBox FitShadowBox(const ShadowBoxInput& in);

// A small map's box around moving casters: their box's sphere, its radius rounded up past half a
// `step` more to whole steps (at least `minRadius`) so that it keeps its size as they turn, its
// centre moved in whole texels of a `mapSize` map. Receivers reach `below` metres past the casters,
// other casters `reach` metres towards the light.
ShadowBox FitCasterBox(const Bounds& casters, const Vec3& lightDirection, int mapSize,
                       float minRadius, float step, float below, float reach);

}  // namespace stuntway::sdl_gl
