// The F11 toggle as data: going fullscreen remembers where the window stood and how big it was,
// and coming back gives that place back. The window code applies the places; this keeps the
// state straight (a repeated toggle, a start in fullscreen with no windowed place yet).
#pragma once

namespace stuntway::sdl_gl {

struct WindowPlace {
    int x = 0, y = 0;                ///< screen points, top-left
    int width = 0, height = 0;       ///< screen points
};

class FullscreenToggle {
public:
    // `fallback` is the windowed place of a window that started in fullscreen.
    FullscreenToggle(bool fullscreen, WindowPlace fallback)
        : mFullscreen(fullscreen), mWindowed(fallback) {}

    bool Fullscreen() const { return mFullscreen; }
    // Going fullscreen from `current`: the place to fill (`desktop`); it remembers `current`.
    WindowPlace Enter(const WindowPlace& current, const WindowPlace& desktop);
    // Coming back: the windowed place to restore.
    WindowPlace Leave();

private:
    bool mFullscreen;
    WindowPlace mWindowed;
};

}  // namespace stuntway::sdl_gl
