/*
 * Holds the arithmetic and click handling behind the widgets. Sizes start in canvas units: UiRect
 * places a rectangle inside its parent's, and Canvas gives the factor from those units to pixels.
 * Button looks its handlers up by name through the target's described fields at each click, while
 * Animator moves the UiRect on its own object a step per frame.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "platform/audio.h"

namespace stuntway {

// ---- UiRect ---------------------------------------------------------------------------------

void UiRect::Describe(Describer<UiRect>&) {}

// With the default centred pivot, a margin of 10 in a parent 1280 wide gives a width of 1260
// starting at x 10.
void UiRect::Stretch(float margin) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {-2 * margin, -2 * margin};
}

Rect UiRect::Resolve(const Rect& parent) const {
    float minX = parent.x + parent.width * anchorMin.x;
    float maxX = parent.x + parent.width * anchorMax.x;
    float minY = parent.y + parent.height * anchorMin.y;
    float maxY = parent.y + parent.height * anchorMax.y;
    // When both anchors coincide the span is zero and sizeDelta is the whole size: the default
    // rectangle in a 1280 by 720 parent is 100 by 100 at (590, 310).
    float w = (maxX - minX) + sizeDelta.x;
    float h = (maxY - minY) + sizeDelta.y;
    // The pivot sits at the anchor span's reference point plus the anchored position.
    float px = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
    float py = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

// ---- Canvas ---------------------------------------------------------------------------------

void Canvas::Describe(Describer<Canvas>& d) { d.Field("sortingOrder", &Canvas::sortingOrder); }

float Canvas::ScaleFor(float width, float height) const {
    // A window without area would give log2 of zero or less below, so it gets a neutral scale.
    if (width <= 0 || height <= 0) return 1;
    if (expand) return std::min(width / referenceResolution.x, height / referenceResolution.y);
    // Blend the two axis scales in log space, so that wide and tall screens both fit.
    float lw = std::log2(width / referenceResolution.x);
    float lh = std::log2(height / referenceResolution.y);
    // Opposite stretches cancel this way: axis scales of 2 and 0.5 have logs 1 and -1, which blend
    // at 0.5 to 0 and a scale of 1, where a plain average would give 1.25.
    return std::exp2(Lerp(lw, lh, matchWidthOrHeight));
}

// ---- Image and Text -------------------------------------------------------------------------

void Image::Describe(Describer<Image>& d) {
    d.Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fill", &Image::fillAmount);
}

float Image::GetFloat(const std::string& name) const {
    auto it = materialFloats.find(name);
    return it == materialFloats.end() ? 0.0f : it->second;
}

void Text::Describe(Describer<Text>& d) {
    d.Field("text", &Text::text).Field("fontSize", &Text::fontSize).Field("color", &Text::color);
}

// ---- Button ---------------------------------------------------------------------------------

void Button::Describe(Describer<Button>& d) {
    d.Field("interactable", &Button::interactable)
        .Field("clickSound", &Button::clickSound)
        .Handler("Click", &Button::Click);
}

void Button::AddListener(Handle<Component> target, std::string handler, ValueList args) {
    // The lookup only logs; the binding is added regardless, and Click passes over a handler it
    // cannot find. It must run before target and handler are moved from.
    if (target.Exists() && !target->Fields().FindHandler(handler))
        Log::Error(std::string("Button: ") + target->TypeName() + " has no handler " + handler);
    mBindings.push_back({std::move(target), std::move(handler), std::move(args)});
}

bool Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) return false;
    if (!clickSound.empty()) Audio::PlayUi(clickSound);
    // A handler may load a scene or rebind; work on a copy.
    std::vector<Binding> bindings = mBindings;
    for (auto& b : bindings) {
        // Checked inside the loop because an earlier handler of the same click may have destroyed
        // this target. Because of the copy, a binding removed by such a handler still runs this
        // time.
        if (!b.target.Exists()) {
            Log::Error("Button " + Object().Name() + ": click target of " + b.handler +
                       " is gone; binding skipped");
            continue;
        }
        Component& target = *b.target;
        const FieldSet::Handler* h = target.Fields().FindHandler(b.handler);
        if (!h) continue;
        GuardedCall(target.TypeName(), b.handler, [&] { h->call(target, b.args); });
    }
    return true;
}

// ---- Slider ---------------------------------------------------------------------------------

void Slider::Describe(Describer<Slider>& d) {
    d.Field("value", &Slider::value)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue);
}

void Slider::SetValue(float v) {
    // std::clamp needs its low bound first, so a slider whose minValue is above its maxValue has
    // the two swapped here.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    value = wholeNumbers ? std::round(v) : v;
}

float Slider::Normalized() const {
    // Equal bounds would divide by zero. A reversed range still works: from 10 to 0, a value of
    // 7.5 gives 0.25.
    return maxValue == minValue ? 0.0f : Clamp01((value - minValue) / (maxValue - minValue));
}

// ---- Animator -------------------------------------------------------------------------------

void Animator::Describe(Describer<Animator>& d) { d.Handler("GetBool", &Animator::GetBool); }

bool Animator::GetBool(const std::string& name) const {
    auto it = mBools.find(name);
    return it != mBools.end() && it->second;
}

void Animator::OnFrame() {
    if (slideParameter.empty()) return;
    auto* rect = Object().GetComponent<UiRect>();
    if (!rect) return;
    // A parameter that was never set reads as false, so the panel heads for its closed position.
    Vec2 target = GetBool(slideParameter) ? openPosition : closedPosition;
    Vec2 delta = target - rect->anchoredPosition;
    float dist = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    float step = slideSpeed * Time::UnscaledDeltaTime();
    // The snap prevents overshoot and also avoids dividing by a zero distance. At 2400 units a
    // second and 60 frames a second a step is 40, so a gap of 100 closes by 40, 40 and then the
    // last 20.
    rect->anchoredPosition = dist <= step ? target : rect->anchoredPosition + delta * (step / dist);
}

}  // namespace stuntway
