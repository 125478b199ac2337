// Model sweep: the autopilot drives every level with every showroom model in the gameplay scene,
// each run in a fresh game, with no revives, and each run gets one outcome: finished (its time),
// failed (why), stuck or tunnelled (the drive watch), stopped (a game or wall time limit) or
// broken (the level or the car could not be set up). The summary counts outcomes per model and
// per mode. Runs are written as CSV, which the summary can also be made from (parallel sweeps
// write one file each).
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "automation/autoplay.h"
#include "automation/drive_watch.h"

namespace stuntway {
class Engine;
namespace automation {
class GameHost;

enum class SweepOutcome { Finished, Failed, Stuck, Tunnelled, Stopped, Broken };
inline constexpr int kSweepOutcomeCount = 6;
const char* SweepOutcomeName(SweepOutcome outcome);

struct SweepOptions {
    int firstModel = 0, lastModel = 26;        ///< showroom models, both ends included
    std::vector<int> modes{0, 1, 2};
    std::vector<int> levels;                   ///< empty: every level of each mode
    double wallLimitSeconds = 120;             ///< s of wall time for one run
    DriveWatchSettings watch;
    std::FILE* out = stdout;                   ///< a line per run and the summary; null: quiet
};

struct SweepRun {
    int model = 0, mode = 0, level = 0;
    SweepOutcome outcome = SweepOutcome::Broken;
    double seconds = 0;                        ///< s of game time: to the finish, or to the end
    std::string why;                           ///< what ended a run that did not finish
    float peakSpeed = 0;                       ///< km/h
    float reached = 0, length = 0;             ///< m along the centreline, and of it
    double wallSeconds = 0;
};

// The outcome of one autoplay drive, with the drive watch's verdict.
SweepRun ClassifySweepRun(int model, const AutoplayResult& result, WatchVerdict verdict);

// One run in a game that has just been made: the model is marked owned (the sweep drives models
// nobody bought), then driven without revives under the drive watch and the wall limit.
SweepRun SweepOne(GameHost& host, Engine& engine, int model, int mode, int level,
                  const SweepOptions& options);

// Every run of `options` through `play` (a fresh game each), a line each as it ends, the CSV
// (when `csvPath` is not empty) and the summary. Returns 0 when every run could be played and
// the CSV was written, 1 otherwise.
int RunSweep(const SweepOptions& options, const std::string& csvPath,
             const std::function<SweepRun(int model, int mode, int level)>& play);

// CSV of runs: the heading, one line, and reading a file back ("" or why it cannot be read;
// rows read before a bad line are kept).
std::string SweepCsvHeading();
std::string SweepCsvLine(const SweepRun& run);
std::string ReadSweepCsv(const std::string& path, std::vector<SweepRun>& runs);

// The summary tables, per model and per mode.
void PrintSweepSummary(const std::vector<SweepRun>& runs, std::FILE* out);

}  // namespace automation
}  // namespace stuntway
