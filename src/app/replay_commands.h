// The replay commands of the command line: --record with --autoplay (headless) and --replay.
#pragma once

#include "app/command_line.h"
#include "app/runtime.h"

namespace stuntway {

// Plays the level of --mode and --level with the autopilot in a fresh game and writes the drive
// to the --record file; the exit code: the autoplay's, or 1 when nothing could be written.
int RecordAutoplay(const CommandLine& cl, const RuntimeOptions& options);

// Drives the --replay file again in a fresh game; the exit code: 0 identical, 1 differs, 2 the
// file (or its level) cannot be used.
int ReplayFromFile(const CommandLine& cl, RuntimeOptions options);

}  // namespace stuntway
