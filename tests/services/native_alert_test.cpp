// The native alert through the Android bridge, the store-page shortcut, the keeper and the
// service test panel.
#include "services_fixture.h"

#include "backends/sim/alert_panel.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/overlay.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "services/native_alert.h"
#include "services/service_test_panel.h"

namespace stuntway::testing {
namespace {

// Checks the native alert from the bridge call up to the panel the player taps, along with the
// store shortcut, the object that survives scene loads and the service test panel. The first
// fixtures run without a window, where an alert is only recorded and logged. TestPanel adds the
// demo panel to the booted scene and follows its buttons through ads, coins and callbacks.
// AlertPanelTest runs with a window but records the overlay, so drawn boxes can be compared with
// the areas that take a press.
TEST_F(ServicesTest, EachAlertMakesAFreshPluginObject) {
    LumoNativeAlertAndroid::showAlertBox("first");
    auto first = LumoNativeAlertAndroid::lumoPopup.Ref();
    LumoNativeAlert::showAlertBox("second");
    auto second = LumoNativeAlertAndroid::lumoPopup.Ref();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->ClassName(), "com.lumo.ardel.lumonativepopup.LumoNativePopup");
    EXPECT_EQ(Sim().Bridge().PopupsCreated(), 2);
    EXPECT_EQ(Sim().Alerts(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Logged("native alert: second"), 1);
    EXPECT_FALSE(sim::SimAlertPanel::Current().Exists()) << "headless alerts are log lines";
}

TEST_F(ServicesTest, BridgeFailuresShowNothingAndLogOnce) {
    AndroidObject missing("com.example.Missing");
    EXPECT_TRUE(missing.IsNull());
    missing.Call("showAlertBox", {std::string("x")});   // a null object: nothing happens
    AndroidObject popup("com.lumo.ardel.lumonativepopup.LumoNativePopup");
    // The class exists but was given no context, so the call fails and no alert is recorded.
    popup.Call("showAlertBox", {std::string("no context")});
    EXPECT_TRUE(Sim().Alerts().empty());
    // The missing class is reported when the object is made; the later call on the null object
    // adds no second line.
    EXPECT_EQ(Logged("AndroidBridge: ClassNotFoundException: com.example.Missing"), 1);
}

TEST_F(ServicesTest, RateUsOpensTheStorePageOfThePackage) {
    LumoNativeRateUs::openNativeRateUs();
    ASSERT_EQ(rt->AppRecord().OpenedUrls().size(), 1u);
    EXPECT_EQ(rt->AppRecord().OpenedUrls()[0], "market://details?id=com.stuntway.game");
}

TEST_F(ServicesTest, KeeperSurvivesSceneLoadsWithItsChildren) {
    extraObjects = [] {
        // Only the parent carries the keeper component. The popup is its child and must survive
        // the load through the parent alone.
        SceneObject& keeper = CreateObject("Keeper");
        keeper.AddComponent<KarvoAllPluginsDonotDestroy>();
        keeper.AddChild("Popup").AddComponent<LumoNativePopup_Example>();
    };
    Boot();
    rt->GetEngine().LoadScene(kEmptyScene);
    Frames(1);
    // Stops here if the child was lost, since the next line dereferences the result.
    ASSERT_TRUE(rt->GetEngine().FindByName("Popup"));
    rt->GetEngine().FindByName("Popup")->GetComponent<LumoNativePopup_Example>()->showPopup();
    ASSERT_EQ(Sim().Alerts().size(), 1u);
    EXPECT_EQ(Sim().Alerts().back(), LumoNativePopup_Example::kTestMessage);
}

class TestPanel : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // Set after the base SetUp() and run during Boot(), so `panel` refers to nothing until a
        // test has booted.
        extraObjects = [this] {
            SceneObject& o = CreateObject("Panel");
            auto& p = o.AddComponent<TestAllPluginsDemo>();
            p.totalCoins = &o.AddChild("totalCoins").AddComponent<Text>();
            panel = &p;
        };
    }
    // A handle and not a pointer, so a test can ask with Exists() whether a scene load has removed
    // the panel.
    Handle<TestAllPluginsDemo> panel;
};

