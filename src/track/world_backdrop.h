// The world round a level: silhouettes of hills, a city skyline or industry in a ring far out past
// the track, standing on the ground far below it, so that height and speed read. The ring keeps
// the same distance from the road's box all round (long tracks get a long ring, not a huge
// circle). Low-poly meshes split into arcs (so a view draws only the arcs it faces), seen from
// inside only; they neither collide nor cast shadows, and the fog fades them into the horizon.
#pragma once

#include "core/math.h"
#include "core/scene_object.h"

namespace stuntway {

// m under the lowest road where the ground lies: the track's pillars stand on it.
inline constexpr float kGroundBelowRoad = 40;

struct BackdropArea {
    Vec3 roadMin, roadMax;           ///< world box round the level's road
};

// What BuildWorldBackdrop made, for the scene and for tests.
struct WorldBackdrop {
    Handle<SceneObject> root;
    Vec3 centre;                     ///< world, on the ground, the ring's middle
    float distance = 0;              ///< m from the road's box out to the ring's nearest row
    float depth = 0;                 ///< m from the nearest row out to the farthest face
    float groundHeight = 0;          ///< m, world y of the ground
    int triangles = 0;
};

// The ground's height under a road box.
float GroundHeight(const BackdropArea& area);

// Builds the ring for `mode` (its palette's style and colour) under a new root object named
// "WorldBackdrop"; `level` varies the shapes. A box that is not finite builds the ring round the
// origin. Call after the level's track is built.
WorldBackdrop BuildWorldBackdrop(int mode, int level, const BackdropArea& area);

}  // namespace stuntway
