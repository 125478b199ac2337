// The simulated services drawn in the window: the review prompt's panel, a delivered
// notification's toast, and the service test scene's back button and live list of calls.
#include <fstream>

#include "backends/sim/notification_toast.h"
#include "backends/sim/review_panel.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/scene_query.h"
#include "services/service_test_panel.h"
#include "window_fixture.h"

namespace stuntway::testing {
namespace {

// Presses the simulated services' controls by clicking where they are drawn, then checks the
// result in the engine, the captured log and the panels' own state. The helpers need an open
// runtime, so a test opens its window before calling them. The first test is one continuous
// session in which each step starts from the scene the last one left. The second builds its own
// runtime and loop, because the pending notification must be on disk before the runtime starts.
class ServicePanelsTest : public WindowTest {
protected:
    // False means only that nothing of that name was found to click; a press that another panel
    // swallows still returns true.
    bool Click(const char* name) {
        std::optional<Rect> r = RectOf(name);
        if (!r) return false;
        ClickAt(*r);
        return true;
    }
    bool SceneIs(const char* name) {
        return FramesUntil([&] { return runtime->GetEngine().ActiveSceneName() == name; }, 20);
    }
};

TEST_F(ServicePanelsTest, TestSceneListsItsCallsTheReviewIsAPanelAndBackLeadsToTheMenu) {
    RuntimeOptions o;
    o.seed = 7;
    o.startScene = "ServiceTest";
    ASSERT_NO_FATAL_FAILURE(OpenWindow(o));
    ASSERT_TRUE(SceneIs("ServiceTest"));
    // The condition never holds, so this simply runs frames for half a second.
    FramesUntil([] { return false; }, 0.5);
    auto* demo = FindObjectOfType<TestAllPluginsDemo>().TryGet();
    ASSERT_NE(demo, nullptr);
    ASSERT_TRUE(Click("RequestInterstitialButton"));
    ASSERT_TRUE(Click("test-event-play"));
    ASSERT_TRUE(FramesUntil([&] { return demo->RecentCalls().size() >= 2; }, 3));
    EXPECT_EQ(demo->RecentCalls().front(), "event  test-event-play") << "newest first";
    EXPECT_NE(demo->recentCalls->text.find("ad  unit.interstitial"), std::string::npos)
        << demo->recentCalls->text;
    // More calls than the list holds: the newest ten, newest first.
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(Click("test-event-menu"));
    // The oldest entry becomes a menu event only once the interstitial and play calls have dropped
    // off the end; twelve clicks for ten places leave two to spare.
    ASSERT_TRUE(FramesUntil([&] { return demo->RecentCalls().back() == "event  test-event-menu"; }, 3));
    EXPECT_EQ(demo->RecentCalls().size(), TestAllPluginsDemo::kRecentCalls);
    CaptureFrame<MeanShot>("service_test.png");

    // The review prompt is a panel; a star closes it with the answer.
    Log::ClearCaptured();
    ASSERT_TRUE(Click("InAppReviewButton"));
    ASSERT_TRUE(FramesUntil([] {
        auto panel = sim::SimReviewPanel::Current();
        return panel && panel->Open();
    }, 5));
    FramesUntil([] { return false; }, 0.3);
    CaptureFrame<MeanShot>("review_panel.png");
    // Click alone would be true for a covered button, so the pending load is what tells whether
    // the press got through.
    EXPECT_FALSE(Click("ServiceTestBack") && runtime->GetEngine().HasPendingLoad())
        << "the prompt keeps presses off the scene under it";
    ASSERT_TRUE(Click("ReviewStar4"));
    EXPECT_FALSE(sim::SimReviewPanel::Current()->Open());
    // The log was emptied just before the prompt was requested, so a repeated answer or showing
    // would count 2 here.
    EXPECT_EQ(Log::CountCaptured("review prompt answered: 4 stars"), 1);
    EXPECT_EQ(Log::CountCaptured("review prompt shown"), 1);

    ASSERT_TRUE(Click("ServiceTestBack"));
    EXPECT_TRUE(SceneIs("User"));
}

TEST_F(ServicePanelsTest, ADeliveredNotificationIsAToastAtTheTopForAFewSeconds) {
    namespace fs = std::filesystem;
    // The process id keeps parallel runs apart.
    fs::path dir = fs::temp_directory_path() / ("stuntway-toast-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // runtime is built.
    std::ofstream(dir / "notifications.json")
        << R"({"next_id": 2, "pending": [{"id": 1, "due": 1000, "title": "Stuntway",
              "text": "The ramps are waiting", "delay_s": 60, "small_icon": "icon_0",
              "large_icon": "icon_1", "data": "OpenFromNotification"}]})";
    RuntimeOptions o;
    o.headless = false;
    o.dataDir = dir.string();
    o.seed = 7;
    runtime = std::make_unique<Runtime>(o);
    WindowLoopOptions wo;
    wo.vsync = false;
    std::string error;
    loop = WindowLoop::Open(*runtime, wo, &error);
    ASSERT_TRUE(loop) << error;
    ASSERT_TRUE(FramesUntil([] { return bool(sim::SimNotificationToast::Current()); }, 5));
    auto toast = sim::SimNotificationToast::Current();
    EXPECT_EQ(toast->Shown(), "Stuntway\nThe ramps are waiting");
    std::optional<Rect> box = RectOf("ToastBox");
    ASSERT_TRUE(box);
    // y grows upwards from the bottom: in a window 720 high, the box's lower edge must lie above
    // 432 and its upper edge below 645.
    EXPECT_GT(box->y, Screen::Height() * 0.6f) << "at the top";
    EXPECT_LT(box->y + box->height, Screen::Height() - 75.0f) << "below a banner strip";
    FramesUntil([] { return false; }, 0.5);
    CaptureFrame<MeanShot>("toast.png");
    // An empty text marks the toast as gone; the two extra seconds allow for slow frames.
    EXPECT_TRUE(FramesUntil([&] { return toast->Shown().empty(); },
                            sim::SimNotificationToast::kShowSeconds + 2));
    // The loop was opened on the runtime, so it goes first, and the data directory goes last.
    loop.reset();
    runtime.reset();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace stuntway::testing
