// Start dressing: the gate and the props beside a level's first metres, picked from the mode and
// level number so that each level opens on a look of its own. Visual only: no colliders, and all
// of it either outside the road's corridor (the road with its rails) or high above it, so that
// it changes nothing the car, the checkpoints or the camera's view of the car meet.
#pragma once

#include <vector>

#include "core/math.h"
#include "platform/physics3d.h"
#include "track/track_path.h"

namespace stuntway {

enum class StartGate { Arch, Gantry, Pylons, Flags };
enum class StartPropKind { Cone, Flag, BannerBoard, LightTower };

struct StartProp {
    StartPropKind kind = StartPropKind::Cone;
    float s = 0;           ///< m along the road
    float side = 1;        ///< +1 right of the road, -1 left
    float out = 0;         ///< m from the corridor's edge to the prop's centre line
};

struct StartPlan {
    StartGate gate = StartGate::Arch;
    float gateS = 0;       ///< m along the road where the gate stands
    std::vector<StartProp> props;
};

// m above the road that whatever spans the corridor stays: clear of any car and its roof.
inline constexpr float kStartSpanClearance = 5.5f;
// The stretch of road the dressing stands beside, m along the road.
inline constexpr float kStartDressFrom = -6.0f;
inline constexpr float kStartDressTo = 40.0f;
// m of deck beyond the corridor that the props stand on.
inline constexpr float kStartDeckWidth = 7.0f;

// The same plan for the same mode and level, every run and on every machine.
StartPlan PlanStart(int mode, int level);
const char* StartGateName(StartGate gate);

struct StartColors {
    Color accentA, accentB;   ///< the mode's two accents
    Color frame;              ///< posts, masts and legs
    Color light;              ///< stripes on boards and banners
    Color lamp;               ///< lamp faces, meant to glow
    Color deck;
};
// One mesh per colour of StartColors, in world coordinates.
struct StartMeshes {
    TriangleMesh accentA, accentB, frame, light, lamp, deck;
};

// Lays `plan` out beside `path`'s start. `corridorHalf` is m from the centre line to the outer
// side of the rails; the deck's legs reach down to `floorY` (at most 260 m).
void BuildStartMeshes(const StartPlan& plan, const TrackPath& path, float corridorHalf,
                      float floorY, StartMeshes& out);

}  // namespace stuntway
