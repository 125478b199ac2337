// Immediate-mode overlay: labels and boxes drawn from components' OnOverlay hook, in drawable
// pixels with the origin at the top left. A global overlay colour multiplies every text and box
// drawn after it is set (it starts white each frame). Calls outside OnOverlay are ignored.
//
// The window installs a backend (Dear ImGui); headless runs install none and the calls do
// nothing, unless a test installs the RecordingOverlay below.
#pragma once

#include <string>
#include <vector>

#include "core/engine.h"
#include "core/math.h"

namespace stuntway {

struct OverlayRect {
    float x = 0, y = 0, width = 0, height = 0;   ///< pixels, top-left corner and size
};

enum class OverlayAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct OverlayStyle {
    float fontSize = 14;             ///< pixels
    Color textColor = Color::White();
    OverlayAnchor alignment = OverlayAnchor::UpperLeft;
    bool wordWrap = true;            ///< break lines at spaces to fit the rectangle's width
};

// One drawn item, as a backend receives it (colours already multiplied by the overlay colour).
struct OverlayItem {
    enum class Kind { Label, Box } kind = Kind::Label;
    OverlayRect rect;
    std::string text;
    OverlayStyle style;
    Color boxColor = Color::Clear();   ///< boxes only
};

class OverlayBackend {
public:
    virtual ~OverlayBackend() = default;
    virtual void Draw(const OverlayItem& item) = 0;
};

class Overlay {
public:
    // The standard styles: labels upper-left in white; boxes centred on a dark translucent panel.
    static OverlayStyle LabelStyle() { return {}; }
    static OverlayStyle BoxStyle() {
        OverlayStyle s;
        s.alignment = OverlayAnchor::UpperCenter;
        return s;
    }

    static void Label(const OverlayRect& rect, const std::string& text,
                      const OverlayStyle& style = LabelStyle());
    static void Box(const OverlayRect& rect, const std::string& text,
                    const OverlayStyle& style = BoxStyle());
    static Color GetColor() { return sColor; }
    static void SetColor(Color color) { sColor = color; }

    // The app installs the backend (not owned); nullptr for none.
    static void Use(OverlayBackend* backend) { sBackend = backend; }
    static OverlayBackend* Backend() { return sBackend; }
    // The frame's overlay pass (the backend's system calls these around OnOverlay).
    static void BeginPass();
    static void EndPass() { sOpen = false; }
    static bool InPass() { return sOpen; }

private:
    static inline Color sColor = Color::White();
    static inline OverlayBackend* sBackend = nullptr;
    static inline bool sOpen = false;
};

// Opens the overlay pass around OnOverlay every frame; the runtime installs it.
class OverlayPass : public EngineSystem {
public:
    void BeginOverlay() override { Overlay::BeginPass(); }
    void EndOverlay() override { Overlay::EndPass(); }
};

// Keeps the items of the last overlay pass, for tests and automation.
class RecordingOverlay : public OverlayBackend {
public:
    void Draw(const OverlayItem& item) override { mItems.push_back(item); }
    const std::vector<OverlayItem>& Items() const { return mItems; }
    void Clear() { mItems.clear(); }

private:
    std::vector<OverlayItem> mItems;
};

}  // namespace stuntway
