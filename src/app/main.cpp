// stuntway: plays the game in a window, or runs it headless for scripts, bots and benchmarks.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/allocator_setting.h"
#include "app/command_line.h"
#include "app/headless_loop.h"
#include "app/report_runs.h"
#include "app/replay_commands.h"
#include "app/runtime.h"
#include "app/window_loop.h"
#include "backends/sim/event_log.h"
#include "backends/sqlite/data_dir_lock.h"
#include "automation/autoplay.h"
#include "automation/par_times_sweep.h"
#include "automation/script_runner.h"
#include "core/log.h"
#include "core/log_sinks.h"

using namespace stuntway;

namespace {

int RunHeadless(const CommandLine& cl) {
    RuntimeOptions options = RuntimeOptionsFor(cl);
    if (std::optional<int> report = RunReportCommand(cl, options)) return *report;
    if (!cl.replay.empty()) return ReplayFromFile(cl, options);
    if (cl.autoplay || cl.parTimes) {
        // The report is the output; the game's own info lines would bury it.
        if (!cl.verbose)
            Log::SetSink(ErrorsOnlySink());
        automation::AutoplayOptions autoplay;
        autoplay.model = cl.model.value_or(0);
        autoplay.realScene = !cl.autoplayBare;
        if (cl.parTimes) autoplay.out = nullptr;   // the par lines are the report
        if (!cl.record.empty()) return RecordAutoplay(cl, options);
        // Every level in a game of its own, started as the player starts it.
        auto play = [&](int mode, int level) {
            RuntimeOptions fresh = options;
            fresh.boot = autoplay.realScene;
            Runtime runtime(fresh);
            return automation::AutoplayLevel(runtime, runtime.GetEngine(), mode, level, autoplay);
        };
        if (cl.parTimes)
            return automation::RunParTimes(cl.mode.value_or(-1), cl.level.value_or(-1), play,
                                           stdout);
        return automation::RunAutoplay(cl.mode.value_or(-1), cl.level.value_or(-1), autoplay, play);
    }
    Runtime runtime(options);
    if (!cl.script.empty())
        return automation::RunScript(runtime, cl.script,
                                     {.timeoutSeconds = cl.scriptTimeout,
                                      .allowSystem = cl.scriptAllowSystem});
    long long frames = cl.frames >= 0 ? cl.frames : 600;
    RunHeadlessFrames(runtime, frames);
    std::printf("ran %lld frames headless; scene %s\n", frames,
                runtime.GetEngine().ActiveSceneName().c_str());
    return 0;
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An explicitly chosen video driver (such as "offscreen") needs no display server.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return (x && *x) || (wayland && *wayland) || (driver && *driver);
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    if (auto exitCode = ParseCommandLine(argc, argv, cl)) return *exitCode;
    // A recording names its seed, so a run without --seed picks one and keeps it.
    if (!cl.record.empty() && !cl.seed)
        cl.seed = static_cast<std::uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count());
    if (cl.events) {
        std::string dir = cl.dataDir.empty() ? Runtime::DefaultDataDir() : cl.dataDir;
        return sim::EventLog::Print((std::filesystem::path(dir) / "events.db").string(), stdout,
                                    stderr) < 0
                   ? 1
                   : 0;
    }
    // Watching the autopilot needs a display; without one it reports headless as it always did.
    if (cl.autoplay && cl.screenshot.empty() && !HasDisplay()) cl.headless = true;
    if (!cl.headless && !HasDisplay()) {
        std::fprintf(stderr,
                     "stuntway: no display found. Run it on a desktop, or without a window:\n"
                     "  stuntway --headless [--script FILE.lua]\n");
        return 2;
    }
    // Before any thread starts: a window's start-up leaves large freed blocks in the heap.
    if (!cl.headless) SetWindowedAllocator();
    // One game per data directory: a second one is refused before it touches the store. The
    // default of a headless run is a fresh directory of its own.
    std::string dataDir = cl.dataDir;
    if (dataDir.empty() && !cl.headless) dataDir = Runtime::DefaultDataDir();
    std::shared_ptr<sqlite::DataDirLock> lock;
    if (!dataDir.empty()) {
        std::string why;
        lock = sqlite::DataDirLock::Acquire(dataDir, &why);
        if (!lock) {
            std::fprintf(stderr,
                         "stuntway: %s.\nClose that game first, or start this one with "
                         "--data-dir on another directory.\n",
                         why.c_str());
            return 3;
        }
    }
    // The console keeps to what the player needs; the data directory keeps the full log.
    std::shared_ptr<LogFile> logFile;
    if (!dataDir.empty()) logFile = std::make_shared<LogFile>(LogFilePath(dataDir));
    Log::SetSink(ConsoleAndFileSink(logFile, cl.verbose));
    return cl.headless ? RunHeadless(cl) : RunWindowed(cl);
}
