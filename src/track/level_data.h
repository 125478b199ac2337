// Level data: one track as it is written in content/levels/<mode>/<nn>.json.
//
// A track is a chain of segments laid from the start pose, each continuing where the previous one
// ended; placed objects sit at a distance along the centreline ("at", metres from the start), with
// a sideways offset (metres, + right). Headings are yaws in degrees (0 faces +z, 90 faces +x).
//
//   {"name": "...", "mode": 0, "level": 3, "width": 12, "time_limit": 150,
//    "par": {"autopilot": 61.23, "gold": 61.5, "silver": 71, "bronze": 83.5},
//    "start": {"position": [0, 60, 0], "heading": 90},
//    "track":   [{"type": "straight", "length": 40}, {"type": "ramp", "angle": -20, "length": 80},
//                {"type": "curve", "angle": 90, "radius": 45, "bank": 10},
//                {"type": "gap", "length": 16, "drop": 3}, {"type": "loop", "radius": 11},
//                {"type": "pipe", "length": 60}, {"type": "goto", "position": [x, y, z],
//                 "heading": 90}],
//    "objects": [{"type": "checkpoint", "at": 150}, {"type": "nitro", "at": 60, "max": 80},
//                {"type": "Sspikes", "at": 300, "offset": -2, "width": 4,
//                 "move": {"axis": "side", "amplitude": 1.5, "period": 3}}, ...]}
//
// "par" is optional (par_times.h: written by `stuntway --headless --par-times`, never by hand).
// Loading checks everything once and names the file, the entry and the problem on failure; a
// level that failed to load is never half-built.
#pragma once

#include <string>
#include <vector>

#include "core/math.h"
#include "track/par_times.h"

namespace stuntway {

enum class SegmentType { Straight, Ramp, Curve, Gap, Loop, Pipe, Goto };

struct TrackSegment {
    SegmentType type = SegmentType::Straight;
    float length = 0;        ///< m along the road (straight, ramp, gap, pipe)
    float angle = 0;         ///< degrees: ramp pitch (+ uphill), curve turn (+ right)
    float radius = 0;        ///< m: curve and loop radius
    float bank = 0;          ///< degrees the road leans into a curve
    float drop = 0;          ///< m the far side of a gap lies lower (negative: higher)
    float width = 0;         ///< m; 0 keeps the level's width
    float landing = 0;       ///< gap: pitch of the landing, degrees (- downhill)
    Vec3 target;             ///< goto: world position the road reaches
    float targetHeading = 0; ///< goto: yaw at the target, degrees
    int index = 0;           ///< position in the file, for messages
};

enum class PlacedType {
    Checkpoint, Nitro, StuntStart, StuntEnd, Lose, Grip, Spikes, Obstacle, Light, Boost, Finish,
    Endpoint
};

// How a hazard moves: back and forth along the road's side axis or up and down.
struct HazardMotion {
    enum class Axis { None, Side, Up };
    Axis axis = Axis::None;
    float amplitude = 0;     ///< m from the rest pose either way
    float period = 2;        ///< s of game time for a full swing
    float phase = 0;         ///< 0..1 of the period at start
};

struct PlacedObject {
    PlacedType type = PlacedType::Checkpoint;
    float at = 0;            ///< m along the centreline from the start
    float offset = 0;        ///< m sideways, + right
    float width = 0;         ///< m across the road; 0: the object's default
    float height = 0;        ///< m; 0: the object's default
    int fieldOfView = 80;    ///< nitro: the zoom's end, degrees
    HazardMotion motion;
    int index = 0;           ///< position in the file, for messages
};

struct LevelData {
    std::string file;        ///< where it was read from ("" for parsed text)
    std::string name;
    int mode = 0;            ///< 0 mega ramps, 1 impossible tracks, 2 deadly tracks
    int level = 0;           ///< 0-based
    float width = 10;        ///< m, default road width
    float rails = -1;        ///< m, height of the edge rails; negative: the mode's default
    float timeLimit = 180;   ///< s a finish may take
    ParTimes par;            ///< the medals' finish times; absent: none (Present() false)
    Vec3 startPosition;      ///< world, on the road surface
    float startHeading = 90; ///< yaw, degrees
    std::vector<TrackSegment> track;
    std::vector<PlacedObject> objects;
};

// Reads and checks a level file. On failure returns an empty level (no segments) and, when
// `error` is given, a message naming the file, the entry and the problem.
LevelData LoadLevelFile(const std::string& path, std::string* error);
// The same for text already in memory; `label` names it in messages.
LevelData ParseLevel(const std::string& text, const std::string& label, std::string* error);

// content/levels/<mode>/<nn>.json under the content folder (STUNTWAY_CONTENT_DIR from the
// environment when set, else the one the build was made from).
std::string LevelFilePath(int mode, int level);
inline constexpr int kLevelsPerMode = 15;
inline constexpr int kModeCount = 3;
// Whether `mode` and `level` name one of the game's levels.
inline bool IsLevelPlace(int mode, int level) {
    return mode >= 0 && mode < kModeCount && level >= 0 && level < kLevelsPerMode;
}

const char* SegmentTypeName(SegmentType type);
const char* PlacedTypeName(PlacedType type);

}  // namespace stuntway
