// UI layout: every visible widget resolved to a pixel rectangle, in draw order, and the widget a
// pointer press lands on. The renderer draws this list and the pointer dispatch hit-tests the
// same list, so what is pressed is what is seen.
//
// Draw order: root canvases (an active, enabled Canvas with no Canvas above it) by sortingOrder,
// equal orders in creation order; within a canvas, depth first, a parent before its children.
// The list is valid for the current frame only (it points at live components).
#pragma once

#include <vector>

#include "core/engine.h"
#include "platform/ui.h"

namespace stuntway {

struct UiElement {
    SceneObject* object = nullptr;
    Rect rect;                       ///< drawable pixels, bottom-left origin
    float scale = 1;                 ///< pixels per canvas unit of its canvas
    int sortingOrder = 0;
    Image* image = nullptr;          ///< enabled components only, else nullptr
    Text* text = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
};

// Resolves the current engine's UI for a screen of `width` x `height` pixels.
std::vector<UiElement> ResolveUi(float width, float height);

// The button that receives a press at `pixel` (bottom-left origin): the topmost raycast-target
// image under it decides, and the press goes to the first Button on that image's object or its
// ancestors. Nullptr when nothing takes the press or the button is not interactable (a disabled
// button still blocks what lies under it).
Button* ButtonAt(const std::vector<UiElement>& elements, Vec2 pixel);

// Turns pointer presses into button clicks: a press arms the button under the pointer, the
// release over the same button clicks it. Runs after the input step of each frame.
class UiPointerSystem : public EngineSystem {
public:
    void BeginFrame() override;
    void BeforeSceneUnload() override { sPressed.Reset(); }
    // The button held down right now (drawn with its pressed colour); empty when none.
    static Handle<Button> Pressed() { return sPressed; }

private:
    static inline Handle<Button> sPressed;
};

}  // namespace stuntway
