/*
 * Merges scripted input, bound axes and buttons, and on-screen presses into one DrivingInput per
 * frame and writes it to the active player's car. Presses and taps both become times in
 * mHeldUntil, which Gather compares with the clock, so OnFrame must stamp the pressed buttons
 * before it gathers. The merged result stays in mCurrent, from which the physics step takes the
 * nitro. The rest places the two button groups for a control scheme and steps the chase camera
 * through its views.
 */
#include "vehicles/driving_controls.h"

#include <algorithm>
#include <vector>

#include "core/engine.h"
#include "core/time.h"
#include "game_flow/gameplay_controller.h"
#include "game_flow/saved_keys.h"
#include "kits/cameras/chase_camera.h"
#include "kits/vehicle/vehicle_controller.h"
#include "platform/input.h"
#include "platform/physics3d.h"
#include "platform/settings_store.h"
#include "platform/ui_layout.h"
#include "vehicles/driving_bindings.h"

namespace stuntway {
namespace {

// Chase camera views the camera button cycles through: distance behind, height above (m).
struct ChaseView {
    float distance, height;
};
constexpr ChaseView kViews[] = {{10.0f, 3.2f}, {13.0f, 4.4f}, {7.5f, 2.6f}};
constexpr int kViewCount = static_cast<int>(sizeof kViews / sizeof kViews[0]);

// Group offsets from the screen's bottom corners, canvas units.
constexpr Vec2 kSteerOffset{230, 130};
constexpr Vec2 kPedalOffset{270, 140};

// Both anchors sit on the same bottom corner and the x offset points inward: the right corner with
// offset (270, 140) gives anchor (1, 0) and position (-270, 140).
void PlaceInCorner(UiRect& r, bool right, Vec2 offset) {
    float x = right ? 1.0f : 0.0f;
    r.anchorMin = {x, 0};
    r.anchorMax = {x, 0};
    r.anchoredPosition = {right ? -offset.x : offset.x, offset.y};
}

}  // namespace

void DrivingControls::Describe(Describer<DrivingControls>& d) {
    d.Field("uianim", &DrivingControls::uianim)
        .Field("rccam", &DrivingControls::rccam)
        .Field("steerGroup", &DrivingControls::steerGroup)
        .Field("pedalGroup", &DrivingControls::pedalGroup)
        .Field("controlScheme", &DrivingControls::controlScheme)
        .Field("cameraView", &DrivingControls::cameraView)
        .Field("tapHoldSeconds", &DrivingControls::tapHoldSeconds)
        .Field("nitroAcceleration", &DrivingControls::nitroAcceleration)
        .Handler("ThrottlePress", &DrivingControls::ThrottlePress)
        .Handler("BrakePress", &DrivingControls::BrakePress)
        .Handler("LeftPress", &DrivingControls::LeftPress)
        .Handler("RightPress", &DrivingControls::RightPress)
        .Handler("HandbrakePress", &DrivingControls::HandbrakePress)
        .Handler("NitroPress", &DrivingControls::NitroPress)
        .Handler("SetControlScheme", &DrivingControls::SetControlScheme)
        .Handler("SwitchCamera", &DrivingControls::SwitchCamera);
}

void DrivingControls::OnStart() {
    // The first-drive branch also writes the key, so later starts only lay out the scheme already
    // in the field.
    if (Settings::GetInt(keys::kFirstController) == 0) SetControlScheme(0);
    else ApplySchemeLayout();
}

// Real time keeps slow motion from stretching a tap: at 10.0 s with the default 0.35 it holds
// until 10.35. A new tap restarts the hold and does not add to it.
void DrivingControls::Tap(Control control) {
    mHeldUntil[control] = Time::RealTime() + tapHoldSeconds;
}

// The comparison includes equality because HoldPressedButtons stamps a held button with the
// current time itself, which must still count as held.
bool DrivingControls::Held(Control control) const { return Time::RealTime() <= mHeldUntil[control]; }

// The pedal or steering button held under a finger or the pressed mouse button; the names are
// the on-screen buttons' object names.
void DrivingControls::HoldPressedButtons() {
    // Must stay in the order of the Control enum, since the same index picks the name here and the
    // slot in mHeldUntil.
    static constexpr const char* kNames[kControlCount] = {"Throttle", "Brake", "Left", "Right",
                                                          "Handbrake", "Nitro"};
    std::vector<Vec2> points;
    for (int i = 0; i < Input::TouchCount(); ++i)
        if (Touch t = Input::GetTouch(i); t.phase != TouchPhase::Ended) points.push_back(t.position);
    // The mouse counts only when no finger is down.
    if (points.empty() && Input::GetMouseButton(0)) points.push_back(Input::PointerPosition());
    if (points.empty()) return;
    std::vector<UiElement> ui = ResolveUi(static_cast<float>(Screen::Width()),
                                          static_cast<float>(Screen::Height()));
    for (Vec2 p : points) {
        Button* b = ButtonAt(ui, p);
        if (!b) continue;
        // Taking the later time keeps a tap's remaining hold from being cut short by the press
        // that is still on the button.
        for (int c = 0; c < kControlCount; ++c)
            if (b->Object().Name() == kNames[c]) mHeldUntil[c] = std::max(mHeldUntil[c], Time::RealTime());
    }
}

DrivingInput DrivingControls::Gather() const {
    // Starts from a copy of the scripted input, so the other sources add to it without changing
    // it. Pedals take the strongest source, while steering is summed so that opposite sides
    // cancel: an axis at 0.4 with Left held gives -0.6, and Left with Right gives 0. The sum can
    // pass 1, as with a steering key and Right together, hence the clamps at the end.
    DrivingInput in = scripted;
    // Keyboard and gamepad: the named axes read every device at once.
    using namespace driving_actions;
    static const InputAction throttle(kThrottle), brake(kBrake), steer(kSteer),
        handbrake(kHandbrake), nitro(kNitro);
    in.throttle = std::max(in.throttle, Input::GetAxis(throttle));
    in.brake = std::max(in.brake, Input::GetAxis(brake));
    in.steer += Input::GetAxis(steer);
    in.handbrake = in.handbrake || Input::GetButton(handbrake);
    in.nitro = in.nitro || Input::GetButton(nitro);
    if (Held(Throttle)) in.throttle = 1;
    if (Held(Brake)) in.brake = 1;
    if (Held(Left)) in.steer -= 1;
    if (Held(Right)) in.steer += 1;
    in.handbrake = in.handbrake || Held(Handbrake);
    in.nitro = in.nitro || Held(Nitro);
    in.throttle = Clamp01(in.throttle);
    in.brake = Clamp01(in.brake);
    in.steer = Clamp(in.steer, -1, 1);
    return in;
}

void DrivingControls::OnFrame() {
    HoldPressedButtons();
    mCurrent = Gather();
    Handle<SceneObject> player = mPlayer.Find();
    if (!player) return;
    if (auto* car = mCar.On(player.Get())) {
        car->throttleInput = mCurrent.throttle;
        car->brakeInput = mCurrent.brake;
        car->steerInput = mCurrent.steer;
        car->handbrakeInput = mCurrent.handbrake;
    }
}

void DrivingControls::OnPhysicsStep() {
    // Uses the input gathered by the latest OnFrame. Acceleration mode makes the push independent
    // of the car's mass: 14 m/s^2 held for half a second adds 7 m/s.
    if (!mCurrent.nitro) return;
    Handle<SceneObject> player = mPlayer.Find();
    if (!player) return;
    if (auto* body = mBody.On(player.Get()))
        body->AddForce(player->Pose().Forward() * nitroAcceleration, ForceMode::Acceleration);
}

// Clearing mCurrent also ends the nitro push and what Current() reports.
void DrivingControls::OnDisable() {
    // Hidden controls drive nothing: the car coasts instead of keeping the last input.
    mCurrent = {};
    Handle<SceneObject> player = mPlayer.Find();
    if (!player) return;
    if (auto* car = mCar.On(player.Get())) {
        car->throttleInput = 0;
        car->brakeInput = 0;
        car->steerInput = 0;
        car->handbrakeInput = false;
    }
}

void DrivingControls::SetControlScheme(int scheme) {
    // Any value but 1 falls back to scheme 0.
    controlScheme = scheme == 1 ? 1 : 0;
    ApplySchemeLayout();
    Settings::SetInt(keys::kFirstController, 1);
    ClosePanel();
}

void DrivingControls::ApplySchemeLayout() {
    bool mirrored = controlScheme == 1;
    if (steerGroup) PlaceInCorner(*steerGroup, mirrored, kSteerOffset);
    // The pedals get the opposite side to the steering, so the two groups never share a corner.
    if (pedalGroup) PlaceInCorner(*pedalGroup, !mirrored, kPedalOffset);
}

void DrivingControls::SwitchCamera() {
    // Wraps round, so view 2 is followed by 0. The index advances even when there is no chase
    // camera to apply it to.
    cameraView = (cameraView + 1) % kViewCount;
    if (rccam)
        if (auto* chase = rccam->GetComponent<ChaseCamera>()) {
            chase->distance = kViews[cameraView].distance;
            chase->height = kViews[cameraView].height;
        }
    ClosePanel();
}

void DrivingControls::ClosePanel() {
    if (uianim) uianim->SetBool("Open", false);
    GCPlayUI::tfunction = false;
}

}  // namespace stuntway
