// The control hub: the shared input record on the "gameScenario" object. The input writers fill
// it (keyboard and gamepad here, the touch pads in control_hub_touch.h) and the motorbike reads
// it once per physics step; the bike itself writes only `reverse`. While `scripted` is set the
// writers leave every field alone, so a script or a test owns the hub.
#pragma once

#include <string>

#include "core/describe.h"

namespace stuntway {

class controlHub : public Component {
    SW_COMPONENT(controlHub)
public:
    static void Describe(Describer<controlHub>& d);

    float Vertical = 0;              ///< -1..1: > 0 throttle, > 0.9 full power, < 0 front brake
    float Horizontal = 0;            ///< -1..1: steering, times the bike's steering limit
    float VerticalMassShift = 0;     ///< -1..1: rider leans forward (+) or back (-)
    float HorizontalMassShift = 0;   ///< -1..1: rider leans right (+) or left (-)
    bool ESPMode = false;            ///< stability aid: no wheelie assist, no stoppie shift
    bool rearBrakeOn = false;
    bool restartBike = false;        ///< held: the bike is put back on its wheels every step
    bool fullRestartBike = false;    ///< with restartBike: back to the start point first
    bool reverse = false;            ///< one-shot toggle request; the bike clears it

    bool scripted = false;           ///< writers stand aside while set
};

// The hub on `near`'s own object, else the one on the "gameScenario" object; empty for none.
Handle<controlHub> FindControlHub(const SceneObject& near);

// The keyboard and gamepad writer (actions of bike_bindings.h), on the hub's object. Every
// frame it writes the axes, the mass shifts, the rear brake and the restart flags as held, and
// toggles ESP and raises `reverse` on a press. Normal throttle stops at 0.9; the full-power
// control gives 1. Escape loads `menuScene` when it is not empty.
class BikeHubInput : public Component {
    SW_COMPONENT(BikeHubInput)
public:
    static void Describe(Describer<BikeHubInput>& d);

    static constexpr float kNormalThrottle = 0.9f;   ///< the top of the throttle below full power

    std::string menuScene = "BikeMenu";

    void OnStart() override;
    void OnFrame() override;

private:
    Handle<controlHub> mHub;
};

}  // namespace stuntway
