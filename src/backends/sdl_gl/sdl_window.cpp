/*
 * Runs the game's SDL window with its OpenGL 3.3 core context, and translates SDL events into the
 * game's own input. Opening starts SDL's video, then creates the window and the context; the
 * destructor takes them down again in reverse. Once per call, Poll drains the SDL event queue:
 * keys, pointer, touches and pad values go straight to Input, while quit, pause, focus, fullscreen
 * and screenshot requests come back as notices for the caller to act on. The drawable size is
 * pushed to Screen whenever it may have changed. One pad is in use at a time, and its instance id
 * decides which pad events count.
 */
#include "backends/sdl_gl/sdl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cmath>

#include "backends/sdl_gl/x11_place.h"
#include "core/log.h"
#include "platform/input.h"

namespace stuntway::sdl_gl {
namespace {

SDL_Window* Win(void* w) { return static_cast<SDL_Window*>(w); }

// Letters, 1 to 9 and F1 to F12 are mapped by offset, so those runs must stay consecutive in Key
// as they are in SDL: scancode C is A + 2 and becomes Key::A + 2. Scancodes name physical
// positions, so the mapping does not follow the keyboard layout. Unmapped keys give Key::None,
// which Poll drops.
Key FromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        // SDL numbers 0 after 9, so it falls outside the 1 to 9 run and needs its own case.
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return Key::Return;
        // A phone's back button acts as Escape.
        case SDL_SCANCODE_ESCAPE: case SDL_SCANCODE_AC_BACK: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        default: return Key::None;
    }
}

// Returns false and leaves `out` unset for an axis the game does not use, so callers must test the
// result before reading it.
bool PadAxisFrom(Uint8 a, PadAxis& out) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: out = PadAxis::LeftX; return true;
        case SDL_CONTROLLER_AXIS_LEFTY: out = PadAxis::LeftY; return true;
        case SDL_CONTROLLER_AXIS_RIGHTX: out = PadAxis::RightX; return true;
        case SDL_CONTROLLER_AXIS_RIGHTY: out = PadAxis::RightY; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = PadAxis::LeftTrigger; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = PadAxis::RightTrigger; return true;
        default: return false;
    }
}

// Same contract as PadAxisFrom: buttons without a case here, such as the stick clicks, return
// false and are ignored by Poll.
bool PadButtonFrom(Uint8 b, PadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: out = PadButton::A; return true;
        case SDL_CONTROLLER_BUTTON_B: out = PadButton::B; return true;
        case SDL_CONTROLLER_BUTTON_X: out = PadButton::X; return true;
        case SDL_CONTROLLER_BUTTON_Y: out = PadButton::Y; return true;
        case SDL_CONTROLLER_BUTTON_BACK: out = PadButton::Back; return true;
        case SDL_CONTROLLER_BUTTON_START: out = PadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = PadButton::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = PadButton::RightShoulder; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = PadButton::DpadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = PadButton::DpadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = PadButton::DpadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = PadButton::DpadRight; return true;
        default: return false;
    }
}

// Sticks get a dead zone so a resting pad does not steer; up is positive like the game's y.
float StickValue(PadAxis axis, Sint16 raw) {
    // Triggers rest at 0 and run to 32767, so they map to 0..1 without a dead zone or a sign.
    if (axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger)
        return Clamp01(static_cast<float>(raw) / 32767.0f);
    // The raw range is lopsided: -32768 / 32767 lies just below -1, hence the clamp.
    float v = Clamp(static_cast<float>(raw) / 32767.0f, -1, 1);
    // SDL reports a stick pushed down as positive, so both y axes are flipped.
    if (axis == PadAxis::LeftY || axis == PadAxis::RightY) v = -v;
    const float dead = 0.15f;
    if (std::fabs(v) < dead) return 0;
    // Rescales what is left beyond the dead zone so the value starts from 0 at its edge instead of
    // jumping to 0.15, and still reaches 1. Half deflection gives (0.5 - 0.15) / 0.85, about 0.41;
    // full gives 0.85 / 0.85 = 1.
    return (v - std::copysign(dead, v)) / (1 - dead);
}

}  // namespace

