#include "automation/autoplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdlib>

#include "automation/autopilot.h"
#include "automation/script_runner.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "game_flow/completion.h"
#include "game_flow/failure.h"
#include "game_flow/saved_keys.h"
#include "kits/vehicle/vehicle_controller.h"
#include "platform/physics3d.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "track/checkpoint.h"
#include "track/track_builder.h"
#include "vehicles/driving_controls.h"
#include "vehicles/tyre_grip.h"

namespace stuntway {

namespace {
// Per-step lines on stderr for tuning levels: STUNTWAY_AUTOPLAY_TRACE=1.
bool Tracing() {
    static const bool on = [] {
        const char* v = std::getenv("STUNTWAY_AUTOPLAY_TRACE");
        return v && *v && *v != '0';
    }();
    return on;
}
}  // namespace

// Watches the car for what ends or marks a run. Lives on the car's object.
class AutoplayProbe : public Component {
    SW_COMPONENT(AutoplayProbe)
public:
    static void Describe(Describer<AutoplayProbe>&) {}

    Handle<SceneObject> failVolume;
    bool bare = true;                ///< on the bare stage: do what the game's components would
    bool finished = false;
    std::string failure;             ///< what went wrong this step ("" while all is well)
    int checkpoints = 0;
    std::vector<double> checkpointTimes;

    float health = 30;

    void OnContact(const ColliderHit& hit) override {
        if (!bare) return;
        if (Tracing())
            std::fprintf(stderr, "contact %s tag %s speed %.1f at (%.1f %.1f %.1f) normal (%.2f %.2f %.2f)\n",
                         hit.object ? hit.object->Name().c_str() : "?", hit.tag.c_str(), hit.relativeSpeed,
                         hit.pointWorld.x, hit.pointWorld.y, hit.pointWorld.z, hit.normalWorld.x,
                         hit.normalWorld.y, hit.normalWorld.z);
        if (hit.tag == "hurderl" && health > 0) health -= 10;
    }

