/*
 * Runs the autopilot over one level or a sweep of them and turns what happens into results and a
 * text report. AutoplayLevel loads the level, starts a stage, then alternates one host frame with
 * a fixed series of checks by a Drive, which fills the caller's AutoplayResult through a
 * reference. The check that notes the frame's game time must come first, since the others judge
 * and report by it. RunAutoplay gathers the results, prints the table and reduces them to an exit
 * code. The windowed route shares only the level loading: a component that survives scene loads
 * waits for the showroom, attaches an autopilot to the car and leaves the driving to it.
 */
#include "automation/autoplay.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <memory>
#include <optional>

#include "automation/autopilot.h"
#include "automation/autoplay_probe.h"
#include "automation/bare_stage.h"
#include "automation/gameplay_stage.h"
#include "automation/replay_tap.h"
#include "automation/script_runner.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "game_flow/saved_progress.h"
#include "platform/app_services.h"
#include "kits/vehicle/vehicle_controller.h"
#include "platform/physics3d.h"
#include "platform/ui.h"
#include "track/level_data.h"
#include "track/track_path.h"
#include "vehicles/driving_controls.h"

namespace stuntway::automation {

namespace {

// A null `out` silences everything. The flush after each message lets a long drive be followed
// live, even when the output goes to a pipe or file.
void Say(const AutoplayOptions& o, const char* fmt, ...) {
    if (!o.out) return;
    va_list args;
    va_start(args, fmt);
    std::vfprintf(o.out, fmt, args);
    va_end(args);
    std::fflush(o.out);
}

// "segment 7 (ramp)" for the place `s` m along the road.
std::string Where(const LevelData& data, const TrackPath& path, float s) {
    // The segment number indexes the track list directly, so `path` must have been built from this
    // same level data.
    int seg = path.At(s).segment;
    return "segment " + std::to_string(seg) + " " +
           SegmentTypeName(data.track[static_cast<std::size_t>(seg)].type);
}

// Takes the result by value and returns the completed copy. Mode and level must already be filled
// in, because the message prints them; a non-empty error makes the report line read BROKEN.
AutoplayResult Unplayable(AutoplayResult result, const AutoplayOptions& options,
                          std::string error) {
    result.error = std::move(error);
    Say(options, "level %d-%02d cannot be played: %s\n", result.mode, result.level,
        result.error.c_str());
    return result;
}

// One drive of a level on a stage: what is looked at after each frame, and the result it fills.
class Drive {
public:
    // Keeps references to all four arguments, so they must outlive the drive. With no car on the
    // stage the handles stay empty, which HasCar() then tells the caller; the other methods rely
    // on that having been checked.
    Drive(AutoplayStage& stage, const LevelData& level, const AutoplayOptions& options,
          AutoplayResult& result)
        : mStage(stage), mLevel(level), mOptions(options), mResult(result) {
        if (SceneObject* car = stage.Car().TryGet()) {
            mProbe = car->GetComponent<AutoplayProbe>();
            mPilot = car->GetComponent<Autopilot>();
            mController = car->GetComponent<VehicleController>();
            mBody = car->GetComponent<RigidBody>();
        }
    }

    // The car has everything the drive reads.
    bool HasCar() const { return mProbe && mPilot && mController && mBody; }

    // Says what the level is and starts the clock.
    void Begin() {
        mResult.length = mPilot->Path().Length();
        Say(mOptions, "level %d-%02d \"%s\": %.0f m, time limit %.0f s\n", mResult.mode,
            mResult.level, mLevel.name.c_str(), mResult.length, mResult.timeLimit);
        if (AutoplayTracing())
            for (std::size_t i = 0; i < mLevel.track.size(); ++i)
                std::fprintf(stderr, "segment %zu %s from %.1f to %.1f\n", i,
                             SegmentTypeName(mLevel.track[i].type),
                             mPilot->Path().SegmentStart(static_cast<int>(i)),
                             mPilot->Path().SegmentEnd(static_cast<int>(i)));
        // Game time may not be at zero here, so times in the drive are differences from this
        // start.
        mStart = Time::GameTime();
        // In seconds since the start. A 60 s limit gives 60 * 1.5 + 30 = 120 s, so a late finish
        // can still be recorded as late instead of being cut off at the limit.
        mGiveUp = mResult.timeLimit * 1.5 + 30;
    }

