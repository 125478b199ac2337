// The game window: an SDL2 window with an OpenGL 3.3 core context (vsync on, high-DPI aware),
// and the translation of SDL's events into Input feeds and a few window notices.
// Backend checklist: Open, Poll, Swap, ToggleFullscreen, DrawableSize; no SDL type leaks into
// the interface.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backends/sdl_gl/fullscreen_toggle.h"

namespace stuntway::sdl_gl {

struct WindowSettings {
    std::string title = "Stuntway";
    int width = 1280, height = 720;  ///< window size in screen points
    bool fullscreen = false;         ///< desktop fullscreen
    bool vsync = true;
};

// What the loop must act on after a Poll.
struct WindowNotices {
    bool quit = false;               ///< the window was closed
    int focus = -1;                  ///< 1 gained, 0 lost, -1 no change
    int pause = -1;                  ///< 1 minimised or in the background, 0 back, -1 neither
    bool toggleFullscreen = false;   ///< F11
    bool screenshot = false;         ///< F12
};

class SdlWindow {
public:
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Starts SDL's video (once; Open does it when it was not done), false with the reason in
    // `error` when it cannot, or only an invisible driver answers that was not asked for. It
    // changes the environment for a moment: no other thread may read it meanwhile.
    static bool StartVideo(std::string* error);
    // Nullptr (with the reason in `error`) when no window or GL 3.3 context can be made.
    static std::unique_ptr<SdlWindow> Open(const WindowSettings& settings, std::string* error);

    // Feeds every pending event to Input (and to `raw` first, for the overlay library), updates
    // Screen's size, and reports what the loop must do.
    WindowNotices Poll(const std::function<void(const void* sdlEvent)>& raw = {});
    void Swap();
    // Waits for the GL work queued so far (frame-time measurement).
    void FinishGpu();
    // Desktop fullscreen and back to the windowed size and place it had.
    void ToggleFullscreen();
    bool Fullscreen() const { return mToggle.Fullscreen(); }
    void DrawableSize(int& width, int& height) const;
    // Refresh rate of the window's display in Hz (60 when unknown).
    int RefreshRate() const;
    bool VsyncOn() const { return mVsync; }
    // The native handles, for the overlay backend.
    void* NativeWindow() const { return mWindow; }
    void* NativeContext() const { return mContext; }
    std::string VideoDriver() const;
    std::string GlRendererName() const;

private:
    SdlWindow() = default;
    void UpdateScreen();

    void* mWindow = nullptr;         // SDL_Window*
    void* mContext = nullptr;
    FullscreenToggle mToggle{false, {}};
    bool mVsync = false;
    void OpenPad(int deviceIndex);
    void* mPad = nullptr;            // SDL_GameController*
    int mPadId = -1;
};

}  // namespace stuntway::sdl_gl
