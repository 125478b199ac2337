// UI layout, hit-testing and pointer clicks, headless.
#include <gtest/gtest.h>

#include "app/headless_loop.h"
#include "app/runtime.h"
#include "platform/input.h"
#include "platform/ui_layout.h"

namespace stuntway {
namespace {

// The store is in memory and the seed fixed, so a run neither touches saved data nor varies.
// `boot` is false for tests that build their own canvases and true for those that need the real
// menu.
RuntimeOptions Options(bool boot) {
    RuntimeOptions o;
    o.memoryStore = true;
    o.seed = 7;
    o.boot = boot;
    return o;
}

TEST(CanvasScale, ExpandKeepsTheReferenceOnScreen) {
    struct Case {
        float w, h, scale;
    };
    // Expected scale is the smaller of w / 1280 and h / 720. For 2560 x 1080 that is min(2, 1.5) =
    // 1.5, for 720 x 1280 it is min(0.5625, 1.78) = 0.5625.
    const Case cases[] = {{1280, 720, 1}, {1920, 1080, 1.5f}, {720, 1280, 0.5625f},
                          {2560, 1080, 1.5f}, {640, 360, 0.5f}};
    Canvas c;
    c.expand = true;
    for (const Case& k : cases) {
        EXPECT_FLOAT_EQ(c.ScaleFor(k.w, k.h), k.scale) << k.w << "x" << k.h;
        // The whole reference rectangle fits.
        EXPECT_LE(1280 * c.ScaleFor(k.w, k.h), k.w + 0.01f);
        EXPECT_LE(720 * c.ScaleFor(k.w, k.h), k.h + 0.01f);
    }
}

// Nothing is booted, so the canvases a test makes are the ones it resolves; gtest builds a new
// fixture, and with it a new Runtime, for each test.
struct UiFixture : ::testing::Test {
    Runtime runtime{Options(false)};

    SceneObject& MakeCanvas(const char* name, int order) {
        SceneObject& o = CreateObject(name);
        auto& c = o.AddComponent<Canvas>();
        c.sortingOrder = order;
        c.expand = true;
        // Stretched over the whole canvas, so a child's centre anchor lands in the middle of the
        // screen.
        o.AddComponent<UiRect>().Stretch();
        return o;
    }
    // A button with its picture, centred in `parent`, in canvas units.
    Button& MakeButton(SceneObject& parent, const char* name, Vec2 pos, Vec2 size) {
        SceneObject& o = parent.AddChild(name);
        auto& r = o.AddComponent<UiRect>();
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        // The picture is what a press hits: with its raycastTarget off, the button no longer
        // receives presses.
        o.AddComponent<Image>();
        return o.AddComponent<Button>();
    }
};

TEST_F(UiFixture, RectanglesFollowAnchorsAndCanvasScale) {
    SceneObject& canvas = MakeCanvas("C", 0);
    Button& b = MakeButton(canvas, "B", {100, -50}, {200, 80});
    auto els = ResolveUi(1920, 1080);
    // The canvas has a rectangle but no picture, so the button alone is listed; the assert also
    // guards the els[0] reads below.
    ASSERT_EQ(els.size(), 1u);
    // Centre anchor at (960, 540) px; offset and size scaled by 1.5.
    EXPECT_FLOAT_EQ(els[0].rect.x, 960 + 150 - 150);
    // Half the scaled size is taken off to get from the centre to the low corner: 540 - 50 * 1.5 -
    // 80 * 1.5 / 2 = 405.
    EXPECT_FLOAT_EQ(els[0].rect.y, 540 - 75 - 60);
    EXPECT_FLOAT_EQ(els[0].rect.width, 300);
    EXPECT_FLOAT_EQ(els[0].rect.height, 120);
    EXPECT_EQ(els[0].button, &b);
}

TEST_F(UiFixture, TopmostRaycastTargetTakesThePress) {
    SceneObject& low = MakeCanvas("Low", 0);
    SceneObject& high = MakeCanvas("High", 5);
    // Created first but sorted above: canvas order wins over creation order.
    Button& top = MakeButton(high, "Top", {0, 0}, {200, 200});
    Button& bottom = MakeButton(low, "Bottom", {0, 0}, {400, 400});
    // At scale 1 Top spans x 540 to 740 and Bottom 440 to 840, so the centre lies in both and x =
    // 790 in Bottom alone.
    Vec2 centre{640, 360}, edge{640 + 150, 360};
    auto els = ResolveUi(1280, 720);
    EXPECT_EQ(ButtonAt(els, centre), &top);
    EXPECT_EQ(ButtonAt(els, edge), &bottom);
    EXPECT_EQ(ButtonAt(els, {10, 10}), nullptr);

    // A picture that is no raycast target lets the press through ...
    top.Object().GetComponent<Image>()->raycastTarget = false;
    // The layout is resolved afresh after each change, since `els` was taken before it.
    EXPECT_EQ(ButtonAt(ResolveUi(1280, 720), centre), &bottom);
    // ... a disabled button blocks it ...
    top.Object().GetComponent<Image>()->raycastTarget = true;
    top.interactable = false;
    EXPECT_EQ(ButtonAt(ResolveUi(1280, 720), centre), nullptr);
    // ... and an inactive one is not there at all.
    top.Object().SetActive(false);
    // Top is still not interactable here, so it is its absence from the layout that lets Bottom
    // answer.
    EXPECT_EQ(ButtonAt(ResolveUi(1280, 720), centre), &bottom);
}

TEST_F(UiFixture, ALabelOverAButtonPassesThePressToIt) {
    SceneObject& canvas = MakeCanvas("C", 0);
    Button& b = MakeButton(canvas, "B", {0, 0}, {300, 100});
    // The icon covers the button and is hit first, so ButtonAt has to go from the hit child up to
    // the button that holds it.
    SceneObject& icon = b.Object().AddChild("Icon");
    icon.AddComponent<UiRect>().Stretch();
    icon.AddComponent<Image>();     // a raycast target on the button's child
    EXPECT_EQ(ButtonAt(ResolveUi(1280, 720), {640, 360}), &b);
}

// The real main menu: run the boot, press PLAY with the pointer, the mode selection opens.
struct MenuFixture : ::testing::Test {
    Runtime runtime{Options(true)};

