// Autoplay: the autopilot plays whole levels in the headless game and says what happened:
// checkpoints, failures (a fall into the failure volume, spikes, a wrecked car), revives and
// the finish, with game times. A sweep plays several levels and prints one report line each.
//
// A level is driven on a stage (autoplay_stage.h): the gameplay scene, where the autopilot drives
// the showroom's model through the driving controls and the game's own finish, failure and revive
// decide, or the bare stage, the level alone with the kit's car, for tests and tuning.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/handle.h"

namespace stuntway {
class Engine;
class SceneObject;
namespace automation {
class GameHost;
class ReplayTap;

// What a per-frame watcher of a drive sees: the car, the game time since the start and how far
// along the road the autopilot is.
struct AutoplayStep {
    Handle<SceneObject> car;
    double seconds = 0;              ///< s of game time since the start
    float progress = 0;              ///< m along the centreline
};

struct AutoplayOptions {
    int model = 0;                   ///< showroom model driven in the gameplay scene
    // Play in the gameplay scene "PlayMenu" with the showroom's car (the runtime must have
    // booted the services); otherwise on a bare stage of the level alone.
    bool realScene = false;
    int maxRevives = 3;              ///< after this many failures the attempt ends
    float frameSeconds = 0.02f;      ///< one physics step per frame
    std::FILE* out = stdout;         ///< the running commentary and the report; null: quiet
    bool verbose = true;             ///< checkpoint lines too
    // Called after every frame of the drive; a non-empty answer ends the drive there and
    // becomes the result's `stopped`.
    std::function<std::string(const AutoplayStep&)> onStep;
    double wallLimitSeconds = 0;     ///< s of wall time for one drive; 0: none
    // Sees every step of the drive (recording or replaying it); null: none.
    ReplayTap* tap = nullptr;
};

struct AutoplayResult {
    int mode = 0, level = 0;
    std::string name;
    std::string error;               ///< the level could not be loaded
    bool finished = false;
    double finishSeconds = 0;        ///< game time from the start to the finish
    float timeLimit = 0;             ///< s
    float peakSpeed = 0;             ///< km/h
    float length = 0;                ///< m of centreline
    int checkpoints = 0, checkpointCount = 0;
    int failures = 0, revives = 0;
    std::string failure;             ///< what the first failure was ("" when none)
    std::string stopped;             ///< why the drive was ended before a finish or failure
    float reached = 0;               ///< m along the centreline at the end
    double wallSeconds = 0;

    // Finished within the time limit, never needing a revive.
    bool Clean() const { return finished && revives == 0 && failures == 0 && finishSeconds <= timeLimit; }
};

AutoplayResult AutoplayLevel(GameHost& host, Engine& engine, int mode, int level,
                             const AutoplayOptions& options);

// Plays `mode`/`level` (a negative value: every one) and prints the report; returns 0 when every
// level played was finished cleanly, 1 otherwise. `play` plays one level (a fresh game each, so
// that nothing of one level carries into the next).
int RunAutoplay(int mode, int level, const AutoplayOptions& options,
                const std::function<AutoplayResult(int mode, int level)>& play);
// The same in one running game.
int RunAutoplay(GameHost& host, Engine& engine, int mode, int level, const AutoplayOptions& options);

// For a windowed run: once the gameplay scene is up with the showroom, presses its select button
// and lets the autopilot drive the level (mode, level) that the scene was started with. When it
// cannot, it says why and quits the game, and WindowedAutoplayFailed() turns true.
void DriveWhenReady(Engine& engine, int mode, int level);
bool WindowedAutoplayFailed();

// Why the autopilot cannot drive `model` in the gameplay scene (a model the player does not
// own has no select button to press), or empty when it can.
std::string AutoplayModelRefusal(int model);

// One report line, and the table's heading.
std::string AutoplayReportLine(const AutoplayResult& r);
std::string AutoplayReportHeading();

}  // namespace automation
}  // namespace stuntway
