#include "backends/sim/alert_panel.h"

#include "core/engine.h"
#include "platform/input.h"
#include "platform/ui_layout.h"

namespace stuntway::sim {
namespace {

// Under the ads' canvas: a full-screen ad covers the alert like any other screen and keeps its
// close button; the alert is there again once the ad has gone.
constexpr int kAlertSortingOrder = 31900;
// More than a player can read; older alerts give way to new ones.
constexpr std::size_t kMostAlerts = 8;

UiRect& Area(SceneObject& o, Vec2 anchor, Vec2 position, Vec2 size) {
    auto& r = o.AddComponent<UiRect>();
    r.anchorMin = r.anchorMax = anchor;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    // Invisible: the overlay draws; the image only takes the presses.
    auto& img = o.AddComponent<Image>();
    img.color = Color::Clear();
    return r;
}

// Canvas units (bottom-left origin) to overlay pixels (top-left origin).
OverlayRect ToOverlay(const Rect& units, float scale, float screenHeight) {
    return {units.x * scale, screenHeight - (units.y + units.height) * scale, units.width * scale,
            units.height * scale};
}

}  // namespace

void SimAlertPanel::Describe(Describer<SimAlertPanel>& d) { d.Handler("OK", &SimAlertPanel::OK); }

bool SimAlertPanel::Show(const std::string& title, const std::string& message) {
    if (!Engine::Exists()) return false;
    SimAlertPanel* panel = sCurrent.TryGet();
    if (!panel) {
        SceneObject& root = CreateObject("NativeAlert");
        auto& canvas = root.AddComponent<Canvas>();
        canvas.sortingOrder = kAlertSortingOrder;
        canvas.expand = true;
        root.AddComponent<UiRect>().Stretch();
        // Covers the screen, so a press beside the box reaches no game button either.
        root.AddComponent<Image>().color = Color::Clear();
        panel = &root.AddComponent<SimAlertPanel>();
        root.DontDestroyOnLoad();
        SceneObject& box = root.AddChild("NativeAlertBox");
        panel->mBox = &Area(box, {0.5f, 0.5f}, {0, 0}, {720, 320});
        SceneObject& ok = box.AddChild("NativeAlertOK");
        panel->mOkArea = &Area(ok, {0.5f, 0}, {0, 58}, {200, 70});
        auto& button = ok.AddComponent<Button>();
        button.AddListener(Handle<Component>(panel), "OK");
        panel->mOkButton = &button;
        panel->mCanvas = &canvas;
        sCurrent = panel;
    }
    if (panel->mAlerts.size() >= kMostAlerts) panel->mAlerts.erase(panel->mAlerts.begin());
    panel->mAlerts.push_back({title, message});
    panel->Object().SetActive(true);
    return true;
}

void SimAlertPanel::OK() {
    if (!mAlerts.empty()) mAlerts.pop_back();
    if (mAlerts.empty()) Object().SetActive(false);
}

void SimAlertPanel::OnFrame() {
    // The keyboard's answer to an alert box (Escape is also the phone's back key).
    if (Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::Escape)) OK();
}

SimAlertPanel::Layout SimAlertPanel::LayoutFor(float width, float height) const {
    Layout l;
    if (!mCanvas.Exists() || !mBox.Exists() || !mOkArea.Exists() || width <= 0 || height <= 0)
        return l;
    float scale = mCanvas.TryGet()->ScaleFor(width, height);
    Rect screen{0, 0, width / scale, height / scale};
    Rect box = mBox.TryGet()->Resolve(screen);
    Rect ok = mOkArea.TryGet()->Resolve(box);
    const float pad = 24;
    Rect title{box.x + pad, box.y + box.height - 80, box.width - 2 * pad, 60};
    Rect message{box.x + pad, ok.y + ok.height + 12, box.width - 2 * pad,
                 title.y - (ok.y + ok.height + 12)};
    l.box = ToOverlay(box, scale, height);
    l.title = ToOverlay(title, scale, height);
    l.message = ToOverlay(message, scale, height);
    l.ok = ToOverlay(ok, scale, height);
    return l;
}

void SimAlertPanel::OnOverlay() {
    if (mAlerts.empty()) return;
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    const Layout l = LayoutFor(w, h);
    const float px = mCanvas.Exists() ? mCanvas.TryGet()->ScaleFor(w, h) : 1;
    const Alert& top = mAlerts.back();
    const Color before = Overlay::GetColor();

    Overlay::SetColor({1, 1, 1, 0.6f});           // a light veil over the game
    Overlay::Box({0, 0, w, h}, "");
    Overlay::SetColor({1, 1, 1, 1.45f});          // the box itself opaque
    Overlay::Box(l.box, "");
    Overlay::SetColor(Color::White());
    OverlayStyle titleStyle;
    titleStyle.fontSize = 34 * px;
    titleStyle.alignment = OverlayAnchor::MiddleCenter;
    Overlay::Label(l.title, top.title, titleStyle);
    OverlayStyle messageStyle;
    messageStyle.fontSize = 26 * px;
    messageStyle.alignment = OverlayAnchor::MiddleCenter;
    Overlay::Label(l.message, top.message, messageStyle);

    bool held = UiPointerSystem::Pressed() == mOkButton.TryGet() && mOkButton.Exists();
    Overlay::SetColor(held ? Color{2.2f, 2.6f, 3.8f, 1.3f} : Color{3.0f, 3.6f, 5.2f, 1.3f});
    OverlayStyle okStyle;
    okStyle.fontSize = 28 * px;
    okStyle.alignment = OverlayAnchor::MiddleCenter;
    Overlay::Box(l.ok, "OK", okStyle);
    Overlay::SetColor(before);
}

}  // namespace stuntway::sim
