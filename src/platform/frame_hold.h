// Frame hold: while a full-screen interruption (an ad) covers the game, the window loop keeps
// the window alive (events, UI presses, drawing the last picture with the UI on top) but runs no
// engine frames, as a phone pauses the game under an ad. Whoever shows the interruption installs
// a hold; the loop asks it once per window frame.
#pragma once

namespace stuntway {

class FrameHold {
public:
    virtual ~FrameHold() = default;
    // True while engine frames must be skipped.
    virtual bool HoldsFrames() const = 0;
    // Called in place of each skipped engine frame with the real seconds since the last window
    // frame, so the holder can run its own clock (a countdown) and release the hold.
    virtual void HeldFrame(float realSeconds) { (void)realSeconds; }

    // Installs the hold (not owned); nullptr for none. Headless loops never hold.
    static void Use(FrameHold* hold) { sInstalled = hold; }
    static FrameHold* Installed() { return sInstalled; }
    // Whether the window loop skips the engine frame now.
    static bool Active() { return sInstalled && sInstalled->HoldsFrames(); }

private:
    static inline FrameHold* sInstalled = nullptr;
};

}  // namespace stuntway
