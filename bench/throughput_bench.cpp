// Headless throughput: the whole game, booted headless, drives one level with the autopilot on
// the showroom's car, frames of the headless loop's length on the virtual clock. Boot and scene
// load are left out of the timing. Prints game seconds per wall second, the cost of a frame
// (split by the engine's frame parts) and the peak resident memory.
//
//   bench_throughput [--seconds S] [--runs R] [--mode M] [--level L] [--model N] [--seed N]
//                    [--windows 1]
//
// --windows 1 also prints each run's timed window on the monotonic clock, so that a profile
// taken with `perf record -k CLOCK_MONOTONIC` can be cut down to the timed frames.
// Each run is a fresh game; the figures are the median run's (by wall time). The frame split
// comes from one more run after those, since reading the clock between the parts has a cost
// of its own. Each run ends with a fingerprint of the car's final state (pose, velocities,
// progress, to the bit): two builds that simulate alike print the same list. Runs within one
// process differ from each other, since some state outlives a game in the process.
// "game s" is the virtual clock the frames advance (frames x frame length), the measure a peer
// game's simulated race time compares with.
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless_loop.h"
#include "app/runtime.h"
#include "automation/autopilot.h"
#include "automation/autoplay_probe.h"
#include "automation/gameplay_stage.h"
#include "core/engine.h"
#include "core/log.h"
#include "platform/physics3d.h"
#include "track/level_data.h"

using namespace stuntway;

namespace {

struct Options {
    double seconds = 20;    // game s timed; the first level's finish is near 28 s
    int runs = 5;
    int mode = 0, level = 0, model = 0;
    long long seed = 7;
    bool windows = false;
};

// In range and finite; anything else is refused.
bool ParseNumber(std::string_view text, double lo, double hi, double& out) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < lo ||
        v > hi)
        return false;
    out = v;
    return true;
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string_view flag = argv[i];
        if (flag == "--help" || flag == "-h") return false;
        if (i + 1 >= argc) {
            std::fprintf(stderr, "bench_throughput: %s needs a value\n", argv[i]);
            return false;
        }
        std::string_view text = argv[++i];
        double v = 0;
        bool ok = false;
        if (flag == "--seconds") {
            ok = ParseNumber(text, 0.05, 36000, v);
            o.seconds = v;
        } else if (flag == "--runs") {
            ok = ParseNumber(text, 1, 1000, v) && v == std::floor(v);
            o.runs = static_cast<int>(v);
        } else if (flag == "--windows") {
            ok = ParseNumber(text, 0, 1, v) && v == std::floor(v);
            o.windows = v != 0;
        } else if (flag == "--mode") {
            ok = ParseNumber(text, 0, kModeCount - 1, v) && v == std::floor(v);
            o.mode = static_cast<int>(v);
        } else if (flag == "--level") {
            ok = ParseNumber(text, 0, kLevelsPerMode - 1, v) && v == std::floor(v);
            o.level = static_cast<int>(v);
        } else if (flag == "--model") {
            ok = ParseNumber(text, 0, 26, v) && v == std::floor(v);
            o.model = static_cast<int>(v);
        } else if (flag == "--seed") {
            ok = ParseNumber(text, 0, 1e15, v) && v == std::floor(v);
            o.seed = static_cast<long long>(v);
        } else {
            std::fprintf(stderr, "bench_throughput: unknown option %s\n", argv[i - 1]);
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "bench_throughput: bad value for %s: %s\n", argv[i - 1], argv[i]);
            return false;
        }
    }
    return true;
}

struct Run {
    long long frames = 0;
    double wall = 0;           // s
    double finishedAt = -1;    // game s into the timed frames, or -1
    double from = 0, to = 0;   // s on the monotonic clock
    std::uint64_t state = 0;   // fingerprint of the car's final state
};