// When video is already running, the start is skipped and only the driver check below is repeated.
// On failure `error`, if given, holds the reason.
bool SdlWindow::StartVideo(std::string* error) {
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // Stops SDL from making touch events out of the mouse. Poll drops the opposite kind, mouse
    // events made from touches, so one action is not fed twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The game reads keys, never typed text, so X's input method needs no compose table, and
    // reading the locale's (thousands of lines) is a good part of starting the video. Set for
    // SDL's start only, and never over the player's own choice; the caller runs no other thread
    // that reads the environment meanwhile.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        const bool composeChosen = SDL_getenv("XCOMPOSEFILE") != nullptr;
        if (!composeChosen) setenv("XCOMPOSEFILE", "/dev/null", 1);
        bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
        // Without pads the game still plays.
        if (!started) started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        // Undone before the result is looked at, so the variable is removed on failure as well as
        // on success.
        if (!composeChosen) unsetenv("XCOMPOSEFILE");
        if (!started) {
            if (error) *error = std::string("SDL video cannot start: ") + SDL_GetError();
            return false;
        }
    }
    // When no display answers, SDL falls back to its invisible drivers; a window nobody can see
    // is no window, unless that driver was asked for (tests, screenshots without a server).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 ||
                                SDL_strcmp(driver, "dummy") == 0 ||
                                SDL_strcmp(driver, "evdev") == 0);
    // With SDL_VIDEODRIVER unset, ending up on "offscreen" is a failure; with it set to
    // "offscreen", the same driver is accepted.
    if (invisible && !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        if (error) *error = std::string("no display could be opened (only SDL's ") + driver +
                            " driver started)";
        // Shuts SDL down fully, so that a later call finds video not initialised and starts
        // afresh. The message is built before this because it uses the driver's name.
        SDL_Quit();
        return false;
    }
    return true;
}

// Returns nullptr with the reason in `error` on failure. Until the SdlWindow owns the window and
// context, each failing step has to release by hand what the earlier ones made.
std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowSettings& s, std::string* error) {
    if (!StartVideo(error)) return nullptr;
    // The attributes have to be set before SDL_CreateWindow, since the window's pixel format is
    // chosen from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
    if (!w) {
        // The error text is taken before the clean-up calls, which may replace it.
        if (error) *error = std::string("no window: ") + SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        if (error) *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(w);
        SDL_Quit();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w, ctx);
    std::unique_ptr<SdlWindow> win(new SdlWindow);
    win->mWindow = w;
    win->mContext = ctx;
    // The toggle is given a windowed place, centred and of the requested size, because a window
    // opened in fullscreen has no earlier place to go back to.
    win->mToggle = FullscreenToggle(
        s.fullscreen, {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height});
    // Adaptive vsync first, then plain vsync; without either the loop paces itself.
    win->mVsync = s.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    // Set explicitly, as the driver's default interval may not be 0.
    if (!s.vsync) SDL_GL_SetSwapInterval(0);
    // Lets code that runs before the first Poll see the real size.
    win->UpdateScreen();
    return win;
}

// The pad and the context go before the window, and SDL_Quit comes last because the other calls
// need SDL running. It ends SDL for the whole process, so two of these windows must not overlap in
// lifetime.
SdlWindow::~SdlWindow() {
    if (mPad) SDL_GameControllerClose(static_cast<SDL_GameController*>(mPad));
    if (mContext) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mContext));
    if (mWindow) SDL_DestroyWindow(Win(mWindow));
    SDL_Quit();
}

// Size in pixels, which on a high-density display can exceed the window size in points: an 800 x
// 600 window may have 1600 x 1200 pixels to draw.
void SdlWindow::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(Win(mWindow), &width, &height);
}

