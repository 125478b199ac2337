#include "platform/screen_cover.h"

#include "core/engine.h"

namespace stuntway {

bool ScreenCover::BeforeFrame(float realSeconds) {
    return sDriver ? sDriver->Advance(realSeconds) : false;
}

bool ScreenCover::Up() { return sDriver && sDriver->CoverUp(); }

void ScreenCover::CoverRaised() {
    if (sPauseSent) return;
    sPauseSent = true;
    if (Engine::Exists()) Engine::Current().SendAppPause(true);
}

void ScreenCover::CoverLowered() {
    if (!sPauseSent) return;
    sPauseSent = false;
    if (Engine::Exists()) Engine::Current().SendAppPause(false);
}

void ScreenCover::Use(CoverDriver* driver) {
    sDriver = driver;
    sPauseSent = false;
}

}  // namespace stuntway