    // After a frame: the game time of the drive, the peak speed, checkpoints and obstacle hits.
    // False when the car has gone (nothing more to drive).
    bool Watch() {
        // Set before the car is looked at, so that even the message about a missing car carries
        // this frame's time.
        mT = Time::GameTime() - mStart;
        if (!HasCar()) {
            Say(mOptions, "  the car is gone at %.1f s\n", mT);
            return false;
        }
        if (AutoplayTracing()) Trace();
        mResult.peakSpeed = std::max(mResult.peakSpeed, mController->speed);
        const std::vector<double>& times = mProbe->checkpointTimes;
        // A loop, since more than one checkpoint may have been added since the last look. The
        // count advances in quiet runs too, because End() reports it; the recorded times are
        // absolute, hence the subtraction of the start.
        while (mSeenCheckpoints < times.size()) {
            ++mSeenCheckpoints;
            if (mOptions.verbose)
                Say(mOptions, "  checkpoint %zu/%d at %.1f s\n", mSeenCheckpoints,
                    mResult.checkpointCount, times[mSeenCheckpoints - 1] - mStart);
        }
        if (std::optional<float> health = mStage.ObstacleHit())
            Say(mOptions, "  hit an obstacle at %.1f s (health %.0f)\n", mT, *health);
        return true;
    }

    // The car is through the finish.
    bool Finished() {
        if (!mProbe->finished) return false;
        mResult.finished = true;
        // The time of the frame in which the flag was seen, so it is only as fine as the frame
        // length.
        mResult.finishSeconds = mT;
        Say(mOptions, "  finish at %.1f s (limit %.0f s), peak %.0f km/h\n", mT, mResult.timeLimit,
            mResult.peakSpeed);
        return true;
    }

    // Something went wrong during the frame, seen by the probe or the stage; it is counted.
    bool Failed() {
        // The stage is asked even when the probe already has a failure, but the probe's own text
        // wins. One frame therefore counts as one failure, whichever of them saw it.
        std::string seen = mStage.Failure();
        if (mProbe->failure.empty()) mProbe->failure = std::move(seen);
        if (mProbe->failure.empty()) return false;
        ++mResult.failures;
        // Only the first failure is kept in the result; later ones raise the count and appear in
        // the commentary.
        if (mResult.failure.empty()) mResult.failure = mProbe->failure;
        Say(mOptions, "  failure at %.1f s, %.0f m along (%s): %s\n", mT, mPilot->Progress(),
            Where(mLevel, mPilot->Path(), mPilot->Progress()).c_str(), mProbe->failure.c_str());
        // Without this the same text would be found again on the next frame and use up another
        // revive.
        mProbe->failure.clear();
        return true;
    }

    // After a failure: the stage's revive while revives are left; false ends the drive.
    bool Revive() {
        // The limit is tested first, so the stage is not asked once the revives are spent. With
        // maxRevives at 3, three failures can be revived and a fourth ends the drive.
        if (mResult.revives >= mOptions.maxRevives || !mStage.Revive()) return false;
        ++mResult.revives;
        mPilot->Relocate();
        Say(mOptions, "  revive %d at %.1f s\n", mResult.revives, mT);
        return true;
    }

    // No headway for a long while, or far past the time limit: it will not get there.
    bool Stalled() {
        // Headway counts in steps of more than 5 m, so rocking back and forth does not restart the
        // clock. From a best of 100 m, reaching 104 m changes nothing, while 105.5 m becomes the
        // new best. A revive leaves both marks alone, so covering the same ground again is not
        // headway.
        if (mPilot->Progress() > mBestS + 5) {
            mBestS = mPilot->Progress();
            mBestAt = mT;
        }
        const bool stalled = mT > mGiveUp || mT - mBestAt > 25;
        if (!stalled) return false;
        // When both limits are passed in the same frame, the game time limit is the reason given.
        mResult.stopped = mT > mGiveUp ? "past the game time limit" : "no headway for 25 s";
        Say(mOptions, "  gave up at %.1f s, %.0f m of %.0f m along (%s)\n", mT, mPilot->Progress(),
            mResult.length, Where(mLevel, mPilot->Path(), mPilot->Progress()).c_str());
        return true;
    }

    // The options' own limits: the watcher's verdict and the wall time.
    bool Stopped(std::chrono::steady_clock::time_point wallStart) {
        // The watcher is not asked on a frame that already ended the drive by a finish, a failure
        // or a stall, since the caller's checks stop at the first that applies.
        if (mOptions.onStep) {
            std::string why = mOptions.onStep({mStage.Car(), mT, mPilot->Progress()});
            if (!why.empty()) {
                // Printed before the move below, which leaves `why` without its text.
                Say(mOptions, "  stopped at %.1f s: %s\n", mT, why.c_str());
                mResult.stopped = std::move(why);
                return true;
            }
        }
        // `wallStart` is taken on entry to AutoplayLevel, so loading the level and starting the
        // stage use up part of this allowance.
        if (mOptions.wallLimitSeconds > 0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count() >
                mOptions.wallLimitSeconds) {
            mResult.stopped = "past the wall time limit";
            Say(mOptions, "  stopped at %.1f s: %s\n", mT, mResult.stopped.c_str());
            return true;
        }
        return false;
    }

