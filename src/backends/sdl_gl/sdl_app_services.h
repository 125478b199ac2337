// App services of the windowed game: quit ends the window loop, links open in the desktop's
// handler through SDL.
#pragma once

#include "platform/app_services.h"

namespace stuntway::sdl_gl {

class SdlAppServices : public AppServices {
public:
    void Quit() override { mQuitRequested = true; }
    // SDL reports success even when no handler exists, so true means "handed over".
    bool OpenURL(const std::string& url) override;
    bool QuitRequested() const { return mQuitRequested; }

private:
    bool mQuitRequested = false;
};

}  // namespace stuntway::sdl_gl
