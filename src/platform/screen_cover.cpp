/*
 * Turns a cover coming up and going into one app pause and one resume. BeforeFrame lets the driver
 * advance first, and sPauseSent makes a repeated CoverRaised or CoverLowered do nothing.
 */
#include "platform/screen_cover.h"

#include "core/engine.h"
#include "core/time.h"
#include "platform/audio.h"

namespace stuntway {

bool ScreenCover::BeforeFrame(float realSeconds) {
    if (!sDriver || !sDriver->Advance(realSeconds)) return false;
    // The game is paused, but its real-time clock goes on, as a phone's does.
    Time::PassRealTime(realSeconds);
    return true;
}

bool ScreenCover::Up() { return sDriver && sDriver->CoverUp(); }

void ScreenCover::CoverRaised() {
    if (sPauseSent) return;
    sPauseSent = true;
    Audio::SetSuspended(true);
    if (Engine::Exists()) Engine::Current().SendAppPause(true);
}

void ScreenCover::CoverLowered() {
    if (!sPauseSent) return;
    sPauseSent = false;
    Audio::SetSuspended(false);
    if (Engine::Exists()) Engine::Current().SendAppPause(false);
}

void ScreenCover::Use(CoverDriver* driver) {
    sDriver = driver;
    // A driver replaced mid-cover restores the sound here; with the flag cleared, the next
    // driver's first cover sends its own pause.
    if (sPauseSent) Audio::SetSuspended(false);
    sPauseSent = false;
}

}  // namespace stuntway