void SdlWindow::UpdateScreen() {
    int w = 0, h = 0;
    DrawableSize(w, h);
    Screen::SetSize(w, h);
}

int SdlWindow::RefreshRate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(Win(mWindow));
    // SDL gives a refresh rate of 0 when it does not know it; that, like a failed query, falls
    // through to 60, so callers can divide by the result.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

std::string SdlWindow::VideoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "none";
}

// Needs the context to be current; glGetString returns null otherwise, which shows up as "?".
std::string SdlWindow::GlRendererName() const {
    const GLubyte* r = glGetString(GL_RENDERER);
    const GLubyte* v = glGetString(GL_VERSION);
    return std::string(r ? reinterpret_cast<const char*>(r) : "?") + " / " +
           (v ? reinterpret_cast<const char*>(v) : "?");
}

// Blocks until the GPU has completed the commands sent so far.
void SdlWindow::FinishGpu() { glFinish(); }

void SdlWindow::Swap() { SDL_GL_SwapWindow(Win(mWindow)); }

void SdlWindow::ToggleFullscreen() {
    SDL_Window* w = Win(mWindow);
    if (!mToggle.Fullscreen()) {
        WindowPlace current, desktop;
        SDL_GetWindowPosition(w, &current.x, &current.y);
        SDL_GetWindowSize(w, &current.width, &current.height);
        SDL_Rect bounds{0, 0, current.width, current.height};
        int display = SDL_GetWindowDisplayIndex(w);
        if (display >= 0) SDL_GetDisplayBounds(display, &bounds);
        desktop = {bounds.x, bounds.y, bounds.w, bounds.h};
        // The windowed place is read and handed over before the switch, as afterwards SDL would
        // report the fullscreen one.
        WindowPlace fill = mToggle.Enter(current, desktop);
        if (SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            Log::Warning(std::string("fullscreen: ") + SDL_GetError());
            // The switch failed, so the toggle is put back to windowed to match the real window;
            // the returned place is not needed because nothing moved.
            mToggle.Leave();
        } else {
            PlaceX11Window(w, fill);
        }
    } else {
        WindowPlace back = mToggle.Leave();
        // Fullscreen is left first so that the size and position then apply to the ordinary
        // window.
        SDL_SetWindowFullscreen(w, 0);
        SDL_SetWindowSize(w, back.width, back.height);
        SDL_SetWindowPosition(w, back.x, back.y);
    }
    // Both branches may have changed the size, so Screen is updated now and not at the next Poll.
    UpdateScreen();
}

// Takes a device index, which shifts as pads come and go, and keeps the instance id, which stays
// with the pad and is what later events carry. If the pad cannot be opened, mPad stays as it was
// and the caller may try another.
void SdlWindow::OpenPad(int deviceIndex) {
    auto* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    mPad = pad;
    mPadId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    Input::FeedPadConnected(true);
    const char* name = SDL_GameControllerName(pad);
    Log::Info(std::string("gamepad connected: ") + (name ? name : "unnamed"));
}

