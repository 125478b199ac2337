// The par-time sweep behind `stuntway --headless --par-times`: the autopilot plays levels with
// the starting car (model 0) in the gameplay scene, as a player starts them, and each clean finish
// (in time, no revive) becomes the level's par times by the rule of track/par_times.h, written
// into the level's file. A level the autopilot does not finish cleanly keeps its file unchanged.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "automation/autoplay.h"
#include "track/par_times.h"

namespace stuntway::automation {

// Puts `par` into the level file at `path` as its "par" entry (replacing one that is there, else
// right after "time_limit"), keeping every other entry and its order. The file is replaced whole
// through a temporary file and then read back; returns "" or what went wrong (nothing changed).
std::string WriteLevelPar(const std::string& path, const ParTimes& par);

// Plays `mode`/`level` (negative: every one) with `play` and writes the par times of each clean
// finish; one line per level to `out`. Returns 0 when every level played got its par times.
int RunParTimes(int mode, int level, const std::function<AutoplayResult(int mode, int level)>& play,
                std::FILE* out);

}  // namespace stuntway::automation
