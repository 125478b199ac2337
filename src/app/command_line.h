// The command line of `stuntway`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "platform/render.h"

namespace stuntway {

struct CommandLine {
    bool headless = false;
    std::string script;                  // --script FILE.lua
    double scriptTimeout = 600;          // --script-timeout SECONDS: wall-clock limit
    bool scriptAllowSystem = false;      // --script-allow-system: commands, writing files
    std::string dataDir;                 // --data-dir DIR
    std::optional<std::uint64_t> seed;   // --seed N
    long long frames = -1;               // --frames N (headless: default 600)
    int width = 1280, height = 720;      // --width, --height
    bool fullscreen = false;
    std::string screenshot;              // --screenshot FILE.png
    std::string ads;                     // --ads key=value,... (simulated ad networks)
    bool events = false;                 // --events: print the analytics event log and exit
    bool tapNotification = false;        // --tap-notification: start as if from a notification
    long long clockOffsetMinutes = 0;    // --clock-offset MIN: move the wall clock ahead
    bool stats = false;                  // --stats: print fps and frame times at exit (windowed)
    int fpsCap = -1;                     // --fps-cap N: 0 unpaced; default paced to the display
    std::optional<GraphicsQuality> quality;   // --quality low|medium|high: this run only
    // --mode M --level L --model N: start that level directly after boot (all three or none).
    std::optional<int> mode, level, model;
    std::string scene;                   // --scene NAME: go there once the services are up
    // --autoplay: the autopilot plays levels (headless), or with --mode and --level drives that
    // level in the window when there is a display.
    bool autoplay = false;
    bool autoplayBare = false;           // --autoplay-bare: the level alone, not the gameplay scene
    bool ghost = false;                  // --ghost: show the best run's ghost headless too
    // --par-times: the autopilot plays the levels (all, or --mode/--level) with model 0 and
    // writes their par times into the level files (headless).
    bool parTimes = false;
    // --record FILE: write the drive of one level (the autopilot's, or the player's in the
    // window) as a replay file.
    std::string record;
    std::string replay;                  // --replay FILE: drive a recorded level again (headless)
    // --verbose: every log line on the console; without it only notices, warnings and errors
    // (the full log is in stuntway.log of the data directory).
    bool verbose = false;
    // --sweep: every model on every level (headless), --models A-B, --modes M..., --sweep-levels
    // L...; --sweep-summary FILE...: the summary of sweep CSV files.
    bool sweep = false;
    int firstModel = 0, lastModel = 26;
    std::vector<int> sweepModes, sweepLevels;
    std::vector<std::string> sweepSummary;
    double runWallSeconds = 120;          // --run-wall-limit SECONDS: one sweep run at most
    bool economy = false;                 // --economy: what the models cost in play time
    std::string csv;                      // --csv FILE: the sweep's or the economy's table
};

// Parses argv; returns the exit code to stop with (help, bad options) or nullopt to run.
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out);

// The game's set-up for these options, headless or windowed as `cl.headless` says.
RuntimeOptions RuntimeOptionsFor(const CommandLine& cl);

}  // namespace stuntway
