// The native alert in the real window: a panel drawn over the menu while the game keeps its
// frames, closed by its OK button.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>

#include "backends/sim/sim_services.h"
#include "core/time.h"
#include "platform/ui_layout.h"
#include "services/native_alert.h"
#include "window/window_fixture.h"

namespace stuntway {
namespace {

struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    // Mean brightness of a box given in UI pixels (bottom-left origin).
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

class AlertWindowTest : public testing::WindowTest {
protected:
    void SetUp() override {
        RuntimeOptions o;
        o.seed = 7;
        OpenWindow(o);
    }
    std::optional<Rect> RectOf(const char* name) {
        for (const UiElement& e : ResolveUi(static_cast<float>(Screen::Width()),
                                            static_cast<float>(Screen::Height())))
            if (e.object->Name() == name) return e.rect;
        return std::nullopt;
    }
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
};

TEST_F(AlertWindowTest, TheAlertIsDrawnOverTheRunningMenuAndItsOkButtonClosesIt) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (runtime->GetEngine().ActiveSceneName() != "User") {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the menu did not come up";
        ASSERT_TRUE(loop->Frame());
    }
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(loop->Frame());
    Shot menu = CaptureFrame<Shot>("alert_before.png");

    LumoNativeAlertAndroid::showAlertBox("Reward Not Available");
    // Nothing waits for the player: every window frame is a game frame, and none is slow.
    const std::uint64_t frames = Time::FrameCount();
    for (int i = 0; i < 20; ++i) {
        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(loop->Frame());
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        ASSERT_LT(took.count(), 2.0);
    }
    EXPECT_EQ(Time::FrameCount(), frames + 20);
    ASSERT_EQ(runtime->Services().AlertsOpen(), 1);

    Shot alert = CaptureFrame<Shot>("alert_panel.png");
    auto box = RectOf("NativeAlertBox");
    auto ok = RectOf("NativeAlertOK");
    ASSERT_TRUE(box && ok);
    EXPECT_NEAR(box->x + box->width / 2, Screen::Width() / 2.0f, 2.0f);
    // The dark box is on screen between the title and the OK button.
    Rect inside{box->x + 20, ok->y + ok->height + 10, box->width - 40, 30};
    EXPECT_LT(alert.Mean(inside), 45);
    EXPECT_GT(std::abs(menu.Mean(*box) - alert.Mean(*box)), 10);

    ClickAt(*ok);
    EXPECT_EQ(runtime->Services().AlertsOpen(), 0);
    ASSERT_TRUE(loop->Frame());
    Shot after = CaptureFrame<Shot>("alert_after.png");
    EXPECT_NEAR(after.Mean(*box), menu.Mean(*box), 12) << "the panel is still drawn";
}

}  // namespace
}  // namespace stuntway
