/*
 * Runs the headless reports and turns each outcome into an exit code. The sweep and the economy
 * report pass callbacks to the automation code; each call builds a Runtime, measures in it and
 * destroys it before returning, so two games from here never overlap. The summary plays nothing
 * and only reads CSV files.
 */
#include "app/report_runs.h"

#include <cstdio>

#include "automation/economy_report.h"
#include "automation/model_sweep.h"
#include "core/log.h"
#include "core/log_sinks.h"

namespace stuntway {

namespace {

// A fresh game for one run; each gets its own seed so that runs differ as players' do, and
// repeat exactly for the same base seed.
RuntimeOptions FreshGame(const RuntimeOptions& options, int index) {
    RuntimeOptions fresh = options;
    fresh.boot = true;
    // Left set, this would make the Runtime write its own mode, level and model keys and load
    // PlayMenu after the bootstrap.
    fresh.directStart.reset();
    // Without a base seed the count starts at 1, not at the clock: index 2 gives seed 3.
    fresh.seed = options.seed.value_or(1) + static_cast<std::uint64_t>(index);
    return fresh;
}

int Sweep(const CommandLine& cl, const RuntimeOptions& options) {
    automation::SweepOptions sweep;
    sweep.firstModel = cl.firstModel;
    sweep.lastModel = cl.lastModel;
    if (!cl.sweepModes.empty()) sweep.modes = cl.sweepModes;
    sweep.levels = cl.sweepLevels;
    sweep.wallLimitSeconds = cl.runWallSeconds;
    // Counts runs in call order, so a run's seed depends on its place in the sweep.
    int index = 0;
    return automation::RunSweep(sweep, cl.csv, [&](int model, int mode, int level) {
        Runtime runtime(FreshGame(options, index++));
        return automation::SweepOne(runtime, runtime.GetEngine(), model, mode, level, sweep);
    });
}

int SweepSummary(const CommandLine& cl) {
    std::vector<automation::SweepRun> runs;
    int status = 0;
    for (const std::string& path : cl.sweepSummary) {
        std::string error = automation::ReadSweepCsv(path, runs);
        // A failed file makes the exit code 1, but the remaining files are still read and
        // summarised.
        if (!error.empty()) {
            std::fprintf(stderr, "stuntway: --sweep-summary: %s\n", error.c_str());
            status = 1;
        }
    }
    automation::PrintSweepSummary(runs, stdout);
    std::printf("%zu runs\n", runs.size());
    return runs.empty() ? 1 : status;
}

int Economy(const CommandLine& cl, const RuntimeOptions& options) {
    return automation::RunEconomyReport(
        cl.csv, stdout,
        [&](int mode, int level, int index) {
            Runtime runtime(FreshGame(options, index));
            return automation::MeasureEconomyLevel(runtime, runtime.GetEngine(), mode, level);
        },
        [&] {
            Runtime runtime(FreshGame(options, 0));
            return automation::MeasureMiniGames(runtime, runtime.GetEngine());
        });
}

}  // namespace

std::optional<int> RunReportCommand(const CommandLine& cl, const RuntimeOptions& options) {
    // The summary wins over the other reports, and --sweep wins over --economy.
    if (!cl.sweepSummary.empty()) return SweepSummary(cl);
    if (!cl.sweep && !cl.economy) return std::nullopt;
    // The report is the output; the game's own info lines would bury it.
    if (!cl.verbose)
        Log::SetSink(ErrorsOnlySink());
    return cl.sweep ? Sweep(cl, options) : Economy(cl, options);
}

}  // namespace stuntway
