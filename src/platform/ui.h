// UI widgets: state and behaviour of the screen-space interface, the same headless and windowed.
// The renderer draws them; automation presses buttons and reads texts through their fields.
//
// Layout follows anchors: a UiRect sits in its parent's rectangle between anchorMin and
// anchorMax (fractions, (0,0) bottom-left), offset by anchoredPosition and widened by sizeDelta,
// in canvas units. A Canvas scales its reference resolution to the screen.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/describe.h"
#include "core/math.h"
#include "core/value.h"

namespace stuntway {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;   // bottom-left corner and size
    bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
};

class UiRect : public Component {
    SW_COMPONENT(UiRect)
public:
    static void Describe(Describer<UiRect>& d);
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;           // canvas units, from the anchor point to the pivot
    Vec2 sizeDelta{100, 100};        // canvas units, added to the anchored span

    // Fills the parent between the anchors with an inset of `margin` on every side.
    void Stretch(float margin = 0);
    // The rectangle inside `parent` (canvas units).
    Rect Resolve(const Rect& parent) const;
};

class Canvas : public Component {
    SW_COMPONENT(Canvas)
public:
    static void Describe(Describer<Canvas>& d);
    int sortingOrder = 0;            // higher draws on top
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f; // 0 scales by width, 1 by height
    // Keeps the whole reference resolution on screen at any aspect (the smaller of the two axis
    // scales wins, so a tall phone screen gets extra height); matchWidthOrHeight is then unused.
    bool expand = false;
    // Pixels per canvas unit for a screen of `width` x `height` pixels.
    float ScaleFor(float width, float height) const;
};

class Image : public Component {
    SW_COMPONENT(Image)
public:
    static void Describe(Describer<Image>& d);
    enum class FillMethod { Horizontal, Vertical, Radial };
    std::string sprite;              // name of a generated picture ("" = plain colour)
    Color color = Color::White();
    float fillAmount = 1;            // 0..1 of the picture shown
    FillMethod fillMethod = FillMethod::Horizontal;
    bool raycastTarget = true;       // blocks pointer presses under it
    std::map<std::string, float> materialFloats;

    void SetFloat(const std::string& name, float v) { materialFloats[name] = v; }
    float GetFloat(const std::string& name) const;
};

class Text : public Component {
    SW_COMPONENT(Text)
public:
    static void Describe(Describer<Text>& d);
    enum class Align { Left, Center, Right };
    std::string text;
    float fontSize = 28;             // canvas units
    Color color = Color::White();
    Align alignment = Align::Center;
    bool bold = false;
};

class Button : public Component {
    SW_COMPONENT(Button)
public:
    static void Describe(Describer<Button>& d);
    bool interactable = true;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.55f, 0.55f, 0.55f, 0.5f};
    std::string clickSound;          // clip played on every click (audio_clips.h); "" silent

    // Binds a described handler of `target`, called with `args` on every click. A binding whose
    // target is gone is skipped with an error line.
    void AddListener(Handle<Component> target, std::string handler, ValueList args = {});
    void RemoveAllListeners() { mBindings.clear(); }
    // Fires the click when the button is interactable and active (its click sound first);
    // returns whether it fired.
    bool Click();
    // The tint the renderer multiplies into the button's image.
    Color CurrentTint() const { return interactable ? normalColor : disabledColor; }
    std::size_t ListenerCount() const { return mBindings.size(); }

private:
    struct Binding {
        Handle<Component> target;
        std::string handler;
        ValueList args;
    };
    std::vector<Binding> mBindings;
};

class Slider : public Component {
    SW_COMPONENT(Slider)
public:
    static void Describe(Describer<Slider>& d);
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Color fillColor{0.2f, 0.75f, 0.3f, 1};

    float Value() const { return value; }
    void SetValue(float v);          // clamped to [minValue, maxValue]
    float Normalized() const;        // 0..1 along the range

private:
    float value = 0;
};

// Boolean parameters that drive a panel's animation. When `slideParameter` is set, the object's
// UiRect glides between its closed and open positions as the parameter changes.
class Animator : public Component {
    SW_COMPONENT(Animator)
public:
    static void Describe(Describer<Animator>& d);
    void SetBool(const std::string& name, bool v) { mBools[name] = v; }
    bool GetBool(const std::string& name) const;

    std::string slideParameter;      // e.g. "Open"
    Vec2 closedPosition;             // anchoredPosition while the parameter is false
    Vec2 openPosition;               // ... and while it is true
    float slideSpeed = 2400;         // canvas units per second of real time

    void OnFrame() override;

private:
    std::map<std::string, bool> mBools;
};

}  // namespace stuntway
