// The headless report commands: the model sweep (--sweep, --sweep-summary) and the economy
// report (--economy). Each run of a level is a game of its own, started as the player starts it.
#pragma once

#include <optional>

#include "app/command_line.h"
#include "app/runtime.h"

namespace stuntway {

// Runs the report the command line asks for and returns its exit code; nullopt when it asks for
// none.
std::optional<int> RunReportCommand(const CommandLine& cl, const RuntimeOptions& options);

}  // namespace stuntway
