/*
 * Turns the live scene tree into a flat, draw-ordered list of pixel rectangles and finds the
 * button under the pointer from that same list. ResolveUi gathers the root canvases, sorts them
 * and walks the children of each; ButtonAt scans the result backwards, so what is drawn last is
 * tested first. UiPointerSystem rebuilds the list on frames with a press or a release and keeps
 * only a handle to the pressed button in between.
 */
#include "platform/ui_layout.h"

#include <algorithm>

#include "platform/input.h"

namespace stuntway {
namespace {

template <class T>
T* EnabledComponent(const SceneObject& o) {
    T* c = o.GetComponent<T>();
    return c && c->Enabled() ? c : nullptr;
}

// Root canvases: the first object with a Canvas on each active branch (an enabled one is a
// root; canvases under any canvas are drawn as part of it).
void FindRootCanvases(SceneObject& o, std::vector<std::pair<Canvas*, SceneObject*>>& out) {
    if (!o.ActiveSelf() || o.PendingDestroy()) return;
    if (Canvas* c = o.GetComponent<Canvas>()) {
        // The return below holds for a disabled canvas too, so nothing under it is drawn, not even
        // an enabled canvas.
        if (c->Enabled()) out.emplace_back(c, &o);
        return;
    }
    for (std::size_t i = 0; i < o.ChildCount(); ++i) FindRootCanvases(o.Child(i), out);
}

void Walk(SceneObject& o, const Rect& parentUnits, float scale, int order,
          std::vector<UiElement>& out) {
    if (!o.ActiveSelf() || o.PendingDestroy()) return;
    Rect units = parentUnits;
    // Without a UiRect the parent's rectangle passes on unchanged. Children get unscaled units, so
    // scale is applied once: 100 units at scale 2 make 200 pixels at any depth.
    if (auto* r = o.GetComponent<UiRect>()) units = r->Resolve(parentUnits);
    UiElement e;
    e.object = &o;
    e.rect = {units.x * scale, units.y * scale, units.width * scale, units.height * scale};
    e.scale = scale;
    e.sortingOrder = order;
    e.image = EnabledComponent<Image>(o);
    e.text = EnabledComponent<Text>(o);
    e.button = EnabledComponent<Button>(o);
    e.slider = EnabledComponent<Slider>(o);
    // An object with only a Button is not listed, but ButtonAt still reaches it from a child's
    // image.
    if (e.image || e.text || e.slider) out.push_back(e);
    for (std::size_t i = 0; i < o.ChildCount(); ++i) Walk(o.Child(i), units, scale, order, out);
}

}  // namespace

std::vector<UiElement> ResolveUi(float width, float height) {
    std::vector<UiElement> out;
    if (!Engine::Exists() || width <= 0 || height <= 0) return out;
    std::vector<std::pair<Canvas*, SceneObject*>> canvases;
    const Engine& engine = Engine::Current();
    for (const auto* list : {&engine.PersistentRoots(), &engine.Roots()})
        for (std::size_t i = 0; i < list->size(); ++i) FindRootCanvases(*(*list)[i], canvases);
    // The sort must be stable: canvases of equal order keep the order they were collected in,
    // persistent roots first.
    std::stable_sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) {
        return a.first->sortingOrder < b.first->sortingOrder;
    });
    for (auto& [canvas, object] : canvases) {
        // At scale 2 a width of 1920 pixels becomes 960 units, which Walk multiplies back into
        // pixels.
        float scale = canvas->ScaleFor(width, height);
        // The root canvas always covers the screen, whatever its own rectangle says.
        Rect screenUnits{0, 0, width / scale, height / scale};
        UiElement root;
        root.object = object;
        root.rect = {0, 0, width, height};
        root.scale = scale;
        root.sortingOrder = canvas->sortingOrder;
        root.image = EnabledComponent<Image>(*object);
        root.text = EnabledComponent<Text>(*object);
        root.button = EnabledComponent<Button>(*object);
        root.slider = EnabledComponent<Slider>(*object);
        if (root.image || root.text || root.slider) out.push_back(root);
        for (std::size_t i = 0; i < object->ChildCount(); ++i)
            Walk(object->Child(i), screenUnits, scale, canvas->sortingOrder, out);
    }
    return out;
}

Button* ButtonAt(const std::vector<UiElement>& elements, Vec2 pixel) {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!it->image || !it->image->raycastTarget || !it->rect.Contains(pixel)) continue;
        Button* b = it->object->GetComponentInParent<Button>();
        // The search ends here: an image without an enabled button still blocks the elements
        // beneath it.
        if (!b || !b->Enabled()) return nullptr;
        return b->interactable ? b : nullptr;
    }
    return nullptr;
}

void UiPointerSystem::BeginFrame() {
    bool down = Input::GetMouseButtonDown(0);
    bool up = Input::GetMouseButtonUp(0);
    if (!down && !up) return;
    auto elements = ResolveUi(static_cast<float>(Screen::Width()),
                              static_cast<float>(Screen::Height()));
    Button* under = ButtonAt(elements, Input::PointerPosition());
    if (down) sPressed = under;
    if (up) {
        Handle<Button> pressed = sPressed;
        // Cleared before Click, so whatever the click runs finds no button held.
        sPressed.Reset();
        // A press and release within one frame click too (a quick tap, a synthetic click).
        if (pressed && pressed.TryGet() == under) pressed->Click();
    }
}

}  // namespace stuntway
