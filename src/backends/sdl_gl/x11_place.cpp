/*
 * Sets a window's position and size with direct Xlib calls, and leaves quietly when the window is
 * not on X11 or the size is not positive.
 */
#include "backends/sdl_gl/x11_place.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace stuntway::sdl_gl {

void PlaceX11Window(SDL_Window* window, const WindowPlace& place) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads this version and fails if it is not filled in first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    if (place.width <= 0 || place.height <= 0) return;
    XMoveResizeWindow(info.info.x11.display, info.info.x11.window, place.x, place.y,
                      static_cast<unsigned>(place.width), static_cast<unsigned>(place.height));
    // Waits until the server has processed the request.
    XSync(info.info.x11.display, False);
#else
    (void)window;
    (void)place;
#endif
}

}  // namespace stuntway::sdl_gl
