/*
 * Turns a level played in a window into a replay, run from OnFrame in three phases: waiting,
 * watching and stopped. Start fills in the replay's heading and makes the tap. Begin is tried on
 * each frame in the gameplay scene until the car and its controls are ready; Watch then updates
 * the outcome once a frame. Stop ends the tap and is final, and Write calls it before saving
 * mFile.
 */
#include "automation/window_recorder.h"

#include "automation/autoplay_probe.h"
#include "core/engine.h"
#include "core/time.h"
#include "game_flow/failure.h"
#include "kits/vehicle/vehicle_controller.h"
#include "platform/picture_file.h"
#include "vehicles/driving_controls.h"

namespace stuntway::automation {

Handle<WindowRecorder> WindowRecorder::Start(Engine& engine, int mode, int level, int model,
                                             std::uint64_t seed, ReplayDriver driver) {
    SceneObject& o = engine.CreateObject("WindowRecorder");
    o.DontDestroyOnLoad();
    auto& recorder = o.AddComponent<WindowRecorder>();
    ReplayFile& f = recorder.mFile;
    f.seed = seed;
    f.buildId = ProgramBuildStamp().substr(0, ReplayFile::kMaxBuildId);
    f.mode = mode;
    f.level = level;
    f.model = model;
    f.stepSeconds = Time::FixedDeltaTime();
    f.driver = driver;
    recorder.mTap = ReplayTap::Recorder(engine, f);
    return Handle<WindowRecorder>(&recorder);
}

void WindowRecorder::OnFrame() {
    if (mStopped) return;
    if (mStarted) return Watch();
    if (Engine::Current().ActiveSceneName() == "PlayMenu") Begin();
}

void WindowRecorder::Begin() {
    SceneObject* car = Engine::Current().FindWithTag("Player");
    if (!car || !car->GetComponent<VehicleController>()) return;
    // The drive starts when the controls come up: the showroom shows the car without them.
    const DrivingControls* controls = nullptr;
    Engine::Current().ForEachActiveObject([&](SceneObject& o) {
        if (auto* c = o.GetComponent<DrivingControls>(); c && c->IsActiveAndEnabled()) controls = c;
    });
    if (!controls) return;
    mCar = Handle<SceneObject>(car);
    mProbe = &car->AddComponent<AutoplayProbe>();
    // The finish time counts from here, not from the loading of the level: a start at 12.5 and a
    // finish at 72.0 give 59.5 seconds.
    mStart = Time::GameTime();
    mTap->Begin(*car);
    mStarted = true;
}

void WindowRecorder::Watch() {
    if (!mCar || !mProbe || Engine::Current().ActiveSceneName() != "PlayMenu") return Stop();
    const bool offer = GCFailScript::inst && GCFailScript::inst->OfferRunning();
    // Counts the frame on which the offer comes up, not the frames it stays: 200 frames of one
    // offer are one failure.
    if (offer && !mOfferSeen) ++mFile.outcome.failures;
    // The offer closing on the same drive is a revive; leaving the scene is not.
    if (!offer && mOfferSeen && !Engine::Current().HasPendingLoad()) ++mFile.outcome.revives;
    mOfferSeen = offer;
    mFile.outcome.checkpoints = static_cast<std::int32_t>(mProbe->checkpointTimes.size());
    if (mProbe->finished) {
        mFile.outcome.finished = true;
        mFile.outcome.finishSeconds = Time::GameTime() - mStart;
        Stop();
    }
}

// Can run several times for one recording, from the finish, quitting, destruction and Write, so
// the tap's End may be called again.
void WindowRecorder::Stop() {
    if (mTap) mTap->End();
    mStopped = true;
}

bool WindowRecorder::Write(const std::string& path, std::string* why) {
    Stop();
    if (!mStarted) {
        if (why) *why = "the level was never driven, so nothing was recorded";
        return false;
    }
    return WriteReplayFile(path, mFile, why);
}

}  // namespace stuntway::automation