    // Hands the controls and the clock back and notes how far the car got.
    void End() {
        // The scripted input is static and would otherwise outlast this drive, leaving the last
        // pedals and steering pressed.
        DrivingControls::scripted = {};
        mResult.checkpoints = static_cast<int>(mSeenCheckpoints);
        // The car may have gone during the drive; `reached` then stays 0.
        if (mPilot) mResult.reached = mPilot->Progress();
        Time::SetTimeScale(1);
    }

private:
    void Trace() const {
        Vec3 p = mBody->Position();
        PathFrame pf = mPilot->Path().At(mPilot->Progress());
        // Signed distance from the centreline, positive to the right, to be read against `off`,
        // the planned offset at the same place.
        std::fprintf(stderr, "lat=%.2f ", Dot(p - pf.position, pf.right));
        // The controller's speed is in km/h and the pilot's target in m/s, so the target is
        // multiplied by 3.6 to make the two comparable: 10 m/s prints as 36.
        std::fprintf(stderr,
                     "t=%.2f s=%.1f pos=(%.1f %.1f %.1f) v=%.1f target=%.1f thr=%.2f brk=%.2f "
                     "steer=%.2f ground=%d off=%.2f\n",
                     mT, mPilot->Progress(), p.x, p.y, p.z, mController->speed,
                     mPilot->TargetSpeed() * 3.6f, mController->throttleInput,
                     mController->brakeInput, mController->steerInput,
                     mController->GroundedWheelCount(),
                     mPilot->Plan().OffsetAt(mPilot->Progress()));
    }

