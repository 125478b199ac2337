#include "backends/sdl_gl/fullscreen_toggle.h"

namespace stuntway::sdl_gl {

WindowPlace FullscreenToggle::Enter(const WindowPlace& current, const WindowPlace& desktop) {
    // A window that is already fullscreen keeps the windowed place it had.
    if (!mFullscreen && current.width > 0 && current.height > 0) mWindowed = current;
    mFullscreen = true;
    return desktop;
}

WindowPlace FullscreenToggle::Leave() {
    mFullscreen = false;
    return mWindowed;
}

}  // namespace stuntway::sdl_gl