// FNV-1a over the floats' bits.
std::uint64_t Fingerprint(std::initializer_list<float> values) {
    std::uint64_t h = 1469598103934665603ull;
    for (float v : values) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

std::uint64_t CarState(const SceneObject& car) {
    const Vec3 p = car.Pose().Position();
    const Quat q = car.Pose().Rotation();
    Vec3 v, w;
    if (const RigidBody* body = car.GetComponent<RigidBody>()) {
        v = body->Velocity();
        w = body->AngularVelocity();
    }
    const Autopilot* pilot = car.GetComponent<Autopilot>();
    const float progress = pilot ? pilot->Progress() : -1;
    return Fingerprint({p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, w.x, w.y, w.z, progress});
}

// Boots a fresh game, starts the level, then times the frames; false (said why) on failure.
bool DriveOnce(const Options& o, const LevelData& data, FrameCost* cost, Run& run) {
    RuntimeOptions options;
    options.headless = true;
    options.memoryStore = true;
    options.seed = static_cast<std::uint64_t>(o.seed);
    Runtime runtime(options);
    Engine& engine = runtime.GetEngine();
    automation::GameplayStage stage(runtime, engine, o.mode, o.level, o.model,
                                    kHeadlessFrameSeconds);
    const std::string error = stage.Start(data);
    if (!error.empty() || !stage.Car()) {
        std::fprintf(stderr, "bench_throughput: %s\n",
                     error.empty() ? "no car on the level" : error.c_str());
        return false;
    }
    const Handle<AutoplayProbe> probe(stage.Car()->GetComponent<AutoplayProbe>());

    const auto frames = static_cast<long long>(std::ceil(o.seconds / kHeadlessFrameSeconds));
    engine.MeasureFrames(cost);
    const auto wallStart = std::chrono::steady_clock::now();
    for (; run.frames < frames && !runtime.QuitRequested(); ++run.frames) {
        runtime.Frame(kHeadlessFrameSeconds);
        if (run.finishedAt < 0 && probe && probe->finished)
            run.finishedAt = static_cast<double>(run.frames + 1) * kHeadlessFrameSeconds;
    }
    const auto wallEnd = std::chrono::steady_clock::now();
    run.wall = std::chrono::duration<double>(wallEnd - wallStart).count();
    run.from = std::chrono::duration<double>(wallStart.time_since_epoch()).count();
    run.to = std::chrono::duration<double>(wallEnd.time_since_epoch()).count();
    engine.MeasureFrames(nullptr);
    if (const SceneObject* car = stage.Car().TryGet()) run.state = CarState(*car);
    if (run.frames == 0 || run.wall <= 0) {
        std::fprintf(stderr, "bench_throughput: no frames ran\n");
        return false;
    }
    return true;
}

double PeakRssMiB() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports KiB
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        std::fprintf(stderr, "usage: bench_throughput [--seconds S] [--runs R] [--mode M] "
                             "[--level L] [--model N] [--seed N] [--windows 1]\n");
        return 2;
    }
    Log::SetSink([](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error)
            std::fprintf(stderr, "[error] %.*s\n", static_cast<int>(text.size()), text.data());
    });

    std::string error;
    const LevelData data = LoadLevelFile(LevelFilePath(o.mode, o.level), &error);
    if (data.track.empty()) {
        std::fprintf(stderr, "bench_throughput: level %d-%02d: %s\n", o.mode, o.level,
                     error.c_str());
        return 1;
    }
    std::vector<Run> runs;
    FrameCost cost;
    for (int i = 0; i < o.runs; ++i) {
        Run run;
        if (!DriveOnce(o, data, nullptr, run)) return 1;
        runs.push_back(run);
    }
    Run measured;
    if (!DriveOnce(o, data, &cost, measured)) return 1;
    std::vector<Run> sorted = runs;
    std::sort(sorted.begin(), sorted.end(),
              [](const Run& a, const Run& b) { return a.wall < b.wall; });
    const Run& median = sorted[sorted.size() / 2];
    const long long ran = median.frames;
    const double wall = median.wall;
    const double game = static_cast<double>(ran) * kHeadlessFrameSeconds;
    const double perFrameUs = wall / static_cast<double>(ran) * 1e6;
    std::printf("level %d-%02d \"%s\", model %d: %lld frames of %.4f s\n", o.mode, o.level,
                data.name.c_str(), o.model, ran, static_cast<double>(kHeadlessFrameSeconds));
    std::printf("runs %d, wall s each:", o.runs);
    for (const Run& r : runs) std::printf(" %.6f", r.wall);
    std::printf("\n");
    if (o.windows)
        for (const Run& r : runs) std::printf("window %.6f %.6f\n", r.from, r.to);
    if (median.finishedAt >= 0)
        std::printf("note: the car finished at %.1f s; later frames show the finish\n",
                    median.finishedAt);
    std::printf("final_state");
    for (const Run& r : runs) std::printf(" %016llx", static_cast<unsigned long long>(r.state));
    std::printf(" (timed runs), %016llx (the split's run)\n",
                static_cast<unsigned long long>(measured.state));
    std::printf("game_seconds %.3f\n", game);
    std::printf("wall_seconds %.6f\n", wall);
    std::printf("game_s_per_wall_s %.1f\n", game / wall);
    std::printf("us_per_frame %.2f\n", perFrameUs);
    const std::pair<const char*, double> parts[] = {
        {"start", cost.start},         {"physics_step_calls", cost.steps},
        {"physics", cost.physics},     {"frame_calls", cost.frame},
        {"sequences", cost.sequences}, {"late_frame_calls", cost.late},
        {"render_overlay", cost.render}, {"end_of_frame", cost.end}};
    const double n = cost.frames > 0 ? static_cast<double>(cost.frames) : 1.0;
    std::printf("frame split (one more run, %.2f us per frame with the clock reads):\n",
                measured.wall / static_cast<double>(measured.frames) * 1e6);
    for (const auto& [name, seconds] : parts)
        std::printf("  us_per_frame.%s %.2f\n", name, seconds / n * 1e6);
    std::printf("peak_rss_mib %.1f\n", PeakRssMiB());
    return 0;
}