    AutoplayStage& mStage;
    const LevelData& mLevel;
    const AutoplayOptions& mOptions;
    AutoplayResult& mResult;
    // Handles, not pointers, because the car can vanish in mid-drive; Watch() tests them again
    // after each frame.
    Handle<AutoplayProbe> mProbe;
    Handle<Autopilot> mPilot;
    Handle<VehicleController> mController;
    Handle<RigidBody> mBody;
    double mStart = 0;
    double mGiveUp = 0;
    double mT = 0;                   ///< s of game time since the start
    // Also the index of the next checkpoint time to report.
    std::size_t mSeenCheckpoints = 0;
    float mBestS = 0;                ///< m, the farthest point reached by a clear margin
    double mBestAt = 0;              ///< s, when
};

}  // namespace

// Column order and widths must match the format string in AutoplayReportLine.
std::string AutoplayReportHeading() {
    return "mode level  result    time   limit  peak km/h  checkpoints  failures  revives   wall s  name";
}

std::string AutoplayReportLine(const AutoplayResult& r) {
    char line[256];
    // The first match wins. LATE is what remains: finished without a revive but over the limit. A
    // finish at 70 s against a limit of 60 s is LATE, yet with one revive it reads REVIVED and the
    // lateness shows only in the time column.
    const char* result = !r.error.empty() ? "BROKEN"
                         : r.Clean()      ? "ok"
                         : !r.finished    ? "FAILED"
                         : r.revives > 0  ? "REVIVED"
                                          : "LATE";
    // An unfinished drive prints 0.0 as its time. A very long level name is cut to fit the buffer.
    std::snprintf(line, sizeof line, "%4d %5d  %-7s %6.1f  %6.0f  %9.1f  %5d/%-5d  %8d  %7d  %7.2f  %s",
                  r.mode, r.level, result, r.finished ? r.finishSeconds : 0.0, r.timeLimit,
                  r.peakSpeed, r.checkpoints, r.checkpointCount, r.failures, r.revives,
                  r.wallSeconds, r.name.c_str());
    return line;
}

AutoplayResult AutoplayLevel(GameHost& host, Engine& engine, int mode, int level,
                             const AutoplayOptions& options) {
    const auto wallStart = std::chrono::steady_clock::now();
    AutoplayResult result;
    result.mode = mode;
    result.level = level;
    std::string error;
    const LevelData data = LoadLevelFile(LevelFilePath(mode, level), &error);
    // An empty track is the sign that loading failed; the loader's message becomes the result's
    // error.
    if (data.track.empty()) return Unplayable(result, options, error);
    result.name = data.name;
    result.timeLimit = data.timeLimit;
    for (const auto& o : data.objects) result.checkpointCount += o.type == PlacedType::Checkpoint;

    // Declared before the Drive, which refers to it, so that it is destroyed after it.
    std::unique_ptr<AutoplayStage> stage;
    if (options.realScene)
        stage = std::make_unique<GameplayStage>(host, engine, mode, level, options.model,
                                                options.frameSeconds);
    else
        stage = std::make_unique<BareStage>(host, engine, options.frameSeconds);
    error = stage->Start(data);
    if (!error.empty()) return Unplayable(result, options, error);
    Drive drive(*stage, data, options, result);
    if (!drive.HasCar()) return Unplayable(result, options, "no car to drive on the level");

    drive.Begin();
    if (options.tap) options.tap->Begin(*stage->Car());
    while (true) {
        host.Frame(options.frameSeconds);
        // Watch() comes first because it sets the time and confirms the car is there. A finish is
        // tested before a failure, so a car that does both in one frame has finished. After a
        // successful revive the remaining checks still run in the same frame.
        if (!drive.Watch() || drive.Finished()) break;
        if (drive.Failed() && !drive.Revive()) break;
        if (drive.Stalled() || drive.Stopped(wallStart)) break;
        // A replay that went its own way stops once the recording has nothing more to compare.
        if (options.tap && options.tap->Exhausted()) break;
    }
    if (options.tap) options.tap->End();
    drive.End();
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return result;
}

int RunAutoplay(GameHost& host, Engine& engine, int mode, int level, const AutoplayOptions& options) {
    return RunAutoplay(mode, level, options,
                       [&](int m, int k) { return AutoplayLevel(host, engine, m, k, options); });
}

int RunAutoplay(int mode, int level, const AutoplayOptions& options,
                const std::function<AutoplayResult(int mode, int level)>& play) {
    std::vector<AutoplayResult> results;
    auto wallStart = std::chrono::steady_clock::now();
    for (int m = 0; m < kModeCount; ++m) {
        // A negative mode or level matches all: mode 1 with level -1 plays the whole of mode 1. A
        // number outside the range matches nothing.
        if (mode >= 0 && m != mode) continue;
        for (int k = 0; k < kLevelsPerMode; ++k) {
            if (level >= 0 && k != level) continue;
            results.push_back(play(m, k));
        }
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    int clean = 0;
    Say(options, "\n%s\n", AutoplayReportHeading().c_str());
    for (const auto& r : results) {
        clean += r.Clean();
        Say(options, "%s\n", AutoplayReportLine(r).c_str());
    }
    Say(options, "%d of %zu levels finished within their time limits without a revive (%.1f s)\n",
        clean, results.size(), wall);
    // An empty sweep must not pass: 0 clean of 0 played would otherwise compare equal and return
    // success.
    return clean == static_cast<int>(results.size()) && !results.empty() ? 0 : 1;
}

std::string AutoplayModelRefusal(int model) {
    if (IsModelOwned(model)) return "";
    return "model " + std::to_string(model) +
           " is not owned, so the showroom has no select button for it: buy it in the "
           "showroom first, or drive an owned model (--model 0)";
}

namespace {

// Outlives the component that sets it, so it can still be read after the game has quit.
bool sWindowedAutoplayFailed = false;

// Ends a windowed autoplay that cannot drive: said on the console, and a non-zero exit.
void GiveUp(const std::string& why) {
    Log::Error("autoplay: " + why);
    sWindowedAutoplayFailed = true;
    App::Quit();
}

// Waits across scene loads for the showroom, then hands the car to the autopilot.
class AutoplayStarter : public Component {
    SW_COMPONENT(AutoplayStarter)
public:
    static void Describe(Describer<AutoplayStarter>&) {}
    int mode = 0, level = 0;

    void OnFrame() override {
        if (mDone || Engine::Current().ActiveSceneName() != "PlayMenu") return;
        // Counts only frames seen in the showroom scene; the first two pass and the third acts.
        if (++mFrames < 3) return;
        // Set before anything can go wrong, so there is a single attempt and a failure is not
        // repeated on later frames.
        mDone = true;
        SceneObject* select = Engine::Current().FindByName("SelectButton");
        Button* button = select ? select->GetComponent<Button>() : nullptr;
        if (!button || !button->Click()) return GiveUp("no showroom select button to press");
        // Looked up after the press, so it finds the car that carries the tag once the selection
        // has been made.
        SceneObject* car = Engine::Current().FindWithTag("Player");
        std::string error;
        LevelData data = LoadLevelFile(LevelFilePath(mode, level), &error);
        if (!car || data.track.empty()) return GiveUp("no car or level: " + error);
        auto& pilot = car->AddComponent<Autopilot>();
        pilot.throughControls = true;
        pilot.SetLevel(data);
    }

private:
    int mFrames = 0;
    bool mDone = false;
};

}  // namespace

bool WindowedAutoplayFailed() { return sWindowedAutoplayFailed; }

void DriveWhenReady(Engine& engine, int mode, int level) {
    // Clears the outcome of an earlier run in the same process.
    sWindowedAutoplayFailed = false;
    SceneObject& o = engine.CreateObject("AutoplayStarter");
    // The scene loads on the way to the showroom would otherwise destroy the starter before it
    // could act.
    o.DontDestroyOnLoad();
    auto& starter = o.AddComponent<AutoplayStarter>();
    starter.mode = mode;
    starter.level = level;
}

}  // namespace stuntway::automation
