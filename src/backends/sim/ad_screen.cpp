/*
 * Keeps the state of two banner strips and one full-screen cover, and mirrors it into widgets that
 * are built on first need. SetBanner, Raise and Advance change the state and then let Refresh copy
 * it to the widgets; without an engine there are no widgets, yet a cover still runs its course.
 * Advance and the close button both end a cover through Close. The cover's callbacks may end it
 * while they run, so mCover is tested again after each of them.
 */
#include "backends/sim/ad_screen.h"

#include <cmath>

#include "core/engine.h"
#include "core/log.h"
#include "platform/screen_cover.h"
#include "platform/ui.h"

namespace stuntway::sim {
namespace {

AdScreen* gCurrent = nullptr;

// Above every game canvas.
constexpr int kAdSortingOrder = 32000;

SceneObject& Widget(SceneObject& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                    Vec2 position, Vec2 size) {
    SceneObject& o = parent.AddChild(name);
    auto& r = o.AddComponent<UiRect>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return o;
}

Text& Label(SceneObject& parent, const std::string& name, Vec2 position, Vec2 size,
            const std::string& text, float fontSize) {
    SceneObject& o = Widget(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto& t = o.AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    return t;
}

}  // namespace

void SimAdPanel::Describe(Describer<SimAdPanel>& d) { d.Handler("Close", &SimAdPanel::Close); }

void SimAdPanel::Close() {
    // The canvas can outlive the screen it served, so the screen is looked up at the press; with
    // none there the press does nothing.
    if (AdScreen* screen = AdScreen::Current()) screen->CloseByPlayer();
}

AdScreen::AdScreen() { gCurrent = this; }

AdScreen::~AdScreen() {
    // If a newer screen has registered itself meanwhile, it stays the current one.
    if (gCurrent == this) gCurrent = nullptr;
}

AdScreen* AdScreen::Current() { return gCurrent; }

Vec2 AdScreen::AnchorOf(AdPosition position) {
    switch (position) {
        case AdPosition::Top: return {0.5f, 1};
        case AdPosition::Bottom: return {0.5f, 0};
        case AdPosition::TopLeft: return {0, 1};
        case AdPosition::TopRight: return {1, 1};
        case AdPosition::BottomLeft: return {0, 0};
        case AdPosition::BottomRight: return {1, 0};
        case AdPosition::Center: return {0.5f, 0.5f};
    }
    // Reached for a value outside the enum: bottom centre.
    return {0.5f, 0};
}

void AdScreen::EnsureWidgets() {
    // Tested at every Raise and every shown banner, so a canvas that is gone, or that could not be
    // made before the engine ran, is made then.
    if (mCanvas.Exists() || !Engine::Exists()) return;
    SceneObject& canvas = CreateObject("AdCanvas");
    auto& adCanvas = canvas.AddComponent<Canvas>();
    adCanvas.sortingOrder = kAdSortingOrder;
    // Scaled like the game's menus, so that a banner covers the same part of them on a phone
    // as on a wide screen, and the full-screen ad's texts fit a narrow screen.
    adCanvas.expand = true;
    canvas.AddComponent<UiRect>().Stretch();
    auto& panel = canvas.AddComponent<SimAdPanel>();
    canvas.DontDestroyOnLoad();
    mCanvas = &canvas;

    for (int i = 0; i < 2; ++i) {
        SceneObject& strip = Widget(canvas, i == 0 ? "UnitBanner" : "PlacementBanner", {0.5f, 0},
                                    {0.5f, 0}, {0, 0}, {480, 75});
        auto& img = strip.AddComponent<Image>();
        img.color = i == 0 ? Color{0.95f, 0.95f, 0.98f, 1} : Color{0.2f, 0.2f, 0.24f, 1};
        img.sprite = "ad_banner";
        Text& t = Label(strip, "BannerText", {0, 0}, {470, 70}, "", 24);
        t.color = i == 0 ? Color{0.1f, 0.1f, 0.15f, 1} : Color::White();
        mBanner[i] = &strip;
        mBannerText[i] = &t;
        strip.SetActive(false);
    }

    SceneObject& cover = Widget(canvas, "AdCover", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& bg = cover.AddComponent<Image>();
    bg.color = Color{0.04f, 0.04f, 0.06f, 0.97f};
    bg.sprite = "ad_cover";
    mTitle = &Label(cover, "AdTitle", {0, 120}, {1100, 90}, "", 54);
    mTitle->bold = true;
    Label(cover, "AdBody", {0, 20}, {1100, 60}, "This is a simulated advertisement", 30);
    mCountdown = &Label(cover, "AdCountdown", {0, -80}, {900, 70}, "", 40);
    SceneObject& close = Widget(cover, "AdCloseButton", {1, 1}, {1, 1}, {-90, -70}, {140, 80});
    auto& closeImg = close.AddComponent<Image>();
    closeImg.color = Color{0.85f, 0.85f, 0.88f, 1};
    closeImg.sprite = "ad_close";
    // The name must match the handler registered in SimAdPanel::Describe.
    close.AddComponent<Button>().AddListener(Handle<Component>(&panel), "Close");
    mCloseLabel = &Label(close, "Label", {0, 0}, {130, 70}, "X", 30);
    mCloseLabel->color = Color{0.1f, 0.1f, 0.15f, 1};
    mCoverPanel = &cover;
    cover.SetActive(false);
}

void AdScreen::SetBanner(BannerSlot slot, bool visible, Vec2 anchor, const std::string& label) {
    int i = static_cast<int>(slot);
    mBannerVisible[i] = visible;
    mBannerAnchor[i] = anchor;
    mBannerLabel[i] = label;
    // Hiding needs no widgets. The state is stored either way, so widgets built later start out
    // right.
    if (visible) EnsureWidgets();
    Refresh();
}

bool AdScreen::Raise(Cover cover) {
    if (mCover) return false;
    mCover = std::move(cover);
    // Opening is left to Advance, so onOpen does not run inside Raise, before the caller has its
    // answer.
    mOpened = false;
    mRewardPaid = false;
    mRemaining = mCover->duration;
    ++mCoversShown;
    EnsureWidgets();
    Refresh();
    return true;
}

void AdScreen::Advance(float realSeconds) {
    if (!mCover) return;
    // The call that opens the cover does not count its own time: with a duration of 5 and steps of
    // 1 s, the first call opens and the sixth reaches zero. A duration of 0 is up within the
    // opening call.
    if (!mOpened) {
        mOpened = true;
        ScreenCover::CoverRaised();
        // Calls a copy, because the callback may end the cover and so destroy the function stored
        // in it.
        if (auto open = mCover->onOpen) open();
        if (!mCover) return;
        if (mCover->outcome == AdOutcome::Skip) {
            // The scripted player closes the ad as soon as it appears.
            Close(false);
            return;
        }
    } else {
        mRemaining -= realSeconds;
    }
    // The margin absorbs the rounding left by many small subtractions. mRewardPaid is set for
    // interstitials too, where it just means that the time is up, and it is set before the
    // callback so that the reward is paid once.
    if (mRemaining <= 1e-9 && !mRewardPaid) {
        mRewardPaid = true;
        if (mCover->rewarded)
            if (auto pay = mCover->onReward) pay();
        if (!mCover) return;
        // Without auto close the cover stays up, its countdown over, until CloseByPlayer.
        if (mCover->autoClose) {
            Close(true);
            return;
        }
    }
    Refresh();
}

void AdScreen::CloseByPlayer() {
    if (!mCover) return;
    if (!mOpened) {
        // Closed in the frame it was raised: it still opened, for the notices' sake.
        mOpened = true;
        ScreenCover::CoverRaised();
        if (auto open = mCover->onOpen) open();
        if (!mCover) return;
    }
    // An interstitial counts as completed whenever it is closed, a rewarded video once its reward
    // was paid.
    Close(mRewardPaid || !mCover->rewarded);
}

void AdScreen::Close(bool completed) {
    // The cover is taken out before onClose runs, so Up() is already false there and the callback
    // may raise the next ad. That one opens in a later Advance, which keeps its CoverRaised after
    // this CoverLowered.
    Cover ended = std::move(*mCover);
    mCover.reset();
    Refresh();
    if (ended.onClose) ended.onClose(completed);
    ScreenCover::CoverLowered();
}

void AdScreen::Refresh() {
    if (!mCanvas.Exists()) return;
    for (int i = 0; i < 2; ++i) {
        if (!mBanner[i].Exists()) continue;
        SceneObject& strip = *mBanner[i];
        auto* rect = strip.GetComponent<UiRect>();
        // With the pivot equal to the anchor, the strip lies inside the screen edge it is anchored
        // to.
        rect->anchorMin = rect->anchorMax = rect->pivot = mBannerAnchor[i];
        // The shift for a shared anchor is 80 units for a strip 75 high, leaving a gap of 5; it
        // goes downwards from a top anchor and upwards from the others.
        rect->anchoredPosition = {0, 0};
        // Both strips at one spot would hide each other: the placement strip sits above.
        if (i == 1 && mBannerVisible[0] && mBannerAnchor[0] == mBannerAnchor[1])
            rect->anchoredPosition = {0, mBannerAnchor[i].y > 0.5f ? -80.0f : 80.0f};
        if (mBannerText[i].Exists()) mBannerText[i]->text = mBannerLabel[i];
        strip.SetActive(mBannerVisible[i]);
    }
    if (!mCoverPanel.Exists()) return;
    mCoverPanel->SetActive(mCover.has_value());
    if (!mCover) return;
    mTitle->text = mCover->title;
    // Rounded up, so 4.2 s left reads 5 and 0 appears once the time is really over.
    int left = static_cast<int>(std::ceil(std::max(0.0, mRemaining)));
    if (mCover->rewarded)
        mCountdown->text = mRewardPaid ? "Reward earned" : "Reward in " + std::to_string(left) + " s";
    else
        mCountdown->text = left > 0 ? "Ad ends in " + std::to_string(left) + " s" : "";
    mCloseLabel->text = mCover->rewarded && !mRewardPaid ? "SKIP" : "CLOSE";
}

}  // namespace stuntway::sim
