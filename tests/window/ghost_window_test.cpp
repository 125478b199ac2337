// The ghost and the best times in a real window: the ghost car drives ahead of a player who waits
// at the start and is drawn (switching it off changes the picture there), and the level panel
// shows each level's best time with the model in use (STUNTWAY_SHOTS_DIR keeps the pictures).
#include <unistd.h>

#include "game_flow/best_runs.h"
#include "game_flow/gameplay_controller.h"
#include "game_flow/main_menu.h"
#include "game_flow/saved_keys.h"
#include "platform/screen_cover.h"
#include "platform/settings_store.h"
#include "vehicles/driving_hud.h"
#include "vehicles/ghost_car.h"
#include "window_fixture.h"

namespace stuntway::testing {
namespace {
namespace fs = std::filesystem;

class GhostWindowTest : public WindowTest {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("stuntway-ghost-window-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        WindowTest::TearDown();
        UseBestRunDirectory("");
        fs::remove_all(dir);
    }
    // Pixels whose colour differs by more than a little between two shots of the same size.
    static int Differing(const VarietyShot& a, const VarietyShot& b) {
        int n = 0;
        for (std::size_t i = 0; i + 3 < a.px.size() && i + 3 < b.px.size(); i += 4) {
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(int(a.px[i + c]) - int(b.px[i + c]));
            n += d > 30;
        }
        return n;
    }
    fs::path dir;
};

TEST_F(GhostWindowTest, TheGhostDrivesAheadOfAPlayerWhoWaits) {
    ASSERT_NO_FATAL_FAILURE(OpenFirstLevel(3, "interstitial=none,banner=none"));
    UseBestRunDirectory(dir.string());   // the window fixture's store lives in memory
    ASSERT_TRUE(FramesUntil([&] { return runtime->GetEngine().ActiveSceneName() == "PlayMenu"; },
                            20));
    FramesUntil([] { return false; }, 0.5);
    ASSERT_TRUE(GCPlayUI::inst && GCPlayUI::inst->dummy);
    // A best run straight ahead from the start at 8 m/s.
    const Vec3 start = GCPlayUI::inst->dummy->Pose().Position();
    const Quat heading = GCPlayUI::inst->dummy->Pose().Rotation();
    BestRun run;
    run.mode = 0;
    run.level = 0;
    run.model = 0;
    run.finishSeconds = 8;
    for (int i = 0; i <= 200; ++i) {
        RunSample s;
        s.t = i * 0.04f;
        s.position = start + heading * Vec3::Forward() * (8 * s.t);
        s.rotation = heading;
        s.rpm = 200;
        run.samples.push_back(s);
    }
    ASSERT_EQ(StoreBestRun(run), BestRunSave::Stored);

    GCPlayUI::inst->ModleSelctionBtn();
    DrivingHud* hud = GCPlayUI::inst->RcPanel->GetComponent<DrivingHud>();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return hud->Elapsed() >= 1.2; }, 20));
    GhostCar* ghost = FindObjectOfType<GhostCar>().TryGet();
    ASSERT_NE(ghost, nullptr);
    ASSERT_TRUE(ghost->Showing());
    const float ahead = Dot(ghost->Object().Pose().Position() - start, heading * Vec3::Forward());
    EXPECT_NEAR(ahead, 8 * hud->Elapsed(), 0.6f);
    const VarietyShot with = CaptureFrame<VarietyShot>("ghost_ahead.png");

    // Switched off, it is gone from the picture; the setting is saved.
    ghost->toggleGhost();
    EXPECT_FALSE(ghost->Showing());
    EXPECT_EQ(Settings::GetInt(keys::kGhost, -1), 0);
    const VarietyShot hidden = CaptureFrame<VarietyShot>("ghost_off.png");
    EXPECT_GT(Differing(with, hidden), 400) << "the ghost covers part of the road ahead";
    ghost->toggleGhost();
    EXPECT_TRUE(ghost->Showing());

    // Paused, the ghost stands still, and the pause panel offers the switch.
    GCPlayUI::inst->OnPause();
    ASSERT_TRUE(FramesUntil(
        [&] { return Visible("PausePanel") && !Visible("AdLoadingPanel") && !ScreenCover::Up(); },
        8));
    EXPECT_EQ(ghost->toggleLabel->text, "GHOST ON");
    const Vec3 paused = ghost->Object().Pose().Position();
    FramesUntil([] { return false; }, 0.3);
    EXPECT_NEAR((ghost->Object().Pose().Position() - paused).Length(), 0, 1e-3f);
    CaptureFrame<VarietyShot>("ghost_pause_panel.png");
}

TEST_F(GhostWindowTest, TheLevelPanelShowsTheBestTimesOfTheModelInUse) {
    RuntimeOptions o;
    o.seed = 5;
    o.ads = "interstitial=none,banner=none";
    ASSERT_NO_FATAL_FAILURE(OpenWindow(o));
    Settings::SetInt(keys::kCompare, 3);
    Settings::SetInt(keys::kMNum, 2);
    Settings::SetInt(keys::BestTimeKey(0, 0, 2), 62345);
    Settings::SetInt(keys::BestTimeKey(0, 1, 2), 71000);
    Settings::SetInt(keys::BestTimeKey(0, 2, 0), 50000);   // another model's
    ASSERT_NO_FATAL_FAILURE(OpenRampsLevels());
    ASSERT_TRUE(Visible("BestTime1"));
    const VarietyShot shot = CaptureFrame<VarietyShot>("level_select_best_times.png");
    auto text = [&](const char* name) {
        SceneObject* found = runtime->GetEngine().FindByName(name, true);
        return found && found->GetComponent<Text>() ? found->GetComponent<Text>()->text : "?";
    };
    EXPECT_EQ(text("BestTime1"), "1:02.3");
    EXPECT_EQ(text("BestTime2"), "1:11.0");
    EXPECT_EQ(text("BestTime3"), "");
    // The time is drawn on its button, in white over the tile's colour.
    std::optional<Rect> r = RectOf("BestTime1");
    ASSERT_TRUE(r);
    int bright = 0;
    for (int y = static_cast<int>(r->y); y < r->y + r->height; ++y)
        for (int x = static_cast<int>(r->x); x < r->x + r->width; ++x) {
            if (x < 0 || y < 0 || x >= shot.w || y >= shot.h) continue;
            const std::size_t row = static_cast<std::size_t>(shot.h - 1 - y);
            const std::uint8_t* c = &shot.px[(row * shot.w + x) * 4];
            bright += c[0] > 220 && c[1] > 220 && c[2] > 220;
        }
    EXPECT_GT(bright, 40);
}

}  // namespace
}  // namespace stuntway::testing
