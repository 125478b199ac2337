// Track builder: turns level data (level_data.h) into scene objects under one root per level:
// the road, and the tagged objects of the level (checkpoints, nitro pads, stunt, grip and finish
// zones, spikes, obstacles, lights, the boost marker, the deadly tracks start "imp").
//
// The road is drawn in chunks of about 160 m of centreline ("Road chunk NN"), each holding one
// mesh per colour (top by segment type, ice, curbs, lane marks, ramp chevrons, slab, rails or
// pipe walls, pillars), so that a renderer can leave out what is out of view; it collides as one
// mesh ("RoadCollider"), since separate pieces would meet in edges that kick a car crossing the
// seam. Every triangle faces its visible side. Beside the start stand the level's own gate and
// props ("StartDressing", start_props.h), which nothing collides with.
//
// How the gameplay scene uses it (build time, inside the "PlayMenu" builder): every level root
// carries a LevelTrack, which builds the track the first time the root is active in the
// hierarchy, so that a scene of 45 levels pays only for the one it plays.
//
//   std::vector<LevelData> data = LoadModeLevels(mode, &errors);   // read and checked here
//   LevelTrack& track = AddLevelTrack(modeRoot, std::move(data[k]), options, onBuilt);
//   track.Object().SetActive(false);              // GCPlayUI activates the chosen one
//   levels.push_back(&track.Object());            // levels / levels2 / levels3
//
// `BuildLevel` builds at once (a level the scene must place things by, or a test stage).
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

#include "core/callback.h"
#include "core/describe.h"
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
// Built at run time, the new objects are woken only once all of them stand, as a scene's are.
SceneObject& BuildLevel(SceneObject& parent, const LevelData& level, LevelObjects* out,
                        const BuildOptions& options = {});

// A level root whose track is built when the root is first active in the hierarchy (its
// OnCreate), or earlier through Build(). The build runs with the root switched off, so that the
// track's components wake in the usual order (each one after all its fields are set), and with
// the rest of the scene's objects already in place.
class LevelTrack : public Component {
    SW_COMPONENT(LevelTrack)
public:
    static void Describe(Describer<LevelTrack>& d);

    LevelTrack(LevelData level, BuildOptions options, Callback<const LevelObjects&> onBuilt)
        : mLevel(std::move(level)), mOptions(options), mOnBuilt(std::move(onBuilt)) {}

    void OnCreate() override { Build(); }
    // Builds the track now unless it stands already; returns what the build made.
    const LevelObjects& Build();
    bool Built() const { return mBuilt; }
    const LevelData& Data() const { return mLevel; }

private:
    LevelData mLevel;
    BuildOptions mOptions;
    Callback<const LevelObjects&> mOnBuilt;   // once, after the build, before anything wakes
    LevelObjects mObjects;
    bool mBuilt = false;
};

// A root named like BuildLevel's under `parent`, carrying a LevelTrack for `level`. `onBuilt`
// (optional) adds the scene's own components to the track's objects.
LevelTrack& AddLevelTrack(SceneObject& parent, LevelData level, const BuildOptions& options = {},
                          Callback<const LevelObjects&> onBuilt = {});

// Loads the 15 levels of `mode` in order. A file that fails leaves an empty LevelData in its slot
// and appends its message (one line each) to `errors`. A file whose "mode" or "level" does not
// match its place is rejected too.
std::vector<LevelData> LoadModeLevels(int mode, std::string* errors);

}  // namespace stuntway
