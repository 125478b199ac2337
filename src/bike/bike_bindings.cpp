/*
 * Fills the input's action table with the motorbike's steering, throttle, brake, lean and button
 * actions, giving each a keyboard and a gamepad source under one name.
 */
#include "bike/bike_bindings.h"

#include "platform/input.h"

namespace stuntway {

void BindBikeControls() {
    using namespace bike_actions;
    Input::BindAxis(kSteer, {{Key::A, Key::Left}, {Key::D, Key::Right}, PadAxis::LeftX});
    // The first key list is the negative side. Throttle and brake leave it empty, so their keys
    // can only push from 0 towards 1.
    Input::BindAxis(kThrottle, {{}, {Key::W, Key::Up}, PadAxis::RightTrigger});
    Input::BindAxis(kBrake, {{}, {Key::S, Key::Down}, PadAxis::LeftTrigger});
    Input::BindAxis(kLeanSide, {{Key::Q}, {Key::E}, PadAxis::RightX});
    Input::BindAxis(kLeanForward, {{Key::V}, {Key::F}, PadAxis::RightY});
    Input::BindButton(kFullPower, {{Key::Num2}, {PadButton::RightShoulder}});
    Input::BindButton(kRearBrake, {{Key::X}, {PadButton::X}});
    Input::BindButton(kRestart, {{Key::R}, {PadButton::Y}});
    Input::BindButton(kFullRestart, {{Key::RightShift}, {PadButton::LeftShoulder}});
    Input::BindButton(kESP, {{Key::Z}, {PadButton::Start}});
    Input::BindButton(kReverse, {{Key::C}, {PadButton::B}});
    Input::BindButton(kMenu, {{Key::Escape}, {PadButton::Back}});
}

}  // namespace stuntway
