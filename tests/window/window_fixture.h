// The game in a real window for a test: SDL's offscreen driver, unless STUNTWAY_TEST_X11 asks for
// the X server that the Xvfb run provides.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/runtime.h"
#include "app/window_loop.h"
#include "backends/sdl_gl/gl_renderer.h"

namespace stuntway::testing {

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

    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<WindowLoop> loop;
};

}  // namespace stuntway::testing
