/*
 * Builds the prompt on the first Show and afterwards just shows the same panel again. The helpers
 * nest: PanelButton makes a Widget with an image and puts a Label on it. Presses arrive by handler
 * name at Rate, with the star's number as the argument, or at NotNow; both log the answer and
 * deactivate the panel, which stays in sCurrent for the next Show.
 */
#include "backends/sim/review_panel.h"

#include <string>

#include "core/engine.h"
#include "core/log.h"
#include "platform/app_services.h"
#include "platform/ui.h"

namespace stuntway::sim {
namespace {

// Over the game and its alerts, under a full-screen ad.
constexpr int kReviewSortingOrder = 31950;

// Anchors sit at the parent's centre, so positions are offsets from there and nested widgets move
// with their box.
SceneObject& Widget(SceneObject& parent, const std::string& name, Vec2 position, Vec2 size) {
    SceneObject& o = parent.AddChild(name);
    auto& r = o.AddComponent<UiRect>();
    r.anchorMin = r.anchorMax = {0.5f, 0.5f};
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return o;
}

Text& Label(SceneObject& parent, const std::string& name, Vec2 position, Vec2 size,
            const std::string& text, float fontSize, Color color = Color::White()) {
    auto& t = Widget(parent, name, position, size).AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

Button& PanelButton(SceneObject& parent, const std::string& name, Vec2 position, Vec2 size,
                    Color color, const std::string& label, float fontSize, Color labelColor) {
    SceneObject& o = Widget(parent, name, position, size);
    auto& img = o.AddComponent<Image>();
    img.sprite = "rounded";
    img.color = color;
    Label(o, "Label", {0, 0}, size, label, fontSize, labelColor).bold = true;
    return o.AddComponent<Button>();
}

}  // namespace

void SimReviewPanel::Describe(Describer<SimReviewPanel>& d) {
    // These names must match the strings given to AddListener in Show, through which the buttons
    // find their methods.
    d.Handler("Rate", &SimReviewPanel::Rate).Handler("NotNow", &SimReviewPanel::NotNow);
}

bool SimReviewPanel::Show() {
    if (!Engine::Exists()) return false;
    SimReviewPanel* panel = sCurrent.TryGet();
    if (!panel) {
        SceneObject& root = CreateObject("ReviewPrompt");
        auto& canvas = root.AddComponent<Canvas>();
        canvas.sortingOrder = kReviewSortingOrder;
        canvas.expand = true;
        root.AddComponent<UiRect>().Stretch();
        // A dim veil that also keeps presses off the game's buttons while the prompt is up.
        root.AddComponent<Image>().color = Color{0, 0, 0, 0.55f};
        panel = &root.AddComponent<SimReviewPanel>();
        root.DontDestroyOnLoad();
        SceneObject& box = Widget(root, "ReviewBox", {0, 0}, {760, 400});
        auto& boxImg = box.AddComponent<Image>();
        boxImg.sprite = "rounded";
        boxImg.color = Color{0.97f, 0.97f, 0.99f, 1};
        const Color ink{0.12f, 0.12f, 0.18f, 1};
        Label(box, "ReviewTitle", {0, 135}, {700, 60}, "Enjoying " + App::ProductName() + "?", 40,
              ink)
            .bold = true;
        Label(box, "ReviewMessage", {0, 75}, {700, 44},
              "Tap a star to rate it. Your review helps other players.", 26, ink);
        Handle<Component> self(panel);
        for (int i = 1; i <= 5; ++i) {
            // Stars stand 120 units apart around the centre: i = 1 gives x = -240, 3 gives 0 and 5
            // gives 240. At 100 wide they leave gaps of 20 and stay inside the 760-unit box.
            Button& star = PanelButton(box, "ReviewStar" + std::to_string(i),
                                       {static_cast<float>((i - 3) * 120), -20}, {100, 100},
                                       Color{0.2f, 0.22f, 0.32f, 1}, "\u2605", 64,
                                       Color{1.0f, 0.8f, 0.15f, 1});
            star.AddListener(self, "Rate", {Value(i)});
        }
        PanelButton(box, "ReviewNotNow", {0, -135}, {260, 70}, Color{0.82f, 0.83f, 0.88f, 1},
                    "NOT NOW", 28, ink)
            .AddListener(self, "NotNow");
        sCurrent = panel;
    }
    // Runs for a new panel and for one hidden by an earlier answer alike.
    panel->Object().SetActive(true);
    return true;
}

void SimReviewPanel::Rate(int stars) {
    // Zero, six or any other value outside 1 to 5 takes the NotNow path, so it is logged as "not
    // now" and never as a rating.
    if (stars < 1 || stars > 5) return NotNow();
    Log::Info("review prompt answered: " + std::to_string(stars) + (stars == 1 ? " star" : " stars"));
    Object().SetActive(false);
}

void SimReviewPanel::NotNow() {
    Log::Info("review prompt answered: not now");
    Object().SetActive(false);
}

}  // namespace stuntway::sim
