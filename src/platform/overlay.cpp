/*
 * Turns label and box calls into finished items for the installed backend, and drops them unless a
 * pass is open and a backend is set. BeginPass sets the shared colour back to white, so a tint
 * does not carry over into the next pass.
 */
#include "platform/overlay.h"

namespace stuntway {
namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The dark panel behind a box's text.
constexpr Color kBoxColor{0.1f, 0.1f, 0.12f, 0.7f};

}  // namespace

void Overlay::BeginPass() {
    sOpen = true;
    sColor = Color::White();
}

void Overlay::Label(const OverlayRect& rect, const std::string& text, const OverlayStyle& style) {
    if (!sOpen || !sBackend) return;
    OverlayItem item{OverlayItem::Kind::Label, rect, text, style, Color::Clear()};
    item.style.textColor = Multiply(style.textColor, sColor);
    sBackend->Draw(item);
}

void Overlay::Box(const OverlayRect& rect, const std::string& text, const OverlayStyle& style) {
    if (!sOpen || !sBackend) return;
    // Alpha is multiplied too: the panel's 0.7 under an overlay alpha of 0.5 gives 0.35.
    OverlayItem item{OverlayItem::Kind::Box, rect, text, style, Multiply(kBoxColor, sColor)};
    item.style.textColor = Multiply(style.textColor, sColor);
    sBackend->Draw(item);
}

}  // namespace stuntway
