// The game in a real window for a test: SDL's offscreen driver, unless STUNTWAY_TEST_X11 asks for
// the X server that the Xvfb run provides.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "app/window_loop.h"
#include "backends/sdl_gl/gl_renderer.h"
#include "backends/sdl_gl/scene_renderer.h"
#include "core/scene_object.h"
#include "game_flow/main_menu.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/ui_layout.h"

namespace stuntway::testing {

// A captured frame, rows from the top: is anything drawn at all?
struct VarietyShot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    // Distinct colours and the spread of brightness over a sample of pixels.
    void Measure(std::size_t& colours, double& spread) const {
        std::set<std::uint32_t> seen;
        double sum = 0, sum2 = 0, n = 0;
        for (std::size_t i = 0; i + 2 < px.size(); i += 4 * 7, ++n) {
            seen.insert((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
            double l = 0.3 * px[i] + 0.59 * px[i + 1] + 0.11 * px[i + 2];
            sum += l;
            sum2 += l * l;
        }
        colours = seen.size();
        spread = std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n)));
    }
};

// A captured frame, rows from the top.
struct MeanShot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    // Mean brightness of a box given in UI pixels (bottom-left origin); -1 when it is off screen.
    double Mean(const Rect& r) const {
        double s = 0;
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const std::uint8_t* c = &px[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4];
                s += (c[0] + c[1] + c[2]) / 3.0;
                ++n;
            }
        return n ? s / n : -1;
    }
};

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("STUNTWAY_TEST_X11")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    // Starts the game with `o` on an in-memory store, in a window of `wo` without vsync.
    void OpenWindow(RuntimeOptions o, WindowLoopOptions wo = {}) {
        o.headless = false;
        o.memoryStore = true;
        runtime = std::make_unique<Runtime>(o);
        wo.vsync = false;
        std::string error;
        loop = WindowLoop::Open(*runtime, wo, &error);
        ASSERT_TRUE(loop) << error;
    }
    // Mega ramps level 1 started directly with the first model, seeded, with the ads of `ads`.
    void OpenFirstLevel(std::uint64_t seed, const std::string& ads, int width = 1280,
                        int height = 720) {
        RuntimeOptions o;
        o.seed = seed;
        o.directStart = RuntimeOptions::DirectStart{0, 0, 0};
        o.ads = ads;
        WindowLoopOptions wo;
        wo.width = width;
        wo.height = height;
        ASSERT_NO_FATAL_FAILURE(OpenWindow(o, wo));
    }
    // Whether the object named `name` is there and shown.
    bool Visible(const char* name) {
        SceneObject* o = runtime->GetEngine().FindByName(name, true);
        return o && o->ActiveInHierarchy();
    }
    // A picture with something in it: many colours, spread well apart.
    void ExpectDrawn(const VarietyShot& s) {
        std::size_t colours;
        double spread;
        s.Measure(colours, spread);
        EXPECT_GT(colours, 300u);
        EXPECT_GT(spread, 20);
    }
    // From the main menu to the mega ramps' level selection, the way a player clicks there.
    void OpenRampsLevels() {
        ASSERT_TRUE(FramesUntil([&] { return runtime->GetEngine().ActiveSceneName() == "User"; }, 20));
        FramesUntil([] { return false; }, 0.3);
        ASSERT_TRUE(GCHCI::inst);
        GCHCI::inst->OnPlay();
        GCHCI::inst->Rampstracks();
        FramesUntil([] { return false; }, 0.5);
    }
    void TearDown() override {
        loop.reset();
        runtime.reset();
    }
    // Draws a frame and reads it back (rows from the top); STUNTWAY_SHOTS_DIR keeps it as
    // `saveAs` for a person to look at.
    template <class Shot>
    Shot CaptureFrame(const char* saveAs) {
        loop->RequestCapture();
        EXPECT_TRUE(loop->Frame());
        Shot s;
        EXPECT_TRUE(loop->TakeCapture(s.w, s.h, s.px));
        if (const char* dir = std::getenv("STUNTWAY_SHOTS_DIR"); dir && saveAs)
            sdl_gl::WritePng((std::filesystem::path(dir) / saveAs).string(), s.w, s.h, s.px);
        return s;
    }

    // Window frames until `done` holds, for at most `seconds` of wall time.
    template <class F>
    bool FramesUntil(F done, double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            if (!loop->Frame()) return false;
        }
        return true;
    }
    // Where the UI object called `name` is drawn, in UI pixels.
    std::optional<Rect> RectOf(const char* name) {
        for (const UiElement& e : ResolveUi(static_cast<float>(Screen::Width()),
                                            static_cast<float>(Screen::Height())))
            if (e.object->Name() == name) return e.rect;
        return std::nullopt;
    }
    // A left click at the centre of `r` (UI pixels) through SDL's event queue, a frame for the
    // press and one for the release.
    void ClickAt(const Rect& r) {
        SDL_Window* win = SDL_GL_GetCurrentWindow();
        int ww, wh, dw, dh;
        SDL_GetWindowSize(win, &ww, &wh);
        SDL_GL_GetDrawableSize(win, &dw, &dh);
        float px = r.x + r.width / 2, py = r.y + r.height / 2;
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = SDL_GetWindowID(win);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<int>(px * ww / dw);
            e.button.y = static_cast<int>((dh - py) * wh / dh);
            SDL_PushEvent(&e);
            ASSERT_TRUE(loop->Frame());
        }
    }

    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<WindowLoop> loop;
};

// A hand-made scene drawn by a 3D pass of its own: a window of width x height without the boot
// scene, the pass, and a "Camera" object for the test to place.
class ScenePassTest : public WindowTest {
protected:
    void OpenScene(int width, int height) {
        RuntimeOptions o;
        o.boot = false;
        WindowLoopOptions wo;
        wo.width = width;
        wo.height = height;
        ASSERT_NO_FATAL_FAILURE(OpenWindow(o, wo));
        std::string error;
        ASSERT_TRUE(pass.Init(sdl_gl::GlslDialect::Core330, &error)) << error;
        camera = &CreateObject("Camera").AddComponent<Camera>();
    }

    sdl_gl::SceneRenderer pass;
    Camera* camera = nullptr;
};

}  // namespace stuntway::testing