TEST_F(TestPanel, EarnedVideosAddAHundredEachAndSkippedOrMissingOnesNothing) {
    // Written before Boot() as the starting balance: 40 + 100 = 140 after one earned video.
    Settings::SetInt("totalcoins", 40);
    Boot();
    panel->showRewardedVideo();
    Frames(2);
    EXPECT_EQ(Settings::GetInt("totalcoins"), 140);
    EXPECT_EQ(panel->totalCoins->text, "Total Coins: 140");
    EXPECT_EQ(Logged("You got 100 coins reward"), 1);
    // Knobs also take effect after start-up, on the next video asked for.
    Knob("rewarded", "skip");
    panel->showRewardedVideo();   // the placement network's video, skipped
    Frames(2);
    Knob("rewarded", "none");
    panel->showRewardedVideo();
    Frames(2);
    EXPECT_EQ(Settings::GetInt("totalcoins"), 140);
    // Three videos were asked for and one alert came, from the last: a skipped video pays nothing
    // but is not reported as unavailable.
    ASSERT_EQ(Sim().Alerts().size(), 1u);
    EXPECT_EQ(Sim().Alerts().back(), "Reward Not Available");
}

// A store whose writes all fail, as a full disk would.
class UnwritableStore : public MemorySettingsStore {
public:
    // Drops the pending writes before reporting failure, so a later read returns the old value and
    // not the sum that was never saved.
    bool Commit() override {
        Rollback();
        return false;
    }
};

TEST_F(TestPanel, TheCounterStopsAtTheLargestIntAndASumNotSavedIsNotShown) {
    // Fifty below the limit, a reward of 100 would overflow. The sum is held at 2147483647, and
    // the second reward leaves it there and logs again.
    Settings::SetInt("totalcoins", 2147483647 - 50);
    Boot();
    panel->showRewardedVideo();
    Frames(2);
    EXPECT_EQ(Settings::GetInt("totalcoins"), 2147483647);
    EXPECT_EQ(panel->totalCoins->text, "Total Coins: 2147483647");
    panel->showRewardedVideo();
    Frames(2);
    EXPECT_EQ(Settings::GetInt("totalcoins"), 2147483647);
    EXPECT_EQ(Logged("totalcoins is at its largest value and stays there"), 2);

    UnwritableStore full;
    // Gives the failing store a balance of its own. A panel that ignored the failed commit would
    // show 40 + 100 = 140.
    full.MemorySettingsStore::WriteInt("totalcoins", 40);
    Settings::Use(&full);
    panel->showRewardedVideo();
    Frames(2);
    // The store is a local object, so it has to be taken out of Settings before the test ends. No
    // ASSERT stands in between that could skip this line.
    Settings::Use(nullptr);
    // The reward line is logged for all three videos, including the one whose coins could not be
    // saved.
    EXPECT_EQ(Logged("You got 100 coins reward"), 3);
    EXPECT_EQ(panel->totalCoins->text, "Total Coins: 2147483647");   // not "140"
    EXPECT_EQ(Logged("totalcoins could not be saved; the 100 coins are not counted"), 1);
}

TEST_F(TestPanel, InterstitialCallbackLogsOnlyAtTheEntryPointsAndEventsUseTheButtonName) {
    Boot();
    panel->showInterstitialCallback();
    panel->showInterstitialCallback();   // the same callback again
    Frames(2);
    EXPECT_EQ(Ops("unit.interstitial.show"), 0);
    EXPECT_EQ(Logged("Ad-Show"), 0);
    Ads().OnInterstitialShownEvent("id");
    Ads().OnInterstitialDismissedEvent("id");
    // The callback was handed over twice but runs once per event.
    EXPECT_EQ(Logged("Ad-Show"), 1);
    EXPECT_EQ(Logged("Ad-Hide"), 1);
    // The event sent is the name of the button object itself, spaces included.
    SceneObject& button = CreateObject("level-3 button");
    panel->EventsBtnClick(&button);
    EXPECT_EQ(Sim().EventNames().back(), "level-3 button");
    panel->InAppReview();
    Frames(2);
    EXPECT_EQ(Sim().ReviewSim().PromptsShown(), 1);
}

// The manager outlives the panel that gave it the callback. When the event arrives it has to
// notice that the owner is gone, drop the callback with a log line and still pause and resume the
// audio.
TEST_F(TestPanel, InterstitialCallbackOfAnUnloadedPanelIsDroppedAtTheEntryPoints) {
    Boot();
    panel->showInterstitialCallback();
    rt->GetEngine().LoadScene(kEmptyScene);
    Frames(1);
    ASSERT_FALSE(panel.Exists());
    Ads().OnInterstitialShownEvent("id");
    EXPECT_EQ(Logged("Ad-Show"), 0);
    EXPECT_EQ(Logged("OnInterstitialShownEvent: callback of TestAllPluginsDemo dropped, its owner "
                     "no longer exists"),
              1);
    EXPECT_TRUE(Audio::Paused());   // the manager's own step still happens
    Ads().OnInterstitialDismissedEvent("id");
    EXPECT_FALSE(Audio::Paused());
}

