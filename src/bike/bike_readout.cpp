/*
 * Turns the controller's published state into overlay text, reading the bike and never changing
 * it. Speed and gear become strings first, then are drawn with the ESP and reverse lamps and the
 * key help. The overlay's colour is shared state that stays set between calls, so each colour must
 * be set before the text it tints.
 */
#include "bike/bike_readout.h"

#include <cmath>
#include <cstdio>

#include "bike/bike_controller.h"
#include "kits/bike/bike_math.h"
#include "platform/overlay.h"

namespace stuntway {
namespace {

constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};

struct HelpBox {
    float y, width;
    const char* text;
};
constexpr HelpBox kHelp[] = {
    {10, 180, "A,W,S,D - main control"},
    {25, 220, "2 - more power to accelerate"},
    {40, 120, "X - rear brake"},
    {55, 320, "Q,E,F,V - shift center of mass of biker"},
    {70, 320, "R - restart / RightShift+R - full restart"},
    {85, 180, "RMB - rotate camera around"},
    {100, 120, "Z - turn on/off ESP"},
    {115, 320, "C - toggle reverse"},
    {130, 320, "Esc - return to main menu"},
};

OverlayStyle Sized(float fontSize) {
    OverlayStyle s = Overlay::LabelStyle();
    s.fontSize = fontSize;
    return s;
}

}  // namespace

std::string FormatBikeSpeed(float kmh) {
    // Rounded before printing because "%.0f" alone takes ties to even: 2.5 would print "2", not
    // "3".
    float whole = RoundHalfAway(kmh);
    // Negative zero compares equal to 0, so a rounded -0.3 is replaced by plain zero.
    if (whole == 0) whole = 0;   // no "-0"
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(whole));
    return text;
}

std::string FormatBikeGear(int gear) {
    // Widened before adding, so the largest int cannot overflow.
    return std::to_string(static_cast<long long>(gear) + 1);
}

void DrawBikeReadout(const BikeController& bike, int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const OverlayStyle big = Sized(40), middle = Sized(22), small = Sized(14);
    Overlay::SetColor(Color::Black());
    // Only the position scales: 1280 x 720 gives (1120, 648), while the 120 x 80 size stays in
    // pixels.
    Overlay::Label({w * 0.875f, h * 0.9f, 120, 80}, FormatBikeSpeed(bike.bikeSpeed), big);
    Overlay::Label({w * 0.76f, h * 0.88f, 60, 80}, FormatBikeGear(bike.CurrentGear), big);
    Overlay::SetColor(bike.ESP ? kGreen : kGrey);
    Overlay::Label({w * 0.885f, h * 0.86f, 60, 40}, "ESP", middle);
    Overlay::SetColor(bike.isReverseOn ? kRed : kGrey);
    Overlay::Label({w * 0.885f, h * 0.96f, 60, 40}, "REAR", small);
    Overlay::SetColor(Color::White());
    OverlayStyle box = Overlay::BoxStyle();
    box.fontSize = 14;
    for (const HelpBox& b : kHelp) Overlay::Box({10, b.y, b.width, 20}, b.text, box);
    Overlay::SetColor(Color::Black());
}

}  // namespace stuntway
