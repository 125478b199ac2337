/*
 * Fills the action table for driving: W, S and the up and down arrows feed both the vertical axis
 * and a pedal axis, whose empty negative key list keeps keys from pushing it below 0.
 */
#include "vehicles/driving_bindings.h"

#include "platform/input.h"

namespace stuntway {

void BindDrivingControls() {
    using namespace driving_actions;
    Input::BindAxis(kSteer, {{Key::A, Key::Left}, {Key::D, Key::Right}, PadAxis::LeftX});
    Input::BindAxis(kVertical, {{Key::S, Key::Down}, {Key::W, Key::Up}, PadAxis::LeftY});
    Input::BindAxis(kThrottle, {{}, {Key::W, Key::Up}, PadAxis::RightTrigger});
    Input::BindAxis(kBrake, {{}, {Key::S, Key::Down}, PadAxis::LeftTrigger});
    Input::BindButton(kHandbrake, {{Key::Space}, {PadButton::A}});
    Input::BindButton(kNitro, {{Key::LeftShift, Key::RightShift},
                               {PadButton::B, PadButton::RightShoulder}});
}

}  // namespace stuntway