TEST_F(TestPanel, BannerButtonsReachBothNetworks) {
    Boot();
    panel->showBanner();
    EXPECT_TRUE(Sim().Screen().BannerVisible(sim::BannerSlot::Unit));
    // The placement banner has to be requested before it can be shown; the unit banner was already
    // loaded at start-up.
    panel->RequestPlacementBanner();
    panel->showPlacementBanner();
    EXPECT_TRUE(Sim().Screen().BannerVisible(sim::BannerSlot::Placement));
    panel->hideBanner();
    EXPECT_FALSE(Sim().Screen().BannerVisible(sim::BannerSlot::Unit));
    EXPECT_FALSE(Sim().Screen().BannerVisible(sim::BannerSlot::Placement));
    panel->destroyBanner();
    panel->showBanner();
    EXPECT_FALSE(Sim().Screen().BannerVisible(sim::BannerSlot::Unit));
}

// Counts the clicks of a game button that lies under the alert.
class ClickCounter : public Component {
    SW_COMPONENT(ClickCounter)
public:
    static void Describe(Describer<ClickCounter>& d) {
        // Registers the method under the text name that the scene's button uses in AddListener.
        // The two strings must match.
        d.Handler("Clicked", &ClickCounter::Clicked);
    }
    void Clicked() { ++clicks; }
    int clicks = 0;
};

// The game in a window build (with the overlay recorded instead of drawn): a full-screen game
// button under wherever the alert appears.
class AlertPanelTest : public ::testing::Test {
protected:
    static constexpr int kScene = 42;
    void SetUp() override {
        RuntimeOptions o;
        // With a window an alert becomes a panel; in the headless tests it stays a log line.
        o.headless = false;
        o.memoryStore = true;
        o.boot = false;
        o.seed = 7;
        rt = std::make_unique<Runtime>(o);
        Screen::SetSize(1280, 720);
        Overlay::Use(&overlay);
        // The builder runs on every load of the scene. Loading it again makes a new button and
        // points `counter` at the new ClickCounter.
        rt->GetEngine().RegisterScene("UnderTheAlert", kScene, [this](Engine&) {
            SceneObject& canvas = CreateObject("GameCanvas");
            canvas.AddComponent<Canvas>();
            canvas.AddComponent<UiRect>().Stretch();
            SceneObject& b = canvas.AddChild("GameButton");
            b.AddComponent<UiRect>().Stretch();
            b.AddComponent<Image>();
            counter = &b.AddComponent<ClickCounter>();
            b.AddComponent<Button>().AddListener(Handle<Component>(counter.TryGet()), "Clicked");
        });
        rt->GetEngine().LoadScene(kScene);
        Frames(1);
        // Removes the start-up lines so that the tests count only their own.
        Log::ClearCaptured();
    }
    void TearDown() override {
        Overlay::Use(nullptr);
        // Ends the runtime while the overlay still exists. Left to the member destructors, the
        // overlay would go first, because it is declared later.
        rt.reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Cleared before each frame, so the recorded items are those of the last frame alone.
            overlay.Clear();
            rt->Frame(1.0f / 60);
        }
    }
    // A tap at `p` (overlay pixels, top-left origin).
    void Tap(float x, float y) {
        // Input counts y from the bottom, the overlay from the top. On a 720-pixel screen a tap at
        // y = 100 is fed as 620.
        Vec2 p{x, static_cast<float>(Screen::Height()) - y};
        Input::FeedPointerButton(0, true, p);
        // Press and release fall in separate frames, so the game sees both.
        Frames(1);
        Input::FeedPointerButton(0, false, p);
        Frames(1);
    }
    // Looks an item up by its exact text. The pointer leads into the recorded list and must not be
    // used after the next Frames(), which clears it.
    const OverlayItem* Drawn(const std::string& text) const {
        for (const OverlayItem& item : overlay.Items())
            if (item.text == text) return &item;
        return nullptr;
    }
    void TapOk() {
        const OverlayItem* ok = Drawn("OK");
        ASSERT_TRUE(ok) << "no OK button drawn";
        Tap(ok->rect.x + ok->rect.width / 2, ok->rect.y + ok->rect.height / 2);
    }
    sim::SimServices& Sim() { return rt->Services(); }

    std::unique_ptr<Runtime> rt;
    RecordingOverlay overlay;
    Handle<ClickCounter> counter;
};

