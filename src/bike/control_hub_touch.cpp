/*
 * Lays out touch pads from the screen size, works out which are held, and writes their effect into
 * the control hub. PadRect serves both hit testing and drawing, so what is seen is what reacts.
 * Each late frame compares the held pads with those of the frame before, which tells a press, a
 * hold and a release apart.
 */
#include "bike/control_hub_touch.h"

#include "bike/control_hub.h"
#include "platform/input.h"

namespace stuntway {
namespace {

// Count has to stay the last enumerator, because it sizes the held arrays and ends the loops over
// the pads.
constexpr int kPads = static_cast<int>(BikeTouchControls::Pad::Count);
constexpr Color kHeldTint{1, 1, 0.55f, 1};

bool Inside(const OverlayRect& r, Vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

}  // namespace

void BikeTouchControls::Describe(Describer<BikeTouchControls>& d) {
    d.Field("padSize", &BikeTouchControls::padSize);
}

const char* BikeTouchControls::PadLabel(Pad pad) {
    switch (pad) {
        case Pad::SteerLeft: return "<";
        case Pad::SteerRight: return ">";
        case Pad::Throttle: return "GAS";
        case Pad::Brake: return "BRAKE";
        case Pad::FullPower: return "POWER";
        case Pad::RearBrake: return "REAR BRAKE";
        case Pad::LeanForward: return "LEAN FWD";
        case Pad::LeanBack: return "LEAN BACK";
        case Pad::LeanLeft: return "LEAN L";
        case Pad::LeanRight: return "LEAN R";
        case Pad::Restart: return "RESTART";
        case Pad::ESP: return "ESP";
        case Pad::Reverse: return "REVERSE";
        case Pad::Count: break;
    }
    return "";
}

// Sizes follow the screen height alone: at 1440 pixels the scale is 2 and the default pad is 220
// pixels wide. A wider screen only moves the right cluster and the top row further right.
OverlayRect BikeTouchControls::PadRect(Pad pad) const {
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    const float scale = h / 720;
    const float s = Clamp(padSize, 20, 400) * scale;   // a hostile size still leaves pads on screen
    const float gap = 12 * scale, margin = 24 * scale;
    // At 720 pixels high with the default size this is 720 - 24 - 110 = 586, and the right
    // cluster's lowest row starts at 604.8 - 110 = 494.8. Higher rows subtract one pad and one gap
    // each.
    const float bottom = h - margin - s;                    // top edge of the lowest row, left
    const float rightBottom = h * 0.84f - s;                // above the speed readout
    const float col1 = margin, col2 = margin + s + gap;     // left cluster
    const float rcol2 = w - margin - s, rcol1 = rcol2 - s - gap;   // right cluster
    switch (pad) {
        case Pad::SteerLeft: return {col1, bottom, s, s};
        case Pad::SteerRight: return {col2, bottom, s, s};
        case Pad::LeanLeft: return {col1, bottom - s - gap, s, s};
        case Pad::LeanRight: return {col2, bottom - s - gap, s, s};
        case Pad::Brake: return {rcol1, rightBottom, s, s};
        case Pad::Throttle: return {rcol2, rightBottom, s, s};
        case Pad::RearBrake: return {rcol1, rightBottom - s - gap, s, s};
        case Pad::FullPower: return {rcol2, rightBottom - s - gap, s, s};
        case Pad::LeanBack: return {rcol1, rightBottom - 2 * (s + gap), s, s};
        case Pad::LeanForward: return {rcol2, rightBottom - 2 * (s + gap), s, s};
        // The top row is counted back from the right margin: this pad leaves room for two more and
        // two gaps.
        case Pad::Restart: return {w - margin - 3 * s - 2 * gap, margin, s, s * 0.6f};
        case Pad::ESP: return {w - margin - 2 * s - gap, margin, s, s * 0.6f};
        case Pad::Reverse: return {w - margin - s, margin, s, s * 0.6f};
        case Pad::Count: break;
    }
    return {};
}

void BikeTouchControls::OnStart() { mHub = FindControlHub(Object()); }

void BikeTouchControls::OnLateFrame() {
    // Which pads are under a finger (or the held primary pointer) this frame.
    bool held[kPads] = {};
    const float h = static_cast<float>(Screen::Height());
    auto press = [&](Vec2 bottomLeft) {
        Vec2 p{bottomLeft.x, h - bottomLeft.y};   // overlay pixels have their origin top left
        for (int i = 0; i < kPads; ++i)
            if (Inside(PadRect(static_cast<Pad>(i)), p)) held[i] = true;
    };
    // A touch in its Ended phase is skipped, so its pad counts as released in this very frame.
    for (int i = 0, n = Input::TouchCount(); i < n; ++i) {
        Touch t = Input::GetTouch(i);
        if (t.phase != TouchPhase::Ended) press(t.position);
    }
    if (Input::GetMouseButton(0)) press(Input::PointerPosition());
    // Runs before the hub test so that the two arrays stay current while the hub is scripted. A
    // pad already held when the script lets go is then no new press.
    for (int i = 0; i < kPads; ++i) {
        mWasHeld[i] = mHeld[i];
        mHeld[i] = held[i];
    }
    if (!mHub || mHub->scripted) return;
    controlHub& hub = *mHub;
    // A pad writes while held and puts its field back to rest once on release, so the hub is
    // clean without a keyboard writer and untouched by pads nobody holds.
    auto on = [&](Pad p) { return mHeld[static_cast<int>(p)]; };
    auto released = [&](Pad p) { return mWasHeld[static_cast<int>(p)] && !on(p); };
    auto pressed = [&](Pad p) { return on(p) && !mWasHeld[static_cast<int>(p)]; };
    auto axis = [&](Pad neg, Pad pos, float& field) {
        // When both pads of a pair are held, neither writes. Once one is let go, the other takes
        // the field at full deflection.
        if (on(neg) != on(pos)) field = on(neg) ? -1.0f : 1.0f;
        else if (released(neg) || released(pos)) field = 0;
    };
    axis(Pad::SteerLeft, Pad::SteerRight, hub.Horizontal);
    axis(Pad::LeanBack, Pad::LeanForward, hub.VerticalMassShift);
    axis(Pad::LeanLeft, Pad::LeanRight, hub.HorizontalMassShift);
    // Full power wins over throttle and brake. Throttle and brake held together write nothing, and
    // the field returns to 0 only in a frame where one of the three is released and none decides
    // the value.
    if (on(Pad::FullPower)) hub.Vertical = 1;
    else if (on(Pad::Throttle) != on(Pad::Brake))
        hub.Vertical = on(Pad::Brake) ? -1.0f : BikeHubInput::kNormalThrottle;
    else if (released(Pad::FullPower) || released(Pad::Throttle) || released(Pad::Brake))
        hub.Vertical = 0;
    if (on(Pad::RearBrake)) hub.rearBrakeOn = true;
    else if (released(Pad::RearBrake)) hub.rearBrakeOn = false;
    // The pad raises only restartBike, but its release clears both restart flags.
    if (on(Pad::Restart)) hub.restartBike = true;
    else if (released(Pad::Restart)) hub.restartBike = hub.fullRestartBike = false;
    // Acts on the press alone; testing the hold would flip the mode every frame.
    if (pressed(Pad::ESP)) hub.ESPMode = !hub.ESPMode;
    if (pressed(Pad::Reverse)) hub.reverse = true;
}

void BikeTouchControls::OnOverlay() {
    OverlayStyle style = Overlay::BoxStyle();
    style.alignment = OverlayAnchor::MiddleCenter;
    // A sixth of the pad's side, with the same limits as in PadRect, so labels grow with their
    // pads: about 18 pixels for the default size at 720.
    style.fontSize = Clamp(padSize, 20, 400) * static_cast<float>(Screen::Height()) / 720 / 6;
    for (int i = 0; i < kPads; ++i) {
        Overlay::SetColor(mHeld[i] ? kHeldTint : Color::White());
        Overlay::Box(PadRect(static_cast<Pad>(i)), PadLabel(static_cast<Pad>(i)), style);
    }
    // Keeps the tint of a held last pad from colouring what is drawn next.
    Overlay::SetColor(Color::White());
}

}  // namespace stuntway
