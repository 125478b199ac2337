// Recorded drives: an autoplay of one level recorded into a replay file, and a replay that drives
// the recorded level again with the recorded input in a fresh game and says whether the game
// still simulates it bit for bit. A replay runs in a process of its own, so that nothing an
// earlier game left in class-wide fields carries into it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "automation/autoplay.h"
#include "automation/replay_file.h"

namespace stuntway {
class Engine;

namespace automation {
class GameHost;

// Plays `mode`/`level` with the autopilot in the gameplay scene of `host` (a fresh game booted
// with `seed`) as AutoplayLevel does, and records the drive into `replay`.
AutoplayResult RecordLevel(GameHost& host, Engine& engine, int mode, int level,
                           const AutoplayOptions& options, std::uint64_t seed, ReplayFile& replay);

// Drives the level of `replay` again on `host` (a fresh game booted with the recorded seed) and
// prints the verdict to `out`: "identical" with the steps and the outcome (returns 0), or the
// first step whose input or state differs and which parts do (returns 1); 2 when the level
// cannot be played at all. A recording made by another build is replayed all the same, with a
// line saying so.
int RunReplay(GameHost& host, Engine& engine, const ReplayFile& replay, std::FILE* out);

}  // namespace automation
}  // namespace stuntway
