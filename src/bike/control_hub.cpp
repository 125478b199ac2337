/*
 * Finds the shared input record and, once a frame, copies the state of the bound actions into it.
 * The bindings are made at start, before any action is read. Held controls are written afresh each
 * frame, while presses only flip or raise a flag.
 */
#include "bike/control_hub.h"

#include <cmath>

#include "bike/bike_bindings.h"
#include "bike/bike_controller.h"
#include "core/engine.h"
#include "platform/input.h"

namespace stuntway {
namespace {

// An axis of the action table held to lo..hi; a reading that is not a number counts as 0.
float Axis(const char* name, float lo, float hi) {
    // Infinities count as 0 as well, not as the nearer bound.
    float v = Input::GetAxis(name);
    return std::isfinite(v) ? Clamp(v, lo, hi) : 0.0f;
}

}  // namespace

void controlHub::Describe(Describer<controlHub>& d) {
    d.Field("Vertical", &controlHub::Vertical)
        .Field("Horizontal", &controlHub::Horizontal)
        .Field("VerticalMassShift", &controlHub::VerticalMassShift)
        .Field("HorizontalMassShift", &controlHub::HorizontalMassShift)
        .Field("ESPMode", &controlHub::ESPMode)
        .Field("rearBrakeOn", &controlHub::rearBrakeOn)
        .Field("restartBike", &controlHub::restartBike)
        .Field("fullRestartBike", &controlHub::fullRestartBike)
        .Field("reverse", &controlHub::reverse)
        .Field("scripted", &controlHub::scripted);
}

// The hub on the object itself wins, so a bike carrying its own is not steered by the shared one.
Handle<controlHub> FindControlHub(const SceneObject& near) {
    if (auto* own = near.GetComponent<controlHub>()) return own;
    Handle<SceneObject> named = FindObject(BikeController::kHubObjectName);
    return named ? Handle<controlHub>(named->GetComponent<controlHub>()) : nullptr;
}

void BikeHubInput::Describe(Describer<BikeHubInput>& d) {
    d.Field("menuScene", &BikeHubInput::menuScene);
}

void BikeHubInput::OnStart() {
    BindBikeControls();
    mHub = FindControlHub(Object());
}

void BikeHubInput::OnFrame() {
    using namespace bike_actions;
    // Comes before the hub test, so the menu opens even when the hub is missing or scripted.
    if (Input::GetButtonDown(kMenu) && !menuScene.empty()) LoadScene(menuScene);
    if (!mHub || mHub->scripted) return;
    controlHub& hub = *mHub;
    hub.Horizontal = Axis(kSteer, -1, 1);
    if (Input::GetButton(kFullPower)) {
        hub.Vertical = 1;
    } else {
        // Half throttle gives 0.45; with the brake at 0.2 that leaves 0.25. Both fully pressed
        // give 0.9 - 1 = -0.1, a light front brake.
        float throttle = Axis(kThrottle, 0, 1) * kNormalThrottle;
        hub.Vertical = Clamp(throttle - Axis(kBrake, 0, 1), -1, kNormalThrottle);
    }
    hub.VerticalMassShift = Axis(kLeanForward, -1, 1);
    hub.HorizontalMassShift = Axis(kLeanSide, -1, 1);
    hub.rearBrakeOn = Input::GetButton(kRearBrake);
    hub.restartBike = Input::GetButton(kRestart);
    // The full-restart control does nothing unless restart is held with it.
    hub.fullRestartBike = hub.restartBike && Input::GetButton(kFullRestart);
    if (Input::GetButtonDown(kESP)) hub.ESPMode = !hub.ESPMode;
    if (Input::GetButtonDown(kReverse)) hub.reverse = true;   // the bike clears it
}

}  // namespace stuntway
