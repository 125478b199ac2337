#include "art/mode_cards.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "art/canvas.h"
#include "art/names.h"

namespace stuntway::art {
namespace {

// ModeCard tests for the first two values and draws spikes for anything else, so a new mode needs
// a branch of its own there.
enum class Mode { Ramps, Impossible, Deadly };

PictureData ModeCard(Mode kind) {
    const int w = 264, h = 304;
    Canvas p(w, h);
    float hw = w * 0.5f, hh = h * 0.5f;
    p.Shape([&](float x, float y) { return RoundedBox(x, y, hw, hh, hw - 1, hh - 1, 26); },
            [&](float, float y) {
                return Mix(Rgba{1, 1, 1, 1}, Rgba{0.72f, 0.72f, 0.76f, 1}, y / h);
            });
    p.Shape([&](float x, float y) {
                return std::fabs(RoundedBox(x, y, hw, hh, hw - 8, hh - 8, 20)) - 2;
            },
            [](float, float) { return Rgba{1, 1, 1, 0.7f}; });
    const Rgba ink{0.42f, 0.42f, 0.46f, 1};
    // The pictures are drawn in a 264 x 130 box and squeezed into the card's top 104 texels,
    // clear of the label across the middle.
    Canvas art(w, h);
    // The outline is called only while Shape runs, so the lambdas passed in may capture local
    // points by reference.
    auto inked = [&](const std::function<float(float, float)>& sdf) {
        art.Shape(sdf, [&](float, float) { return ink; });
    };
    if (kind == Mode::Ramps) {
        // Two ramps and a car in the air between them.
        std::vector<P2> left = {{20, 120}, {120, 120}, {120, 60}};
        std::vector<P2> right = {{150, 120}, {244, 120}, {150, 76}};
        inked([&](float x, float y) { return Polygon(x, y, left); });
        inked([&](float x, float y) { return Polygon(x, y, right); });
        inked([](float x, float y) { return RoundedBox(x, y, 136, 40, 22, 9, 5); });
        inked([](float x, float y) {
            return std::min(Circle(x, y, 122, 52, 7), Circle(x, y, 150, 52, 7));
        });
    } else if (kind == Mode::Impossible) {
        // A loop on a thin track.
        inked([](float x, float y) {
            // The ring reaches from radius 39 to 53, so its lowest point is at y 125, inside the
            // track's 119 to 129, and the two join.
            float ring = std::fabs(Circle(x, y, 132, 72, 46)) - 7;
            return std::min(ring, RoundedBox(x, y, 132, 124, 110, 5, 3));
        });
        inked([](float x, float y) { return RoundedBox(x, y, 60, 110, 14, 7, 4); });
    } else {
        // A row of spikes under a warning triangle.
        for (int i = 0; i < 7; ++i) {
            // Spikes are 28 wide at a step of 32, which leaves gaps of 4; the last one spans 214
            // to 242.
            float x0 = 22 + i * 32.0f;
            std::vector<P2> spike = {{x0, 126}, {x0 + 28, 126}, {x0 + 14, 86}};
            inked([&](float x, float y) { return Polygon(x, y, spike); });
        }
        std::vector<P2> tri = {{132, 18}, {176, 76}, {88, 76}};
        inked([&](float x, float y) { return std::fabs(Polygon(x, y, tri)) - 4; });
        inked([](float x, float y) {
            return std::min(RoundedBox(x, y, 132, 46, 3, 12, 2), Circle(x, y, 132, 66, 4));
        });
    }
    PictureData artPic = art.Finish();
    p.Fill([&](float x, float y) {
        int sx = std::clamp(static_cast<int>(x), 0, w - 1);
        // A step of 1.25 rows per texel makes 130 rows fit into 104, and the 6 moves the picture
        // down: row 119 lands at y 100. From about y 248 the row would pass the end of the art, so
        // the clamp keeps the read inside its buffer.
        int sy = std::clamp(static_cast<int>(y * 1.25f - 6), 0, h - 1);
        const std::uint8_t* a = &artPic.rgba[(static_cast<std::size_t>(sy) * w + sx) * 4];
        return Rgba{a[0] / 255.0f, a[1] / 255.0f, a[2] / 255.0f, y < 6 ? 0 : a[3] / 255.0f};
    });
    // A road stripe along the bottom.
    p.Shape([&](float x, float y) { return RoundedBox(x, y, hw, 262, hw - 30, 8, 6); },
            [&](float, float) { return Rgba{0.5f, 0.5f, 0.54f, 1}; });
    // Dash centres run 56, 94, 132, 170, 208, symmetric about the card's middle at 132.
    for (int i = 0; i < 5; ++i)
        p.Shape([&](float x, float y) { return RoundedBox(x, y, 56 + i * 38.0f, 262, 10, 2, 1); },
                [](float, float) { return Rgba{1, 1, 1, 1}; });
    // No slicing, so the art keeps its shape.
    return p.Finish();
}

}  // namespace

void RegisterModeCards() {
    RegisterPicture(pictures::kModeRamps, [] { return ModeCard(Mode::Ramps); });
    RegisterPicture(pictures::kModeImpossible, [] { return ModeCard(Mode::Impossible); });
    RegisterPicture(pictures::kModeDeadly, [] { return ModeCard(Mode::Deadly); });
}

}  // namespace stuntway::art
