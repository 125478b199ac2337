// Placing a window through the X server itself, for the fullscreen toggle: under X without a
// window manager nobody acts on SDL's fullscreen request while SDL already reports the new size,
// so the picture would be drawn for a size the window never got. Elsewhere it does nothing.
#pragma once

#include "backends/sdl_gl/fullscreen_toggle.h"

struct SDL_Window;

namespace stuntway::sdl_gl {

// Moves and sizes `window` to `place` (a window manager treats it as a request).
void PlaceX11Window(SDL_Window* window, const WindowPlace& place);

}  // namespace stuntway::sdl_gl
