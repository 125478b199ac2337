// On-screen touch pads that write the control hub: a steering pad on the left, throttle and
// brake on the right, full power, rear brake, the four lean pads, restart, ESP and reverse.
// Drawn through the overlay; read from the touches (and the primary pointer, so a mouse works
// too). It runs after the keyboard writer (OnLateFrame) and only overrides what a pad holds, so
// both writers can share one hub. It stands aside while the hub is scripted.
#pragma once

#include <string>
#include <vector>

#include "core/describe.h"
#include "core/math.h"
#include "platform/overlay.h"

namespace stuntway {

class controlHub;

class BikeTouchControls : public Component {
    SW_COMPONENT(BikeTouchControls)
public:
    static void Describe(Describer<BikeTouchControls>& d);

    enum class Pad {
        SteerLeft, SteerRight, Throttle, Brake, FullPower, RearBrake,
        LeanForward, LeanBack, LeanLeft, LeanRight, Restart, ESP, Reverse, Count
    };
    float padSize = 110;             ///< pixels, side of a square pad at a 720-pixel height

    void OnStart() override;
    void OnLateFrame() override;
    void OnOverlay() override;

    // The pad's rectangle on the current screen (overlay pixels, top-left origin).
    OverlayRect PadRect(Pad pad) const;
    static const char* PadLabel(Pad pad);
    // Pads held this frame (after OnLateFrame).
    bool Held(Pad pad) const { return mHeld[static_cast<int>(pad)]; }

private:
    Handle<controlHub> mHub;
    bool mHeld[static_cast<int>(Pad::Count)] = {};
    bool mWasHeld[static_cast<int>(Pad::Count)] = {};
};

}  // namespace stuntway
