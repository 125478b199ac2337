/*
 * Averages the unscaled frame time in OnFrame and draws it as text in OnOverlay.
 */
#include "rewards/fps_display.h"

#include <cmath>
#include <cstdio>

#include "core/time.h"
#include "platform/input.h"
#include "platform/overlay.h"

namespace stuntway {

void fpsDisplay::Describe(Describer<fpsDisplay>& d) { d.Field("deltaTime", &fpsDisplay::deltaTime); }

// A smoothed time of 0.02 s reads "20.0 ms (50 fps)".
std::string fpsDisplay::Label(float deltaTime) {
    const double ms = std::isfinite(deltaTime) ? deltaTime * 1000.0 : 0.0;
    // No frame time yet (or a broken one): the rate reads 0 rather than inf or NaN.
    const double fps = std::isfinite(deltaTime) && deltaTime > 0 ? 1.0 / deltaTime : 0.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", ms, fps);
    return buf;
}

void fpsDisplay::OnFrame() {
    // Unscaled time keeps the figure right when the game is slowed or paused. The average climbs
    // from 0: with steady 0.02 s frames it is 0.002 after the first and 0.0038 after the second.
    deltaTime += (Time::UnscaledDeltaTime() - deltaTime) * 0.1f;
}

void fpsDisplay::OnOverlay() {
    const int w = Screen::Width();
    const int h = Screen::Height();
    OverlayStyle style = Overlay::LabelStyle();
    style.alignment = OverlayAnchor::UpperLeft;
    style.fontSize = static_cast<float>(h * 2 / 20);
    style.textColor = Color::White();
    Overlay::Label({0, 0, static_cast<float>(w), static_cast<float>(h * 2 / 100)},
                   Label(deltaTime), style);
}

}  // namespace stuntway
