/*
 * Turns argv into a CommandLine, then a CommandLine into the RuntimeOptions a game is built from.
 * Parsing runs in two stages: CLI11 fills the fields and checks single values, then hand-written
 * checks refuse combinations that do not fit and work out what the options imply, above all
 * whether the run is headless. That flag is only ever switched on here, so an explicit --headless
 * survives each rule. The caller may still change it afterwards, and the RuntimeOptions must be
 * made after that, since sound and the direct start depend on it.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#include "automation/script_watchdog.h"
#include "backends/sim/ad_script.h"

namespace stuntway {

// Options are bound straight to `out` where the default already tells that nothing was given; the
// others go through locals that are copied once parsing is done. The combination checks rely on
// those copies, so they come later. Refusals made here return 2, and `out` may by then be partly
// filled, so use it only after nullopt.
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out) {
    CLI::App app{"Stuntway: stunt driving on elevated tracks"};
    app.add_flag("--headless", out.headless, "run without a window, on a virtual clock");
    app.add_option("--script", out.script, "run a Lua automation script (headless)");
    app.add_option("--script-timeout", out.scriptTimeout,
                   "end the script with an error after this many seconds of wall-clock time "
                   "(default 600)");
    app.add_flag("--script-allow-system", out.scriptAllowSystem,
                 "let the script run commands, write files and load C modules");
    app.add_option("--data-dir", out.dataDir,
                   "where the saved progress lives (headless default: a fresh temporary one)");
    // Bound to a local because the field is optional: any number is a valid seed, so the option's
    // count has to tell --seed 0 from no seed at all.
    std::uint64_t seed = 0;
    auto* seedOpt = app.add_option("--seed", seed, "seed of the game's random generator");
    // The field starts at -1, which RunHeadless takes as not given and replaces with 600; --frames
    // 0 really runs none.
    app.add_option("--frames", out.frames, "frames to run (headless) or before --screenshot");
    app.add_option("--width", out.width, "window width in pixels")->check(CLI::PositiveNumber);
    app.add_option("--height", out.height, "window height in pixels")->check(CLI::PositiveNumber);
    app.add_flag("--fullscreen", out.fullscreen, "start in fullscreen");
    app.add_option("--screenshot", out.screenshot, "write the frame to a PNG file and exit");
    // A vector takes several values after one --ads as well as a repeated --ads; the pieces are
    // joined into one list below.
    std::vector<std::string> ads;
    app.add_option("--ads", ads,
                   "script the simulated ad networks, e.g. rewarded=skip,latency=0.5 "
                   "(keys: rewarded, interstitial [complete|skip|fail|none], banner [fill|none], "
                   "latency, init_delay [seconds|never], with a unit_ or placement_ prefix for "
                   "one network; duration, interstitial_duration, rewarded_duration, "
                   "auto_close [true|false], review_request, review_launch [ok|error], "
                   "review_request_latency, review_launch_latency; seconds from 0 to 3600)");
    app.add_flag("--events", out.events,
                 "print the analytics event log of the data directory and exit");
    app.add_flag("--tap-notification", out.tapNotification,
                 "start as if the player tapped a delivered notification");
    app.add_option("--clock-offset", out.clockOffsetMinutes,
                   "minutes to move the wall clock ahead (notifications fall due), at most "
                   "100 years either way");
    app.add_flag("--stats", out.stats,
                 "print the frame rate and the median, 95th and 99th percentile frame times at "
                 "exit, and where the frame time went (windowed)");
    // The range applies only to a value that was typed, so the default of -1 stays outside it and
    // keeps its own meaning beside 0.
    app.add_option("--fps-cap", out.fpsCap,
                   "frames per second at most (windowed); 0 draws as fast as it can; default: "
                   "paced to the display")
        ->check(CLI::Range(0, 1000));
    std::string quality;
    auto* qualityOpt = app.add_option(
        "--quality", quality,
        "graphics quality for this run: low, medium or high (default: the saved choice, else "
        "medium)");
    app.add_flag("--autoplay", out.autoplay,
                 "let the autopilot play a level (every level of the mode without --level, every "
                 "level without --mode) and report; exit 0 when each was finished in time without "
                 "a revive");
    int mode = 0, level = 0, model = 0;
    auto* modeOpt = app.add_option("--mode", mode, "start a level directly: mode 0, 1 or 2")
                        ->check(CLI::Range(0, 2));
    auto* levelOpt = app.add_option("--level", level, "start a level directly: 0-based level")
                         ->check(CLI::Range(0, 14));
    auto* modelOpt = app.add_option("--model", model, "start a level directly: vehicle model")
                         ->check(CLI::Range(0, 26));
    // --level or --model alone is thus already a parse error. The reverse, --mode without --level,
    // is checked by hand below because --autoplay and --par-times allow it.
    levelOpt->needs(modeOpt);
    modelOpt->needs(modeOpt);
    app.add_option("--scene", out.scene,
                   "go to this scene (by name) once the bootstrap scene has set up the services, "
                   "e.g. ServiceTest for the service test panel");
    app.add_flag("--verbose", out.verbose,
                 "print every log line on the console (default: notices, warnings and errors; "
                 "the full log is stuntway.log in the data directory)");
    app.add_flag("--ghost", out.ghost,
                 "show the ghost car of a level's best run in a headless run too (a window shows "
                 "it as its GHOST ON/OFF setting says)");
    app.add_flag("--autoplay-bare", out.autoplayBare,
                 "autoplay on the level alone with the kit's car instead of the gameplay scene");
    app.add_flag("--sweep", out.sweep,
                 "the autopilot drives every level with every model, without revives, and "
                 "reports finished, failed, stuck and tunnelled runs per model and per mode");
    std::string models;
    auto* modelsOpt = app.add_option("--models", models, "sweep models A-B (or one model A), 0-26");
    app.add_option("--modes", out.sweepModes, "sweep these modes only (0, 1, 2)")
        ->check(CLI::Range(0, 2));
    app.add_option("--sweep-levels", out.sweepLevels, "sweep these levels of each mode only")
        ->check(CLI::Range(0, 14));
    app.add_option("--sweep-summary", out.sweepSummary,
                   "print the summary of sweep CSV files (parallel sweeps) and exit");
    app.add_option("--run-wall-limit", out.runWallSeconds,
                   "seconds of wall time one sweep run may take (default 120)")
        ->check(CLI::Range(1.0, 3600.0));
    app.add_flag("--economy", out.economy,
                 "play every level with the autopilot and report the play time each model costs");
    app.add_option("--csv", out.csv,
                   "write the sweep's runs or the economy table to this CSV file");
    app.add_flag("--par-times", out.parTimes,
                 "let the autopilot play every level (or the one of --mode and --level) with "
                 "model 0 and write the medals' par times into the level files");
    app.add_option("--record", out.record,
                   "record the drive of the level given by --mode and --level (the autopilot's "
                   "with --autoplay, else the player's in the window) to a replay file");
    app.add_option("--replay", out.replay,
                   "drive a recorded level again headless and tell whether it plays out "
                   "identically (exit 0) or where it first differs (exit 1)");
    // CLI11 reports --help by an exception as well; exit() prints the help or the error and
    // returns the matching code, 0 for help.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (seedOpt->count()) out.seed = seed;
    if (qualityOpt->count()) {
        out.quality = GraphicsQualityNamed(quality);
        if (!out.quality) {
            std::fprintf(stderr, "stuntway: --quality must be low, medium or high\n");
            return 2;
        }
    }
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(out.scriptTimeout > 0 && out.scriptTimeout <= automation::ScriptWatchdog::kMaxSeconds)) {
        std::fprintf(stderr, "stuntway: --script-timeout must be more than 0 and at most %g s\n",
                     automation::ScriptWatchdog::kMaxSeconds);
        return 2;
    }
    if (modelsOpt->count()) {
        int a = -1, b = -1;
        char dash = 0, extra = 0;
        // The count of converted fields tells the forms apart: "5" gives 1, "3-7" gives 3, while
        // "3-" gives 2 and "3-7x" gives 4 through the extra character, and both of those are
        // refused. The range test then stops "7-3" and "0-27".
        const int n = std::sscanf(models.c_str(), "%d%c%d%c", &a, &dash, &b, &extra);
        if (n == 1) b = a;
        if (!((n == 1 || (n == 3 && dash == '-')) && a >= 0 && a <= b && b <= 26)) {
            std::fprintf(stderr, "stuntway: --models must be A-B or A with 0 <= A <= B <= 26\n");
            return 2;
        }
        out.firstModel = a;
        out.lastModel = b;
    }
    // main picks between RunHeadless and RunWindowed by this flag, so the report commands need it
    // set even when --headless was not typed.
    if (out.sweep || out.economy || !out.sweepSummary.empty()) out.headless = true;
    // Joins the pieces with commas: "rewarded=skip" and "latency=0.5" become
    // "rewarded=skip,latency=0.5".
    for (const auto& a : ads) out.ads += (out.ads.empty() ? "" : ",") + a;
    // Tests whether --model was typed, not its value, so even --model 0 is refused with
    // --par-times.
    if (out.parTimes && (modelOpt->count() || out.autoplayBare || !out.script.empty())) {
        std::fprintf(stderr, "stuntway: --par-times plays model 0 in the gameplay scene\n");
        return 2;
    }
    if (out.parTimes) out.headless = true;
    if (modeOpt->count() && !levelOpt->count() && !out.autoplay && !out.parTimes) {
        std::fprintf(stderr, "stuntway: --mode needs --level\n");
        return 2;
    }
    // The model falls back to 0 as soon as a mode is given, while the level stays empty when a
    // whole mode is to be played; RunHeadless passes an empty level on as -1.
    if (modeOpt->count()) {
        out.mode = mode;
        if (levelOpt->count()) out.level = level;
        out.model = modelOpt->count() ? model : 0;
    }
    // A century either way is more than any notification needs, and keeps the offset in
    // seconds and the clock it moves far from the edge of a long long.
    constexpr long long kMaxClockOffsetMinutes = 100LL * 365 * 24 * 60;
    // The limit comes to 52,560,000 minutes, and both ends are accepted.
    if (out.clockOffsetMinutes < -kMaxClockOffsetMinutes ||
        out.clockOffsetMinutes > kMaxClockOffsetMinutes) {
        std::fprintf(stderr, "stuntway: --clock-offset: %lld minutes is outside %lld to %lld "
                     "(100 years)\n", out.clockOffsetMinutes, -kMaxClockOffsetMinutes,
                     kMaxClockOffsetMinutes);
        return 2;
    }
    // The list is applied to a throwaway script just to get its error message now, before a game
    // is built; what travels on to the runtime is the text itself.
    sim::AdScript scratch;
    if (std::string e = sim::ApplyKnobList(scratch, out.ads); !e.empty()) {
        std::fprintf(stderr, "stuntway: --ads: %s\n", e.c_str());
        return 2;
    }
    // These are optionals, so the test is whether a value is there, and mode 0 or level 0 passes.
    // An --autoplay over a whole mode gets past the --mode check above but stops here, because a
    // recording holds one level.
    if (!out.record.empty() && !(out.mode && out.level)) {
        std::fprintf(stderr, "stuntway: --record needs --mode and --level\n");
        return 2;
    }
    if (!out.record.empty() && !out.screenshot.empty()) {
        std::fprintf(stderr, "stuntway: --record does not go with --screenshot\n");
        return 2;
    }
    if (!out.record.empty() && out.autoplayBare) {
        std::fprintf(stderr, "stuntway: --record drives the gameplay scene, not --autoplay-bare\n");
        return 2;
    }
    if (!out.replay.empty() && (!out.record.empty() || out.autoplay || !out.script.empty())) {
        std::fprintf(stderr, "stuntway: --replay runs alone, without --record, --autoplay or "
                             "--script\n");
        return 2;
    }
    if (!out.replay.empty()) out.headless = true;
    // A windowed autoplay drives one level: for a screenshot of the drive or to watch it (main
    // falls back to headless without a display). Sweeps of many levels run headless.
    const bool oneLevel = out.mode && out.level;
    // For example, --autoplay --mode 1 --level 3 keeps its window, --autoplay --mode 1 goes
    // headless, and --autoplay with --screenshot keeps its window whatever the level. A script
    // always goes headless.
    if (!out.script.empty() || (out.autoplay && out.screenshot.empty() && !oneLevel))
        out.headless = true;
    return std::nullopt;
}

// Call this once `cl.headless` is final: main may still switch it on when it finds no display, and
// a later change would not reach options already made.
RuntimeOptions RuntimeOptionsFor(const CommandLine& cl) {
    RuntimeOptions options;
    options.headless = cl.headless;
    options.sound = !cl.headless;
    options.dataDir = cl.dataDir;
    options.seed = cl.seed;
    options.ads = cl.ads;
    options.tapNotification = cl.tapNotification;
    options.clockOffsetMinutes = cl.clockOffsetMinutes;
    options.startScene = cl.scene;
    options.ghost = cl.ghost;
    // A headless autoplay starts each level itself, in a game of its own; in a window it drives
    // the level started here. --mode alone (autoplay of a whole mode) starts nothing.
    if (cl.mode && cl.level && !(cl.headless && (cl.autoplay || cl.parTimes)))
        options.directStart =
            RuntimeOptions::DirectStart{*cl.mode, *cl.level, cl.model.value_or(0)};
    return options;
}

}  // namespace stuntway