TEST_F(AlertPanelTest, InTheWindowTheAlertIsAPanelOverTheRunningGame) {
    LumoNativeAlertAndroid::showAlertBox("Reward Not Available");
    const std::uint64_t frames = Time::FrameCount();
    Frames(3);
    // Unlike a full-screen ad, the alert does not stop game frames.
    EXPECT_EQ(Time::FrameCount(), frames + 3) << "the game stood still under the alert";
    EXPECT_EQ(Log::CountCaptured("native alert could not be shown on this desktop"), 0);
    EXPECT_EQ(Log::CountCaptured("native alert: Reward Not Available"), 1);
    EXPECT_EQ(Sim().Alerts(), (std::vector<std::string>{"Reward Not Available"}));
    ASSERT_EQ(Sim().AlertsOpen(), 1);

    const OverlayItem* title = Drawn("Stuntway");
    const OverlayItem* message = Drawn("Reward Not Available");
    const OverlayItem* ok = Drawn("OK");
    ASSERT_TRUE(title && message && ok);
    EXPECT_EQ(ok->kind, OverlayItem::Kind::Box);
    EXPECT_LT(title->rect.y, message->rect.y);
    EXPECT_LT(message->rect.y, ok->rect.y);
    // What is drawn is what takes the press: the OK button's UI rectangle under the drawn box.
    std::optional<Rect> area;
    for (const UiElement& e : ResolveUi(1280, 720))
        if (e.object->Name() == "NativeAlertOK") area = e.rect;
    ASSERT_TRUE(area);
    EXPECT_NEAR(area->x, ok->rect.x, 0.5f);
    // The UI rectangle is measured from the bottom, so its top edge is y + height, and 720 minus
    // that gives the overlay's y.
    EXPECT_NEAR(720 - (area->y + area->height), ok->rect.y, 0.5f);
    EXPECT_NEAR(area->width, ok->rect.width, 0.5f);

    // A press beside the box reaches no game button, and the alert stays.
    Tap(100, 100);
    // The full-screen game button lies under this point, so the panel must have taken the press.
    EXPECT_EQ(counter->clicks, 0);
    EXPECT_EQ(Sim().AlertsOpen(), 1);

    // A full-screen ad that comes meanwhile keeps its close button within reach.
    sim::AdScreen::Cover ad;
    ad.title = "Unit network test ad";
    ad.duration = 5;
    // Without automatic closing the ad stays up until CloseByPlayer(), so the layout can be
    // examined in peace.
    ad.autoClose = false;
    ASSERT_TRUE(Sim().Screen().Raise(ad));
    Frames(1);
    std::vector<UiElement> ui = ResolveUi(1280, 720);
    std::optional<Rect> close;
    for (const UiElement& e : ui)
        if (e.object->Name() == "AdCloseButton") close = e.rect;
    ASSERT_TRUE(close);
    // Asks which button would take a press at the centre of the close button. If the alert lay
    // above the ad, this would find another one or none.
    Button* pressed = ButtonAt(ui, {close->x + close->width / 2, close->y + close->height / 2});
    ASSERT_TRUE(pressed);
    EXPECT_EQ(pressed->Object().Name(), "AdCloseButton");
    Sim().Screen().CloseByPlayer();
    Frames(1);
    EXPECT_EQ(Sim().AlertsOpen(), 1);

    // A second alert goes on top, and the panel outlives a scene load.
    LumoNativeAlertAndroid::showAlertBox("second");
    rt->GetEngine().LoadScene(kScene);
    Frames(1);
    // Only the newest alert is drawn, while the older one waits underneath.
    EXPECT_TRUE(Drawn("second"));
    EXPECT_FALSE(Drawn("Reward Not Available"));
    TapOk();
    // The count falls with the tap itself. The first alert is looked for only after one more
    // frame.
    EXPECT_EQ(Sim().AlertsOpen(), 1);
    Frames(1);
    EXPECT_TRUE(Drawn("Reward Not Available"));
    // The keyboard answers too; then nothing of the panel is drawn and presses reach the game.
    Input::FeedKey(Key::Escape, true);
    Frames(1);
    Input::FeedKey(Key::Escape, false);
    Frames(1);
    EXPECT_EQ(Sim().AlertsOpen(), 0);
    EXPECT_FALSE(Drawn("OK"));
    EXPECT_FALSE(Drawn("Stuntway"));
    // The same spot as before: with both alerts gone, the press now reaches the game button.
    Tap(100, 100);
    EXPECT_EQ(counter->clicks, 1);
}

}  // namespace
}  // namespace stuntway::testing