    void BootToMenu() {
        // At most 600 frames are run, so a boot that never reaches "User" ends in the failed
        // assert below instead of hanging.
        for (int i = 0; i < 600 && runtime.GetEngine().ActiveSceneName() != "User"; ++i)
            runtime.Frame(kHeadlessFrameSeconds);
        ASSERT_EQ(runtime.GetEngine().ActiveSceneName(), "User");
        RunHeadlessFrames(runtime, 5);
    }
    // Looks among the drawn elements at the current screen size, so the rectangle can be used
    // directly for pointer positions. A name that is not drawn fails the test and yields an empty
    // rectangle.
    Rect RectOf(const char* name) {
        for (const UiElement& e : ResolveUi(static_cast<float>(Screen::Width()),
                                            static_cast<float>(Screen::Height())))
            if (e.object->Name() == name) return e.rect;
        ADD_FAILURE() << name << " is not drawn";
        return {};
    }
    // A missing object counts as hidden, and so does one whose parent is inactive.
    bool Visible(const char* name) {
        SceneObject* o = runtime.GetEngine().FindByName(name, true);
        return o && o->ActiveInHierarchy();
    }
};

TEST_F(MenuFixture, PointerClickOnPlayOpensTheModeSelection) {
    BootToMenu();
    Rect play = RectOf("PlayButton");
    Vec2 at{play.x + play.width / 2, play.y + play.height / 2};
    EXPECT_FALSE(Visible("modeSelection"));
    // Fed input takes effect in the next frame, so press and release each get a frame of their own
    // and the state between them can be checked.
    Input::FeedPointerButton(0, true, at);
    runtime.Frame(kHeadlessFrameSeconds);
    EXPECT_EQ(UiPointerSystem::Pressed().TryGet(),
              runtime.GetEngine().FindByName("PlayButton")->GetComponent<Button>());
    EXPECT_FALSE(Visible("modeSelection")) << "a click fires on release";
    Input::FeedPointerButton(0, false, at);
    runtime.Frame(kHeadlessFrameSeconds);
    EXPECT_TRUE(Visible("modeSelection"));
}

TEST_F(MenuFixture, ReleasingAwayFromTheButtonCancelsTheClick) {
    BootToMenu();
    Rect play = RectOf("PlayButton");
    // The press lands just inside the button's corner, the release near the screen's corner. The
    // press alone must not count as a click.
    Input::FeedPointerButton(0, true, {play.x + 5, play.y + 5});
    runtime.Frame(kHeadlessFrameSeconds);
    Input::FeedPointerButton(0, false, {5, 5});
    runtime.Frame(kHeadlessFrameSeconds);
    EXPECT_FALSE(Visible("modeSelection"));
}

TEST_F(MenuFixture, TapOnATouchScreenClicksToo) {
    BootToMenu();
    Rect play = RectOf("PlayButton");
    Vec2 at{play.x + play.width / 2, play.y + play.height / 2};
    // Down and up between two frames: a quick tap still clicks.
    Input::FeedTouch(3, TouchPhase::Began, at);
    Input::FeedTouch(3, TouchPhase::Ended, at);
    // This single frame has to handle both the press and the release; if it kept just the last
    // touch state, the tap would be lost.
    runtime.Frame(kHeadlessFrameSeconds);
    EXPECT_TRUE(Visible("modeSelection"));
}

}  // namespace
}  // namespace stuntway
