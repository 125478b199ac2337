// Track builder: turns level data (level_data.h) into scene objects under one root per level:
// road meshes with their colliders, edge rails, pillars, and the tagged objects of the level
// (checkpoints, nitro pads, stunt, grip and finish zones, spikes, obstacles, lights, the boost
// marker, the deadly tracks start "imp").
//
// How the gameplay scene uses it (build time, inside the "PlayMenu" builder):
//
//   std::string error;
//   LevelData data = LoadLevelFile(LevelFilePath(mode, k), &error);   // or LoadModeLevels
//   LevelObjects objs;
//   SceneObject& track = BuildLevel(modeRoot, data, &objs, options);
//   track.SetActive(false);                       // GCPlayUI activates the chosen one
//   levels.push_back(&track);                     // levels / levels2 / levels3
//
// Contract with the scene:
// - The parent must sit at the world origin without rotation or scale: level files are in world
//   coordinates and LevelObjects reports world poses.
// - A level that failed to load (empty data) builds an empty, named root, so list indices keep
//   matching level numbers; the error text is for the log and the player.
// - `failVolume` is a large trigger box below the lowest road point; put GCFailScript on it
//   (a "Player" entering it starts the revive offer).
// - Modes 1 and 2 end in a "finish2" trigger (`finish`), which player_Car hands to
//   GCParkingbarScrip::inst. Mega-ramps levels carry no finish trigger: their road reaches the
//   placement table's Endpoint position (`finishPose`) travelling along the Endpoint's local -x
//   axis, and runs on for a stopping stretch. The Endpoint's finish trigger should be a box about
//   4 m along its local x and at least (road width + 4) m along its local z.
// - Vehicles start at `startPose` (on the road, lifted so that the wheels drop onto it). Deadly
//   levels also carry the object tagged "imp" at that pose (`impStart`).
// - Checkpoints (`checkpoints`, in chain order) set the object tagged "spwan" to their pose,
//   which is a valid vehicle pose. The first one is active, each activates the next. Give
//   `options.pointSavedText` and `options.checkpointSound` to share the scene's notice and sound.
// - The object tagged "booost" has an inactive first child for GCnewone to switch on.
// - `stuntViewpoint` is a point beside the level's first stunt stretch, for player_Car's
//   `stunt_point_One` when the scene has no better one.
#pragma once

#include <string>
#include <vector>

#include "core/scene_object.h"
#include "track/level_data.h"
#include "track/track_path.h"

namespace stuntway {

struct BuildOptions {
    Handle<SceneObject> pointSavedText;   ///< shown for 0.5 s at a checkpoint; made when empty
    Handle<SceneObject> checkpointSound;  ///< activated for 0.5 s at a checkpoint; made when empty
};

struct LevelObjects {
    Handle<SceneObject> root;
    Vec3 startPosition;                   ///< world, a vehicle pose at the start
    Quat startRotation;
    Handle<SceneObject> impStart;         ///< deadly tracks: the object tagged "imp"
    Handle<SceneObject> finish;           ///< modes 1, 2: the "finish2" trigger
    Vec3 finishPosition;                  ///< world, on the road at the finish line
    Quat finishRotation;                  ///< facing along the road
    Handle<SceneObject> failVolume;       ///< trigger box below the track
    std::vector<Handle<SceneObject>> checkpoints;
    Handle<SceneObject> boostMarker;      ///< tagged "booost"
    Handle<SceneObject> stuntViewpoint;
    float lowestY = 0, highestY = 0;      ///< m, of the road
    float length = 0;                     ///< m of centreline
};

// Road height above which the vehicle pose of starts and checkpoints is lifted.
inline constexpr float kSpawnLift = 1.2f;
// Metres along the road from its start to the start pose.
inline constexpr float kStartIn = 5.0f;

// Builds the level under `parent` and returns its root (named "Level <mode>-<nn>"), active;
// `out` (optional) receives what the scene needs. Never fails: empty data gives an empty root.
SceneObject& BuildLevel(SceneObject& parent, const LevelData& level, LevelObjects* out,
                        const BuildOptions& options = {});

// Loads the 15 levels of `mode` in order. A file that fails leaves an empty LevelData in its slot
// and appends its message (one line each) to `errors`. A file whose "mode" or "level" does not
// match its place is rejected too.
std::vector<LevelData> LoadModeLevels(int mode, std::string* errors);

}  // namespace stuntway