// `raw`, if set, sees each SDL_Event before it is handled here; the pointer is to a local that the
// next event overwrites, so it must not be kept. When one call meets several pause or focus
// events, the last one decides the notice.
WindowNotices SdlWindow::Poll(const std::function<void(const void*)>& raw) {
    WindowNotices n;
    UpdateScreen();
    int winW = 1, winH = 1, drawW = 1, drawH = 1;
    SDL_GetWindowSize(Win(mWindow), &winW, &winH);
    DrawableSize(drawW, drawH);
    // Window points to drawable pixels, bottom-left origin.
    auto toPixels = [&](int x, int y) {
        // Aims at the centre of the point and flips y. With an 800 x 600 window and 1600 x 1200
        // pixels, (0, 0) at the top left becomes (1, 1199), and y = 599 in the bottom row becomes
        // 1. The max avoids dividing by zero for a window without area.
        float sx = static_cast<float>(drawW) / std::max(1, winW);
        float sy = static_cast<float>(drawH) / std::max(1, winH);
        return Vec2{(static_cast<float>(x) + 0.5f) * sx,
                    (static_cast<float>(winH - y) - 0.5f) * sy};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (raw) raw(&e);
        switch (e.type) {
            case SDL_QUIT: n.quit = true; break;
            // Phones send the app to the background instead of minimising a window.
            case SDL_APP_DIDENTERBACKGROUND: n.pause = 1; break;
            case SDL_APP_DIDENTERFOREGROUND: n.pause = 0; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED: n.focus = 1; break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        n.focus = 0;
                        // Keys released while away would otherwise stay held.
                        for (int k = 1; k < static_cast<int>(Key::Count); ++k)
                            Input::FeedKey(static_cast<Key>(k), false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED: n.pause = 1; break;
                    case SDL_WINDOWEVENT_RESTORED: n.pause = 0; break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateScreen(); break;
                    case SDL_WINDOWEVENT_CLOSE: n.quit = true; break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                // Auto-repeat is excluded so that holding F11 does not flip the mode over and
                // over. The key is also fed to Input below like any other.
                if (down && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11)
                    n.toggleFullscreen = true;
                if (down && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F12)
                    n.screenshot = true;
                Key k = FromScancode(e.key.keysym.scancode);
                if (k != Key::None && !e.key.repeat) Input::FeedKey(k, down);
                break;
            }
            case SDL_MOUSEMOTION:
                // Touches arrive through the finger events below; their synthetic mouse copies are
                // skipped here and for buttons.
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    Input::FeedPointerMove(toPixels(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                // Other buttons, such as the side ones, give -1 and are not fed.
                int b = e.button.button == SDL_BUTTON_LEFT    ? 0
                        : e.button.button == SDL_BUTTON_RIGHT ? 1
                        : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                               : -1;
                if (b >= 0)
                    Input::FeedPointerButton(b, e.type == SDL_MOUSEBUTTONDOWN,
                                             toPixels(e.button.x, e.button.y));
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are fractions of the window with y down, so they scale directly
                // to pixels: (0.25, 0.25) on 1600 x 1200 becomes (400, 900).
                Vec2 p{e.tfinger.x * drawW, (1 - e.tfinger.y) * drawH};
                TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                                   : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
                Input::FeedTouch(static_cast<std::int64_t>(e.tfinger.fingerId), phase, p);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // `which` is a device index in this event but an instance id in the removal event,
                // hence the different handling. SDL also sends this event for pads plugged in
                // before the start, so the first one is picked up here.
                if (!mPad) OpenPad(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (mPad && e.cdevice.which == mPadId) {
                    SDL_GameControllerClose(static_cast<SDL_GameController*>(mPad));
                    mPad = nullptr;
                    mPadId = -1;
                    // Fed before the search below, so that a replacement pad's "connected" comes
                    // last and stands.
                    Input::FeedPadConnected(false);
                    // Another pad still plugged in takes over.
                    for (int i = 0; i < SDL_NumJoysticks() && !mPad; ++i)
                        if (SDL_IsGameController(i) &&
                            SDL_JoystickGetDeviceInstanceID(i) != e.cdevice.which)
                            OpenPad(i);
                }
                break;
            case SDL_CONTROLLERAXISMOTION: {
                PadAxis a;
                // The id check comes first, so input from a pad not in use is dropped and `a` is
                // read only once it has been set.
                if (e.caxis.which == mPadId && PadAxisFrom(e.caxis.axis, a))
                    Input::FeedPadAxis(a, StickValue(a, e.caxis.value));
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                PadButton b;
                if (e.cbutton.which == mPadId && PadButtonFrom(e.cbutton.button, b))
                    Input::FeedPadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            }
            default: break;
        }
    }
    return n;
}

}  // namespace stuntway::sdl_gl
