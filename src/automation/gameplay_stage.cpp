#include "automation/gameplay_stage.h"

#include "automation/autopilot.h"
#include "automation/autoplay.h"
#include "automation/autoplay_probe.h"
#include "automation/script_runner.h"
#include "core/engine.h"
#include "game_flow/failure.h"
#include "game_flow/saved_keys.h"
#include "kits/vehicle/vehicle_controller.h"
#include "platform/physics3d.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

namespace stuntway::automation {

namespace {
// Frames the bootstrap scene may take to bring the services up and hand over to the menu.
constexpr int kBootFrames = 1000;
// Frames the gameplay scene takes to show the showroom.
constexpr int kShowroomFrames = 3;
// Frames a revive may take to close the offer.
constexpr int kReviveFrames = 5;
// Below the start by this much, a car under the revive offer has fallen rather than been wrecked.
constexpr float kFallBelowStart = 200;
}  // namespace

bool RunToMainMenu(GameHost& host, const Engine& engine, float frameSeconds) {
    for (int i = 0; i < kBootFrames && engine.ActiveSceneName() != "User"; ++i)
        host.Frame(frameSeconds);
    return engine.ActiveSceneName() == "User";
}

GameplayStage::GameplayStage(GameHost& host, Engine& engine, int mode, int level, int model,
                             float frameSeconds)
    : mHost(host), mEngine(engine), mMode(mode), mLevel(level), mModel(model),
      mFrameSeconds(frameSeconds) {}

std::string GameplayStage::Start(const LevelData& level) {
    mStartY = level.startPosition.y;
    if (!RunToMainMenu(mHost, mEngine, mFrameSeconds))
        return "the game did not reach the main menu in " + std::to_string(kBootFrames) +
               " frames";
    // The keys the menu sets, then "PlayMenu" and the showroom's select button; the car is the
    // active model tagged "Player".
    if (std::string refusal = AutoplayModelRefusal(mModel); !refusal.empty()) return refusal;
    Settings::SetInt(keys::kMode, mMode);
    Settings::SetInt(keys::kLevelNumber, mLevel);
    Settings::SetInt(keys::kMNum, mModel);
    mEngine.LoadScene("PlayMenu");
    for (int i = 0; i < kShowroomFrames; ++i) mHost.Frame(mFrameSeconds);
    SceneObject* select = mEngine.FindByName("SelectButton");
    Button* button = select ? select->GetComponent<Button>() : nullptr;
    if (!button || !button->Click())
        return "the gameplay scene has no showroom select button to press";
    mHost.Frame(mFrameSeconds);
    SceneObject* car = mEngine.FindWithTag("Player");
    if (car && car->GetComponent<VehicleController>()) {
        car->AddComponent<AutoplayProbe>();
        auto& pilot = car->AddComponent<Autopilot>();
        pilot.throughControls = true;
        pilot.SetLevel(level);
        mCar = Handle<SceneObject>(car);
    }
    return "";
}

std::string GameplayStage::Failure() {
    // The game's own failure: its revive offer starts (a fall or a wrecked car).
    const bool offer = GCFailScript::inst && GCFailScript::inst->OfferRunning();
    std::string failure;
    if (offer && !mOfferSeen && mCar) {
        auto* body = mCar->GetComponent<RigidBody>();
        auto* controller = mCar->GetComponent<VehicleController>();
        if (body && controller)
            failure = body->Position().y < mStartY - kFallBelowStart ||
                              controller->GroundedWheelCount() == 0
                          ? "fell off the track"
                          : "health ran out";
    }
    mOfferSeen = offer;
    return failure;
}

bool GameplayStage::Revive() {
    // The revive a player buys: the offer's button and a rewarded video; spikes offer none.
    if (!GCFailScript::inst || !GCFailScript::inst->OfferRunning()) return false;
    GCFailScript::inst->revivefunctionality();
    for (int i = 0; i < kReviveFrames && GCFailScript::inst && GCFailScript::inst->OfferRunning();
         ++i)
        mHost.Frame(mFrameSeconds);
    return true;
}

}  // namespace stuntway::automation
