// F11: desktop fullscreen and back, the picture filling the drawable at each size, and the
// window's size and place restored. The real toggle needs an X server (window.xvfb); the
// state and the picture's size follow the drawable everywhere.
#include "backends/sdl_gl/fullscreen_toggle.h"
#include "window_fixture.h"

namespace stuntway::testing {
namespace {

using sdl_gl::FullscreenToggle;
using sdl_gl::WindowPlace;

void ExpectPlace(const WindowPlace& p, const WindowPlace& want, const char* what) {
    EXPECT_EQ(p.x, want.x) << what;
    EXPECT_EQ(p.y, want.y) << what;
    EXPECT_EQ(p.width, want.width) << what;
    EXPECT_EQ(p.height, want.height) << what;
}

TEST(FullscreenToggleTest, EnterRemembersTheWindowAndLeaveGivesItBack) {
    const WindowPlace desktop{0, 0, 1920, 1080}, window{560, 315, 800, 450};
    FullscreenToggle t(false, {1, 2, 1280, 720});
    ExpectPlace(t.Enter(window, desktop), desktop, "fills the desktop");
    EXPECT_TRUE(t.Fullscreen());
    // A second Enter while fullscreen must not take the fullscreen size as the windowed one.
    t.Enter(desktop, desktop);
    ExpectPlace(t.Leave(), window, "back where it was");
    EXPECT_FALSE(t.Fullscreen());
    // Again and again: always the latest windowed place.
    const WindowPlace moved{10, 20, 640, 360};
    t.Enter(moved, desktop);
    ExpectPlace(t.Leave(), moved, "the moved window");
    // Started fullscreen: leaving gives the start-up size.
    FullscreenToggle started(true, {1, 2, 1280, 720});
    ExpectPlace(started.Leave(), {1, 2, 1280, 720}, "the start-up window");
}

class FullscreenTest : public WindowTest {
protected:
    void OpenSmall() {
        RuntimeOptions o;
        o.seed = 7;
        WindowLoopOptions wo;
        wo.width = 800;
        wo.height = 450;
        ASSERT_NO_FATAL_FAILURE(OpenWindow(o, wo));
        win = SDL_GL_GetCurrentWindow();
        // The menu, not the dark splash before it, so that the corners have something to show
        // however long a loaded machine takes to get there.
        ASSERT_TRUE(FramesUntil([&] { return runtime->GetEngine().ActiveSceneName() == "User"; }, 20));
        FramesUntil([] { return false; }, 0.3);
    }
    std::pair<int, int> Drawable() const {
        int w, h;
        SDL_GL_GetDrawableSize(win, &w, &h);
        return {w, h};
    }
    // The captured frame has the drawable's size and is drawn out to its far corners. SDL's
    // offscreen driver keeps its first surface size on a resize, so there only the sizes count.
    void ExpectFilled(const char* saveAs, bool corners = true) {
        VarietyShot s = CaptureFrame<VarietyShot>(saveAs);
        auto [w, h] = Drawable();
        ASSERT_EQ(s.w, w);
        ASSERT_EQ(s.h, h);
        EXPECT_EQ(Screen::Width(), w);
        EXPECT_EQ(Screen::Height(), h);
        if (!corners) return;
        for (auto [x, y] : {std::pair{w - 4, 3}, std::pair{w - 4, h - 4}, std::pair{3, 3}}) {
            const std::uint8_t* p = &s.px[(static_cast<std::size_t>(y) * w + x) * 4];
            EXPECT_GT(p[0] + p[1] + p[2], 30) << saveAs << ": nothing drawn at " << x << "," << y;
        }
    }
    void F11() {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = SDL_GetWindowID(win);
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = SDL_SCANCODE_F11;
            e.key.keysym.sym = SDLK_F11;
            SDL_PushEvent(&e);
            ASSERT_TRUE(loop->Frame());
        }
    }
    SDL_Window* win = nullptr;
};

TEST_F(FullscreenTest, ThePictureFollowsTheDrawableWhenTheWindowIsResized) {
    ASSERT_NO_FATAL_FAILURE(OpenSmall());
    ExpectFilled("window-800x450.png");
    SDL_SetWindowSize(win, 1024, 600);
    ASSERT_TRUE(FramesUntil([&] { return Drawable().first == 1024; }, 3.0));
    ExpectFilled("window-1024x600.png", std::getenv("STUNTWAY_TEST_X11") != nullptr);
}

TEST_F(FullscreenTest, F11GoesFullscreenAndBackToTheWindowsSizeAndPlace) {
    if (!std::getenv("STUNTWAY_TEST_X11")) GTEST_SKIP() << "needs an X server (window.xvfb)";
    ASSERT_NO_FATAL_FAILURE(OpenSmall());
    int x0, y0, w0, h0;
    SDL_GetWindowPosition(win, &x0, &y0);
    SDL_GetWindowSize(win, &w0, &h0);
    ASSERT_EQ(w0, 800);
    SDL_Rect desktop;
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(win), &desktop), 0);

    ASSERT_NO_FATAL_FAILURE(F11());
    EXPECT_TRUE(SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_TRUE(FramesUntil([&] { return Drawable().first == desktop.w; }, 3.0));
    FramesUntil([] { return false; }, 0.3);
    ExpectFilled("fullscreen.png");

    ASSERT_NO_FATAL_FAILURE(F11());
    EXPECT_FALSE(SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_TRUE(FramesUntil([&] { return Drawable().first == w0; }, 3.0));
    FramesUntil([] { return false; }, 0.3);
    int x1, y1, w1, h1;
    SDL_GetWindowPosition(win, &x1, &y1);
    SDL_GetWindowSize(win, &w1, &h1);
    EXPECT_EQ(w1, w0);
    EXPECT_EQ(h1, h0);
    EXPECT_EQ(x1, x0);
    EXPECT_EQ(y1, y0);
    ExpectFilled("window-again.png");
}

}  // namespace
}  // namespace stuntway::testing
