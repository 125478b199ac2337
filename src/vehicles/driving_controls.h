// DrivingControls: the player's driving-controls panel. Each frame it turns what the player
// holds (on-screen buttons, keyboard and gamepad, or scripted input) into the inputs of the active
// vehicle tagged "Player"; while the panel is hidden (showroom, finish, failure) the car gets no
// input at all. An on-screen button drives while a finger or the mouse holds it down, and a tap
// holds its control for `tapHoldSeconds`.
//
// Picking a control scheme saves "firstcontroller" = 1; picking one or switching the camera also
// closes the sliding settings panel (its "Open" false, GCPlayUI::tfunction cleared). On the first
// drive ever ("firstcontroller" 0) scheme 0 is applied once at start.
#pragma once

#include <array>

#include "core/describe.h"
#include "core/scene_query.h"
#include "kits/vehicle/drive_input.h"
#include "platform/ui.h"

namespace stuntway {

class RigidBody;
class VehicleController;

class DrivingControls : public Component {
    SW_COMPONENT(DrivingControls)
public:
    static void Describe(Describer<DrivingControls>& d);

    enum Control { Throttle, Brake, Left, Right, Handbrake, Nitro, kControlCount };

    Handle<Animator> uianim;            // the sliding settings panel, boolean "Open"
    Handle<SceneObject> rccam;          // driving camera; SwitchCamera cycles its chase view
    Handle<UiRect> steerGroup;          // left / right buttons
    Handle<UiRect> pedalGroup;          // throttle, brake, handbrake, nitro
    int controlScheme = 0;              // 0 steering left, pedals right; 1 the mirror image
    int cameraView = 0;                 // index into the chase views
    float tapHoldSeconds = 0.35f;       // s of real time a tap holds its control
    float nitroAcceleration = 14;       // m/s^2 forward while the free nitro is held

    // Scripted input (automation), held until changed; combined with everything else.
    static inline DrivingInput scripted;

    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnDisable() override;

    // On-screen buttons.
    void ThrottlePress() { Tap(Throttle); }
    void BrakePress() { Tap(Brake); }
    void LeftPress() { Tap(Left); }
    void RightPress() { Tap(Right); }
    void HandbrakePress() { Tap(Handbrake); }
    void NitroPress() { Tap(Nitro); }
    // Settings panel.
    void SetControlScheme(int scheme);
    void SwitchCamera();

    // What the active vehicle got this frame.
    const DrivingInput& Current() const { return mCurrent; }

private:
    void Tap(Control control);
    void HoldPressedButtons();
    bool Held(Control control) const;
    DrivingInput Gather() const;
    void ClosePanel();
    void ApplySchemeLayout();

    std::array<double, kControlCount> mHeldUntil{};   // real time
    DrivingInput mCurrent;
    // The car driven: the active "Player", followed when another one takes over.
    TaggedObject mPlayer{"Player"};
    HeldComponent<VehicleController> mCar;
    HeldComponent<RigidBody> mBody;
};

}  // namespace stuntway
