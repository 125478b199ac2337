/*
 * Records the autopilot's drive of one level to a file, and drives such a file again. The seed
 * links the two: the recording is handed the one its game ran with, and the replay sets it before
 * its own game is built.
 */
#include "app/replay_commands.h"

#include <cstdio>
#include <optional>
#include <string>

#include "automation/autoplay.h"
#include "automation/replay_file.h"
#include "automation/replay_run.h"
#include "core/log.h"
#include "core/log_sinks.h"

namespace stuntway {

int RecordAutoplay(const CommandLine& cl, const RuntimeOptions& options) {
    automation::AutoplayOptions autoplay;
    autoplay.model = cl.model.value_or(0);
    autoplay.realScene = true;
    // main picks a seed for a --record run that names none, so 0 is only a fallback.
    const std::uint64_t seed = options.seed.value_or(0);
    automation::ReplayFile replay;
    const int code = automation::RunAutoplay(
        cl.mode.value_or(0), cl.level.value_or(0), autoplay, [&](int mode, int level) {
            Runtime runtime(options);
            return automation::RecordLevel(runtime, runtime.GetEngine(), mode, level, autoplay,
                                           seed, replay);
        });
    // This text survives when there are no inputs, because the || then skips the write that could
    // replace it.
    std::string why = "nothing was driven, so nothing was recorded";
    if (replay.inputs.empty() || !automation::WriteReplayFile(cl.record, replay, &why)) {
        std::fprintf(stderr, "stuntway: --record: %s\n", why.c_str());
        return 1;
    }
    std::printf("recorded %zu steps of level %d-%02d to %s\n", replay.inputs.size(), replay.mode,
                replay.level, cl.record.c_str());
    return code;
}

int ReplayFromFile(const CommandLine& cl, RuntimeOptions options) {
    std::string why;
    std::optional<automation::ReplayFile> replay = automation::ReadReplayFile(cl.replay, &why);
    if (!replay) {
        std::fprintf(stderr, "stuntway: --replay: %s\n", why.c_str());
        return 2;
    }
    // The verdict is the output; the game's own info lines would bury it.
    if (!cl.verbose)
        Log::SetSink(ErrorsOnlySink());
    options.seed = replay->seed;
    // Drops a start asked for by --mode and --level; the replay decides what is driven.
    options.directStart.reset();
    Runtime runtime(options);
    return automation::RunReplay(runtime, runtime.GetEngine(), *replay, stdout);
}

}  // namespace stuntway
