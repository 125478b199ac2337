/*
 * Builds 960 by 540 pictures from a few colours by laying shapes back to front on a Canvas.
 * Registering stores only a closure holding the colours and the seed or pattern; painting happens
 * when that closure is called. The landscape painter relies on layer order, each opaque shape
 * hiding what lies behind it, while the panel painter computes every texel in a single fill. Their
 * lambdas run on several threads at once, so they read shared tables and colours but change
 * nothing outside themselves.
 */
#include "art/backgrounds.h"

#include <cmath>
#include <vector>

#include "art/canvas.h"
#include "art/names.h"

namespace stuntway::art {
namespace {

// The splash is painted while the window opens, on the way to the first frame: its rows are
// split over a few threads.
constexpr int kThreads = 4;

struct Sky {
    Rgba top, horizon, sun, mountainsFar, mountainsNear, ground;
    float sunX, sunY;                // fractions of the picture
    bool stars;
};

// Sky, sun, two mountain ranges and an elevated stunt track on pillars.
PictureData Landscape(const Sky& s, int seed, bool track) {
    // The sizes and margins below that are plain numbers, such as 30, 12 or 34, are texels of this
    // canvas; those multiplied by w or h would follow a change of size.
    const int w = 960, h = 540;
    Canvas p(w, h);
    p.SetThreads(kThreads);
    float horizon = h * 0.62f;
    p.Fill([&](float x, float y) {
        Rgba c = Mix(s.top, s.horizon, Smooth(0, horizon, y));
        // The distance is in picture heights, so the glow stays round on a wide picture. It adds
        // 55% of the sun colour at the centre and about 20% at a distance of 0.2.
        float d = std::hypot(x - s.sunX * w, y - s.sunY * h) / h;
        c = Mix(c, s.sun, 0.55f * std::exp(-d * 5.0f));
        // The cast drops the half texel of the centre, giving one hash per texel. About 0.15% of
        // texels pass, and none below 80% of the horizon's height.
        if (s.stars && Hash(static_cast<int>(x), static_cast<int>(y) + seed) > 0.9985f &&
            y < horizon * 0.8f)
            c = Mix(c, Rgba{1, 1, 1, 1}, 0.8f);
        return c;
    });
    float sunR = h * 0.07f, sunX = s.sunX * w, sunY = s.sunY * h;
    // The disc must come before the ridges, which then cut off a low sun: on the splash it is
    // centred at y 324 with radius 37.8, so it reaches below the horizon at 334.8.
    p.Shape([&](float x, float y) { return Circle(x, y, s.sunX * w, s.sunY * h, h * 0.07f); },
            [&](float, float) { return Mix(s.sun, Rgba{1, 1, 1, 1}, 0.4f); },
            p.Around(sunX - sunR, sunY - sunR, sunX + sunR, sunY + sunR));
    // A ridge's height depends on x alone: once per column (at the texel centres Shape asks
    // for), then looked up.
    auto ridge = [&](float x, float base, float amp, float freq, int sd) {
        // The two weights add up to 1 and the noise stays within 0..1, so a ridge lies between
        // base - amp and base. The areas passed to Shape below depend on that; larger weights
        // would clip the peaks.
        return base - amp * (Noise1(x * freq, sd) * 0.7f + Noise1(x * freq * 2.7f, sd + 9) * 0.3f);
    };
    auto columns = [&](auto height) {
        std::vector<float> top(w);
        for (int x = 0; x < w; ++x) top[x] = height(x + 0.5f);
        return top;
    };
    float farAmp = h * 0.22f, nearAmp = h * 0.16f;
    std::vector<float> far =
        columns([&](float x) { return ridge(x, horizon, farAmp, 0.006f, seed); });
    std::vector<float> near =
        columns([&](float x) { return ridge(x, horizon + 30, nearAmp, 0.011f, seed + 3); });
    // Truncation undoes the half texel added in columns: x = 7.5 reads entry 7. The tables are
    // filled before any shape starts, so the painting threads only read them.
    auto at = [](const std::vector<float>& top, float x) { return top[static_cast<int>(x)]; };
    // Negative below the ridge line, so the shape fills everything down to the bottom edge. This
    // is the vertical distance rather than the nearest one, which is enough for the sign and a
    // softened edge.
    p.Shape([&](float x, float y) { return at(far, x) - y; },
            [&](float, float y) {
                return Mix(s.mountainsFar, s.horizon, 0.25f * Smooth(horizon - 80, horizon, y));
            },
            p.Around(0, horizon - farAmp, w, h));
    p.Shape([&](float x, float y) { return at(near, x) - y; },
            [&](float, float) { return s.mountainsNear; },
            p.Around(0, horizon + 30 - nearAmp, w, h));
    // Starts two texels above the near ridge's lowest possible line and covers the feet of both
    // ranges.
    p.Shape([&](float, float y) { return horizon + 28 - y; },
            [&](float, float y) { return Mix(s.mountainsNear, s.ground, Smooth(horizon, h, y)); },
            p.Around(0, horizon + 28, w, h));
    if (track) {
        Rgba deck = Mix(s.mountainsNear, Rgba{0, 0, 0, 1}, 0.45f);
        // The deck rises from the left, runs level, then kicks up into a ramp.
        auto deckY = [&](float x) {
            // As fractions of the height, the deck climbs from 0.72 to 0.5, stays there, then
            // rises to 0.34 at 86% of the width. Neighbouring pieces agree at 0.45 and 0.72, so
            // the deck has no step.
            float t = x / w;
            if (t < 0.45f) return h * (0.72f - 0.22f * Smooth(0.05f, 0.45f, t));
            if (t < 0.72f) return h * 0.5f;
            return h * (0.5f - 0.16f * Smooth(0.72f, 0.86f, t));
        };
        std::vector<float> deckTop = columns(deckY);
        p.Shape([&](float x, float y) {
                    // A distance of 1 gives zero coverage, which ends the deck at the ramp's lip
                    // even in the margin that Around adds.
                    if (x > w * 0.86f) return 1.0f;
                    float top = at(deckTop, x);
                    // The larger of the two distances is negative only between the top line and 12
                    // texels below it, which makes a band of constant vertical thickness.
                    return std::max(top - y, y - (top + 12));
                },
                [&](float, float) { return deck; },
                p.Around(0, h * 0.34f, w * 0.86f, h * 0.72f + 12));
        for (int i = 0; i < 9; ++i) {
            float px = w * (0.1f + i * 0.085f);
            // Pillars start 10 texels down in a deck 12 thick; the overlap of two hides the seam.
            // The last stands at 0.78 of the width, so its top follows the ramp.
            float top = deckY(px) + 10;
            p.Shape([&](float x, float y) { return std::max(std::fabs(x - px) - 5, top - y); },
                    [&](float, float) { return deck; }, p.Around(px - 5, top, px + 5, h));
        }
        // A car flying off the ramp.
        float cx = w * 0.92f, cy = h * 0.24f;
        // Body, cabin and wheels overlap and share one colour, so they read as a single
        // silhouette. Each area repeats its shape's offsets and radii, and must change with them.
        p.Shape([&](float x, float y) { return RoundedBox(x, y, cx, cy, 34, 10, 5); },
                [&](float, float) { return deck; }, p.Around(cx - 34, cy - 10, cx + 34, cy + 10));
        p.Shape([&](float x, float y) { return RoundedBox(x, y, cx - 4, cy - 13, 18, 8, 6); },
                [&](float, float) { return deck; }, p.Around(cx - 22, cy - 21, cx + 14, cy - 5));
        p.Shape([&](float x, float y) {
                    return std::min(Circle(x, y, cx - 20, cy + 11, 8),
                                    Circle(x, y, cx + 20, cy + 11, 8));
                },
                [&](float, float) { return deck; }, p.Around(cx - 28, cy + 3, cx + 28, cy + 19));
    }
    PictureData out = p.Finish();
    out.cover = true;
    return out;
}

enum class Pattern { Rays, FloorGrid, HazardStripes };

// A plain gradient with a soft pattern, behind panels full of buttons.
PictureData PanelBackground(Rgba top, Rgba bottom, Pattern pattern) {
    const int w = 960, h = 540;
    Canvas p(w, h);
    p.SetThreads(kThreads);
    p.Fill([&](float x, float y) {
        Rgba c = Mix(top, bottom, y / h);
        float v = 0;
        if (pattern == Pattern::Rays) {
            // Rays from below the centre.
            float a = std::atan2(y - h * 1.1f, x - w * 0.5f);
            // The centre lies below the picture, so the angle stays between -pi and 0 and never
            // jumps. Multiplying by 18 repeats the rays every 20 degrees; the smoothstep then
            // flattens the sine into soft-edged bands.
            v = 0.5f + 0.5f * std::sin(a * 18);
            v = Smooth(0.4f, 0.6f, v) * 0.06f;
        } else if (pattern == Pattern::FloorGrid) {
            // A floor grid in perspective.
            if (y > h * 0.55f) {
                // Depth runs from 0 at the floor's far edge to 1 at the bottom. The added 0.05
                // keeps both divisions finite and narrows the lengthwise spacing from 84 texels at
                // the bottom to about 4 at the far edge.
                float depth = (y - h * 0.55f) / (h * 0.45f);
                float gx = (x - w * 0.5f) / (depth + 0.05f);
                float gz = 1 / (depth + 0.05f);
                // Both values reach 1 on a grid line and 0 midway between two. The inner fabs
                // mirrors the left half, because fmod keeps the sign of its argument.
                float lx = std::fabs(std::fmod(std::fabs(gx), 80.0f) - 40) / 40;
                float lz = std::fabs(std::fmod(gz * 6, 1.0f) - 0.5f) * 2;
                // Scaling by depth fades the lines out where they crowd together. A crossing at
                // the very bottom gets 0.24 white.
                v = (Smooth(0.92f, 1.0f, lx) + Smooth(0.9f, 1.0f, lz)) * 0.12f * depth;
            }
        } else {
            // Diagonal hazard stripes along the bottom.
            if (y > h * 0.88f) {
                float s = std::fmod(x + y, 60.0f) / 60.0f;
                v = s < 0.5f ? 0.16f : 0.0f;
                c = Mix(c, Rgba{0.95f, 0.7f, 0.1f, 1}, v);
                // The stripe is already mixed in as orange; clearing v keeps the final white mix
                // from lightening it too.
                v = 0;
            }
        }
        return Mix(c, Rgba{1, 1, 1, 1}, v);
    });
    PictureData out = p.Finish();
    out.cover = true;
    return out;
}

void AddLandscape(const char* name, const Sky& sky, int seed) {
    // Captures the sky by value: the reference points to a temporary that is gone once
    // registration returns, while the painter may run later.
    RegisterPicture(name, [sky, seed] { return Landscape(sky, seed, true); });
}

void AddPanel(const char* name, unsigned top, unsigned bottom, Pattern pattern) {
    RegisterPicture(name, [=] { return PanelBackground(Hex(top), Hex(bottom), pattern); });
}

}  // namespace

void RegisterBackgrounds() {
    AddLandscape(pictures::kBgSplash, {Hex(0x1b2a6b), Hex(0xf28a3a), Hex(0xffd27a), Hex(0x6b3b5e),
                                       Hex(0x2e1f3a), Hex(0x1a1226), 0.5f, 0.6f, false}, 11);
    AddLandscape(pictures::kBgMenu0, {Hex(0x2f6fd6), Hex(0xbfe3ff), Hex(0xfff6d0), Hex(0x7f9fc0),
                                      Hex(0x3e6b4a), Hex(0x25402c), 0.78f, 0.2f, false}, 21);
    AddLandscape(pictures::kBgMenu1, {Hex(0x3b2a78), Hex(0xff9a4d), Hex(0xffe0a0), Hex(0x8a4f6a),
                                      Hex(0x3a2640), Hex(0x1f1426), 0.3f, 0.55f, false}, 31);
    AddLandscape(pictures::kBgMenu2, {Hex(0x14204a), Hex(0x8b5fa8), Hex(0xffb0c8), Hex(0x4b3a6e),
                                      Hex(0x231c3d), Hex(0x120e22), 0.65f, 0.5f, true}, 41);
    AddLandscape(pictures::kBgMenu3, {Hex(0x050a1e), Hex(0x1d3a66), Hex(0xdfe8ff), Hex(0x1b2a48),
                                      Hex(0x0d1526), Hex(0x070b14), 0.22f, 0.22f, true}, 51);
    AddPanel(pictures::kBgModes, 0x1d3d8f, 0x5a2a86, Pattern::Rays);
    AddPanel(pictures::kBgLevels, 0x0f1c3d, 0x26305f, Pattern::FloorGrid);
    AddPanel(pictures::kBgLoading, 0x10131c, 0x232838, Pattern::HazardStripes);
}

}  // namespace stuntway::art
