/*
 * Builds widgets in layers: a widget is a child object with a rectangle, a panel adds an image to
 * it, and buttons and sliders add their behaviour to a panel. A canvas is the root that the others
 * are placed under. The text, button and slider helpers return the component rather than its
 * object, so callers can go on adjusting it.
 */
#include "scenes/ui_builder.h"

#include "art/names.h"

namespace stuntway::ui {

SceneObject& MakeCanvas(const std::string& name, int sortingOrder) {
    SceneObject& o = CreateObject(name);
    auto& canvas = o.AddComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    // Menus are laid out for 16:9; on tall phone screens they keep their width and gain height.
    canvas.expand = true;
    o.AddComponent<UiRect>().Stretch();
    return o;
}

SceneObject& MakeWidget(SceneObject& parent, const std::string& name, const Place& place) {
    SceneObject& o = parent.AddChild(name);
    auto& r = o.AddComponent<UiRect>();
    r.anchorMin = place.anchorMin;
    r.anchorMax = place.anchorMax;
    r.anchoredPosition = place.position;
    // The size is relative to the anchors: with equal anchors it is the plain size, while Fill(16)
    // gives -32, which is 16 units in from each edge.
    r.sizeDelta = place.size;
    r.pivot = place.pivot;
    return o;
}

SceneObject& MakePanel(SceneObject& parent, const std::string& name, const Place& place,
                       Color color, const std::string& sprite) {
    SceneObject& o = MakeWidget(parent, name, place);
    auto& img = o.AddComponent<Image>();
    img.color = color;
    img.sprite = sprite;
    return o;
}

Text& MakeText(SceneObject& parent, const std::string& name, const Place& place,
               const std::string& text, float fontSize, Color color, Text::Align align) {
    SceneObject& o = MakeWidget(parent, name, place);
    auto& t = o.AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = align;
    return t;
}

Button& MakeButton(SceneObject& parent, const std::string& name, const Place& place,
                   const std::string& label, Color color, const std::string& sprite,
                   float fontSize) {
    SceneObject& o = MakePanel(parent, name, place, color, sprite);
    auto& b = o.AddComponent<Button>();
    b.clickSound = clips::kButtonClick;
    // An empty label creates no "Label" child, so code that looks for one must expect it to be
    // absent.
    if (!label.empty()) {
        // The margin of 4 leaves a 202 x 72 text area on a 210 x 80 button.
        auto& t = MakeText(o, "Label", Place::Fill(4), label, fontSize);
        t.bold = true;
    }
    return b;
}

Slider& MakeSlider(SceneObject& parent, const std::string& name, const Place& place, float min,
                   float max, Color fill) {
    SceneObject& o = MakePanel(parent, name, place, Color{0.15f, 0.15f, 0.18f, 1}, "bar");
    auto& s = o.AddComponent<Slider>();
    s.minValue = min;
    s.maxValue = max;
    s.fillColor = fill;
    // Set after both limits, so the slider starts at the low end of its new range.
    s.SetValue(min);
    return s;
}

}  // namespace stuntway::ui
