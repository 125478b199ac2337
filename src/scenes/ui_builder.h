// Helpers that scene builders use to lay out screens: canvases, panels, texts, buttons, sliders
// and icons, positioned by anchors in the canvas' 1280 x 720 reference units.
#pragma once

#include <string>

#include "core/engine.h"
#include "platform/ui.h"

namespace stuntway::ui {

// Where a widget sits in its parent: anchors (fractions), offset and size in canvas units.
struct Place {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};

    static Place Fill(float margin = 0) {
        return {{0, 0}, {1, 1}, {0, 0}, {-2 * margin, -2 * margin}};
    }
    static Place At(Vec2 anchor, Vec2 position, Vec2 size) {
        return {anchor, anchor, position, size};
    }
    static Place Centre(Vec2 position, Vec2 size) { return At({0.5f, 0.5f}, position, size); }
};

SceneObject& MakeCanvas(const std::string& name, int sortingOrder);
SceneObject& MakeWidget(SceneObject& parent, const std::string& name, const Place& place);
// A panel is a widget with an image (a generated picture or a plain colour).
SceneObject& MakePanel(SceneObject& parent, const std::string& name, const Place& place,
                       Color color, const std::string& sprite = "");
Text& MakeText(SceneObject& parent, const std::string& name, const Place& place,
               const std::string& text, float fontSize, Color color = Color::White(),
               Text::Align align = Text::Align::Center);
// A button with an image and a centred label child named "Label".
Button& MakeButton(SceneObject& parent, const std::string& name, const Place& place,
                   const std::string& label, Color color, const std::string& sprite = "button",
                   float fontSize = 30);
Slider& MakeSlider(SceneObject& parent, const std::string& name, const Place& place, float min,
                   float max, Color fill);

// Binds a described handler of `target` to the button's click.
template <class T>
void OnClick(Button& button, T& target, const std::string& handler, ValueList args = {}) {
    button.AddListener(Handle<Component>(&target), handler, std::move(args));
}

namespace palette {
inline constexpr Color kOrange{0.98f, 0.55f, 0.12f, 1};
inline constexpr Color kYellow{1.0f, 0.82f, 0.18f, 1};
inline constexpr Color kBlue{0.16f, 0.47f, 0.92f, 1};
inline constexpr Color kGreen{0.22f, 0.72f, 0.33f, 1};
inline constexpr Color kRed{0.86f, 0.22f, 0.2f, 1};
inline constexpr Color kPurple{0.55f, 0.3f, 0.85f, 1};
inline constexpr Color kDark{0.07f, 0.08f, 0.12f, 0.92f};
inline constexpr Color kDim{0, 0, 0, 0.6f};
inline constexpr Color kPanel{0.12f, 0.14f, 0.2f, 0.95f};
}  // namespace palette

}  // namespace stuntway::ui