    void OnTriggerEnter(const ColliderHit& hit) override {
        SceneObject* other = hit.object.TryGet();
        if (hit.tag == "finish2") finished = true;
        if (other && other->GetComponent<GCParkingbarScrip>()) finished = true;
        // What the game's player_Car does with the zones that change the drive, on the bare stage.
        if (bare && (hit.tag == "lose" || hit.tag == "grip"))
            if (auto* grip = Object().GetComponent<HandleTyreGrip>()) grip->SetEnabled(hit.tag == "grip");
        if (bare && hit.tag == "start_stunt") Time::SetTimeScale(0.5f);
        if (bare && hit.tag == "End_stunt") Time::SetTimeScale(1);
        if (hit.tag == "Sspikes" && failure.empty()) failure = "hit spikes";
        if (other && failVolume && other == failVolume.TryGet() && failure.empty())
            failure = "fell off the track";
        if (other && other->GetComponent<cpgetter>()) {
            ++checkpoints;
            checkpointTimes.push_back(Time::GameTime());
        }
    }
};

namespace automation {

namespace {

constexpr int kAutoplaySceneIndex = 90;

struct Stage {
    LevelData data;
    LevelObjects objects;
    Handle<SceneObject> car;
    Handle<SceneObject> respawn;
    int model = 0;
};
Stage* gStage = nullptr;

// The bare stage drives the kit's default car.
VehicleSpec SpecOfModel(int model) {
    (void)model;
    return VehicleSpec{};
}

void BuildStage(Engine& engine) {
    Stage& st = *gStage;
    SceneObject& root = engine.CreateObject("Autoplay");
    BuildLevel(root, st.data, &st.objects);

    SceneObject& respawn = engine.CreateObject("dummy");
    respawn.SetTag("spwan");
    respawn.Pose().SetPositionAndRotation(st.objects.startPosition, st.objects.startRotation);
    st.respawn = Handle<SceneObject>(&respawn);

    if (st.data.mode == 0) {
        // The finish point's trigger, across the road where it meets the finish point.
        SceneObject& end = engine.CreateObject("Endpoint");
        end.SetTag("finish2");
        end.Pose().SetPositionAndRotation(st.objects.finishPosition, st.objects.finishRotation);
        auto& box = end.AddComponent<BoxCollider>();
        box.isTrigger = true;
        TrackPath path = TrackPath::Build(st.data, nullptr);
        float w = path.At(path.Project(st.objects.finishPosition)).width;
        box.size = Vec3(w + 4, 8, 4);
        box.center = Vec3(0, 4, 0);
    }

    SceneObject& car = engine.CreateObject("Player");
    car.SetTag("Player");
    car.SetActive(false);
    car.Pose().SetPositionAndRotation(st.objects.startPosition, st.objects.startRotation);
    auto& controller = car.AddComponent<VehicleController>();
    controller.spec = SpecOfModel(st.model);
    car.AddComponent<HandleTyreGrip>();
    auto& probe = car.AddComponent<AutoplayProbe>();
    probe.failVolume = st.objects.failVolume;
    auto& pilot = car.AddComponent<Autopilot>();
    pilot.SetLevel(st.data);
    car.SetActive(true);
    st.car = Handle<SceneObject>(&car);
}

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
    int seg = path.At(s).segment;
    return "segment " + std::to_string(seg) + " " +
           SegmentTypeName(data.track[static_cast<std::size_t>(seg)].type);
}

}  // namespace

std::string AutoplayReportHeading() {
    return "mode level  result    time   limit  peak km/h  checkpoints  failures  revives   wall s  name";
}

std::string AutoplayReportLine(const AutoplayResult& r) {
    char line[256];
    const char* result = !r.error.empty() ? "BROKEN"
                         : r.Clean()      ? "ok"
                         : !r.finished    ? "FAILED"
                         : r.revives > 0  ? "REVIVED"
                                          : "LATE";
    std::snprintf(line, sizeof line, "%4d %5d  %-7s %6.1f  %6.0f  %9.1f  %5d/%-5d  %8d  %7d  %7.2f  %s",
                  r.mode, r.level, result, r.finished ? r.finishSeconds : 0.0, r.timeLimit,
                  r.peakSpeed, r.checkpoints, r.checkpointCount, r.failures, r.revives,
                  r.wallSeconds, r.name.c_str());
    return line;
}

AutoplayResult AutoplayLevel(GameHost& host, Engine& engine, int mode, int level,
                             const AutoplayOptions& options) {
    auto wallStart = std::chrono::steady_clock::now();
    AutoplayResult result;
    result.mode = mode;
    result.level = level;
    Stage stage;
    stage.model = options.model;
    std::string error;
    stage.data = LoadLevelFile(LevelFilePath(mode, level), &error);
    if (stage.data.track.empty()) {
        result.error = error;
        Say(options, "level %d-%02d cannot be played: %s\n", mode, level, error.c_str());
        return result;
    }
    result.name = stage.data.name;
    result.timeLimit = stage.data.timeLimit;
    for (const auto& o : stage.data.objects) result.checkpointCount += o.type == PlacedType::Checkpoint;

    SceneObject* car = nullptr;
    if (options.realScene) {
        // The services come up in the bootstrap scene, which then hands over to the menu.
        for (int i = 0; i < 1000 && engine.ActiveSceneName() != "User"; ++i)
            host.Frame(options.frameSeconds);
        // The gameplay scene as the menu leaves it: the keys, then "PlayMenu" and the showroom's
        // select button; the car is the active model tagged "Player".
        Settings::SetInt(keys::kMode, mode);
        Settings::SetInt(keys::kLevelNumber, level);
        Settings::SetInt(keys::kMNum, options.model);
        engine.LoadScene("PlayMenu");
        for (int i = 0; i < 3; ++i) host.Frame(options.frameSeconds);
        SceneObject* select = engine.FindByName("SelectButton");
        Button* button = select ? select->GetComponent<Button>() : nullptr;
        if (!button || !button->Click()) {
            result.error = "the gameplay scene has no showroom select button to press";
            Say(options, "level %d-%02d cannot be played: %s\n", mode, level, result.error.c_str());
            return result;
        }
        host.Frame(options.frameSeconds);
        car = engine.FindWithTag("Player");
        if (car && car->GetComponent<VehicleController>()) {
            auto& probe = car->AddComponent<AutoplayProbe>();
            probe.bare = false;
            auto& pilot = car->AddComponent<Autopilot>();
            pilot.throughControls = true;
            pilot.SetLevel(stage.data);
        }
    } else {
        gStage = &stage;
        engine.RegisterScene("Autoplay", kAutoplaySceneIndex, BuildStage);
        engine.LoadScene(kAutoplaySceneIndex);
        Time::SetTimeScale(1);
        host.Frame(options.frameSeconds);
        gStage = nullptr;
        car = stage.car.TryGet();
    }

    auto* probe = car ? car->GetComponent<AutoplayProbe>() : nullptr;
    auto* pilot = car ? car->GetComponent<Autopilot>() : nullptr;
    auto* controller = car ? car->GetComponent<VehicleController>() : nullptr;
    auto* body = car ? car->GetComponent<RigidBody>() : nullptr;
    if (!probe || !pilot || !controller || !body) {
        result.error = "no car to drive on the level";
        Say(options, "level %d-%02d cannot be played: %s\n", mode, level, result.error.c_str());
        return result;
    }
    result.length = pilot->Path().Length();
    Say(options, "level %d-%02d \"%s\": %.0f m, time limit %.0f s\n", mode, level,
        stage.data.name.c_str(), result.length, result.timeLimit);

    if (Tracing())
        for (std::size_t i = 0; i < stage.data.track.size(); ++i)
            std::fprintf(stderr, "segment %zu %s from %.1f to %.1f\n", i,
                         SegmentTypeName(stage.data.track[i].type),
                         pilot->Path().SegmentStart(static_cast<int>(i)),
                         pilot->Path().SegmentEnd(static_cast<int>(i)));
    const double start = Time::GameTime();
    const double giveUp = result.timeLimit * 1.5 + 30;
    const float floorY = stage.objects.lowestY - 60;
    std::size_t seenCheckpoints = 0;
    int hits = 0;
    bool offerSeen = false;
    float bestS = 0;
    double bestAt = 0;
    float lastHealth = probe->health;
    while (true) {
        host.Frame(options.frameSeconds);
        double t = Time::GameTime() - start;
        if (Tracing()) {
            Vec3 p = body->Position();
            PathFrame pf = pilot->Path().At(pilot->Progress());
            std::fprintf(stderr, "lat=%.2f ", Dot(p - pf.position, pf.right));
            std::fprintf(stderr, "t=%.2f s=%.1f pos=(%.1f %.1f %.1f) v=%.1f target=%.1f thr=%.2f brk=%.2f steer=%.2f ground=%d off=%.2f\n",
                         t, pilot->Progress(), p.x, p.y, p.z, controller->speed, pilot->TargetSpeed() * 3.6f,
                         controller->throttleInput, controller->brakeInput, controller->steerInput,
                         controller->GroundedWheelCount(), pilot->Plan().OffsetAt(pilot->Progress()));
        }
        result.peakSpeed = std::max(result.peakSpeed, controller->speed);
        while (seenCheckpoints < probe->checkpointTimes.size()) {
            ++seenCheckpoints;
            if (options.verbose)
                Say(options, "  checkpoint %zu/%d at %.1f s\n", seenCheckpoints,
                    result.checkpointCount, probe->checkpointTimes[seenCheckpoints - 1] - start);
        }
        if (probe->health < lastHealth) {
            ++hits;
            Say(options, "  hit an obstacle at %.1f s (health %.0f)\n", t, probe->health);
        }
        lastHealth = probe->health;
        if (probe->finished) {
            result.finished = true;
            result.finishSeconds = t;
            Say(options, "  finish at %.1f s (limit %.0f s), peak %.0f km/h\n", t,
                result.timeLimit, result.peakSpeed);
            break;
        }
        if (options.realScene) {
            // The game's own failure: its revive offer starts (a fall or a wrecked car).
            bool offer = GCFailScript::inst && GCFailScript::inst->OfferRunning();
            if (offer && !offerSeen && probe->failure.empty())
                probe->failure = body->Position().y < stage.data.startPosition.y - 200 ||
                                         controller->GroundedWheelCount() == 0
                                     ? "fell off the track"
                                     : "health ran out";
            offerSeen = offer;
        } else {
            if (probe->failure.empty() && body->Position().y < floorY) probe->failure = "fell off the track";
            if (probe->failure.empty() && probe->health <= 1) probe->failure = "wrecked on obstacles";
        }
        if (!probe->failure.empty()) {
            ++result.failures;
            Say(options, "  failure at %.1f s, %.0f m along (%s): %s\n", t, pilot->Progress(),
                Where(stage.data, pilot->Path(), pilot->Progress()).c_str(), probe->failure.c_str());
            probe->failure.clear();
            if (result.revives >= options.maxRevives) break;
            if (options.realScene) {
                // The revive a player buys: the offer's button and a rewarded video; spikes
                // offer none.
                if (!GCFailScript::inst || !GCFailScript::inst->OfferRunning()) break;
                ++result.revives;
                GCFailScript::inst->revivefunctionality();
                for (int i = 0; i < 5 && GCFailScript::inst && GCFailScript::inst->OfferRunning(); ++i)
                    host.Frame(options.frameSeconds);
            } else {
                // The revive: back on the respawn marker, at rest, with full health.
                ++result.revives;
                SceneObject* marker = stage.respawn.TryGet();
                Vec3 p = marker ? marker->Pose().Position() : stage.objects.startPosition;
                Quat q = marker ? marker->Pose().Rotation() : stage.objects.startRotation;
                body->Teleport(p, q);
                body->SetVelocity({});
                body->SetAngularVelocity({});
                probe->health = lastHealth = 30;
                Time::SetTimeScale(1);
            }
            pilot->Relocate();
            Say(options, "  revive %d at %.1f s\n", result.revives, t);
        }
        // No headway for a long while: it will not get there.
        if (pilot->Progress() > bestS + 5) {
            bestS = pilot->Progress();
            bestAt = t;
        }
        if (t > giveUp || t - bestAt > 25) {
            Say(options, "  gave up at %.1f s, %.0f m of %.0f m along (%s)\n", t, pilot->Progress(),
                result.length, Where(stage.data, pilot->Path(), pilot->Progress()).c_str());
            break;
        }
    }
    (void)hits;
    DrivingControls::scripted = {};
    result.checkpoints = static_cast<int>(seenCheckpoints);
    result.reached = pilot->Progress();
    Time::SetTimeScale(1);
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
    return clean == static_cast<int>(results.size()) && !results.empty() ? 0 : 1;
}

namespace {

// Waits across scene loads for the showroom, then hands the car to the autopilot.
class AutoplayStarter : public Component {
    SW_COMPONENT(AutoplayStarter)
public:
    static void Describe(Describer<AutoplayStarter>&) {}
    int mode = 0, level = 0;

    void OnFrame() override {
        if (mDone || Engine::Current().ActiveSceneName() != "PlayMenu") return;
        if (++mFrames < 3) return;
        mDone = true;
        SceneObject* select = Engine::Current().FindByName("SelectButton");
        Button* button = select ? select->GetComponent<Button>() : nullptr;
        if (!button || !button->Click()) return Log::Error("autoplay: no showroom select button");
        SceneObject* car = Engine::Current().FindWithTag("Player");
        std::string error;
        LevelData data = LoadLevelFile(LevelFilePath(mode, level), &error);
        if (!car || data.track.empty()) return Log::Error("autoplay: no car or level: " + error);
        auto& pilot = car->AddComponent<Autopilot>();
        pilot.throughControls = true;
        pilot.SetLevel(data);
    }

private:
    int mFrames = 0;
    bool mDone = false;
};

}  // namespace

void DriveWhenReady(Engine& engine, int mode, int level) {
    SceneObject& o = engine.CreateObject("AutoplayStarter");
    o.DontDestroyOnLoad();
    auto& starter = o.AddComponent<AutoplayStarter>();
    starter.mode = mode;
    starter.level = level;
}

}  // namespace automation
}  // namespace stuntway
