#include "art/widget_pictures.h"

#include <algorithm>
#include <cmath>

#include "art/canvas.h"
#include "art/names.h"
#include "core/math.h"

namespace stuntway::art {
namespace {

// A rounded body with a light top and a darker lip at the bottom; white so the tint colours it.
PictureData Glossy(int w, int h, float radius, float lip, float units) {
    Canvas p(w, h);
    float hw = w * 0.5f, hh = h * 0.5f;
    p.Shape([&](float x, float y) { return RoundedBox(x, y, hw, hh, hw - 1, hh - 1, radius); },
            [&](float, float) { return Rgba{0.55f, 0.55f, 0.58f, 1}; });
    p.Shape([&](float x, float y) {
                float cy = hh - lip * 0.5f;
                return RoundedBox(x, y, hw, cy, hw - 3, hh - 2 - lip * 0.5f, radius - 2);
            },
            [&](float, float y) {
                float t = y / (h - lip);
                Rgba top{1, 1, 1, 1}, bottom{0.8f, 0.8f, 0.82f, 1};
                Rgba c = Mix(top, bottom, Smooth(0.0f, 1.0f, t));
                if (t < 0.46f) c = Mix(c, Rgba{1, 1, 1, 1}, 0.35f * (1 - t / 0.46f));
                return c;
            });
    PictureData out = p.Finish();
    out.border = static_cast<int>(radius + lip + 4);
    out.borderUnits = units;
    return out;
}

// The glossy button already coloured, for buttons whose tint is set to white by the game.
PictureData GreenGlossy() {
    PictureData out = Glossy(128, 128, 30, 8, 26);
    const float tint[3] = {0.22f, 0.72f, 0.33f};
    for (std::size_t i = 0; i + 3 < out.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            out.rgba[i + c] = static_cast<std::uint8_t>(std::lround(out.rgba[i + c] * tint[c]));
    return out;
}

PictureData Rounded(int size, float radius, float units) {
    Canvas p(size, size);
    float h = size * 0.5f;
    p.Shape([&](float x, float y) { return RoundedBox(x, y, h, h, h - 1, h - 1, radius); },
            [](float, float) { return Rgba{1, 1, 1, 1}; });
    PictureData out = p.Finish();
    out.border = static_cast<int>(radius + 2);
    out.borderUnits = units;
    return out;
}

PictureData Bar() {
    Canvas p(64, 32);
    p.Shape([](float x, float y) { return RoundedBox(x, y, 32, 16, 31, 15, 15); },
            [](float, float y) {
                // A little shade at the top reads as a groove.
                return Mix(Rgba{0.75f, 0.75f, 0.78f, 1}, Rgba{1, 1, 1, 1}, Smooth(2, 12, y));
            });
    PictureData out = p.Finish();
    out.border = 16;
    out.borderUnits = 16;
    return out;
}

PictureData Coin() {
    Canvas p(128, 128);
    p.Shape([](float x, float y) { return Circle(x, y, 64, 64, 62); },
            [](float, float) { return Rgba{0.62f, 0.5f, 0.2f, 1}; });
    p.Shape([](float x, float y) { return Circle(x, y, 64, 62, 58); },
            [](float x, float y) {
                float t = Clamp01((x + y) / 256.0f);
                return Mix(Rgba{1, 1, 0.92f, 1}, Rgba{0.86f, 0.74f, 0.4f, 1}, t);
            });
    p.Shape([](float x, float y) { return std::fabs(Circle(x, y, 64, 62, 44)) - 3; },
            [](float, float) { return Rgba{0.7f, 0.56f, 0.22f, 0.8f}; });
    auto star = Star(64, 64, 30, 13);
    p.Shape([&](float x, float y) { return Polygon(x, y, star); },
            [](float, float) { return Rgba{0.76f, 0.6f, 0.22f, 1}; });
    return p.Finish();
}

// A medal: a white disc with a dark rim and a star, shaded so that the tint gives the metal; the
// rim keeps a gold disc apart from an orange tile.
PictureData Medal() {
    Canvas p(96, 96);
    p.Shape([](float x, float y) { return Circle(x, y, 48, 48, 46); },
            [](float, float) { return Rgba{0.3f, 0.3f, 0.32f, 1}; });
    p.Shape([](float x, float y) { return Circle(x, y, 48, 48, 42); },
            [](float, float) { return Rgba{0.62f, 0.62f, 0.64f, 1}; });
    p.Shape([](float x, float y) { return Circle(x, y, 48, 47, 37); },
            [](float x, float y) {
                return Mix(Rgba{1, 1, 1, 1}, Rgba{0.78f, 0.78f, 0.8f, 1},
                           Clamp01((x + y) / 192.0f));
            });
    auto star = Star(48, 48, 22, 9);
    p.Shape([&](float x, float y) { return Polygon(x, y, star); },
            [](float, float) { return Rgba{0.7f, 0.7f, 0.72f, 1}; });
    return p.Finish();
}

// The place of a medal not won yet: a thin white ring.
PictureData MedalRing() {
    Canvas p(96, 96);
    p.Shape([](float x, float y) { return std::fabs(Circle(x, y, 48, 48, 41)) - 4; },
            [](float, float) { return Rgba{1, 1, 1, 1}; });
    return p.Finish();
}

// A dim cover with a padlock, laid over a locked level tile.
PictureData Lock() {
    Canvas p(240, 208);
    p.Shape([](float x, float y) { return RoundedBox(x, y, 120, 104, 119, 103, 34); },
            [](float, float) { return Rgba{0, 0, 0, 0.75f}; });
    float cx = 120, cy = 112;
    // Shackle: a thick arc above the body.
    p.Shape([&](float x, float y) {
                float ring = std::fabs(Circle(x, y, cx, cy - 34, 30)) - 9;
                return y > cy - 34 ? std::max(ring, std::fabs(x - cx) - 39) : ring;
            },
            [](float, float) { return Rgba{0, 0, 0, 1}; });
    p.Shape([&](float x, float y) { return RoundedBox(x, y, cx, cy + 16, 50, 40, 10); },
            [](float, float) { return Rgba{0, 0, 0, 1}; });
    PictureData out = p.Finish();
    // The keyhole lets the tile show through.
    Canvas hole(240, 208);
    hole.Shape([&](float x, float y) {
                   return std::min(Circle(x, y, cx, cy + 8, 11),
                                   RoundedBox(x, y, cx, cy + 26, 5, 16, 3));
               },
               [](float, float) { return Rgba{1, 1, 1, 1}; });
    PictureData h = hole.Finish();
    for (std::size_t i = 0; i < out.rgba.size(); i += 4) {
        float keep = 1 - h.rgba[i + 3] / 255.0f * 0.6f;
        out.rgba[i + 3] = static_cast<std::uint8_t>(out.rgba[i + 3] * keep);
    }
    return out;
}

}  // namespace

void RegisterWidgetPictures() {
    RegisterPicture(pictures::kButton, [] { return Glossy(128, 128, 30, 8, 26); });
    RegisterPicture(pictures::kButtonGreen, GreenGlossy);
    RegisterPicture(pictures::kRounded, [] { return Rounded(96, 30, 18); });
    RegisterPicture(pictures::kLevelTile, [] { return Glossy(128, 128, 34, 10, 30); });
    RegisterPicture(pictures::kBar, Bar);
    RegisterPicture(Pictures::kSliderFill, Bar);
    RegisterPicture(pictures::kCoin, Coin);
    RegisterPicture(pictures::kLock, Lock);
    RegisterPicture(pictures::kMedal, Medal);
    RegisterPicture(pictures::kMedalRing, MedalRing);
    // The revive countdown has always filled a small rounded panel; it keeps that look.
    RegisterPicture(pictures::kRing, [] { return Rounded(64, 20, 14); });
}

}  // namespace stuntway::art
