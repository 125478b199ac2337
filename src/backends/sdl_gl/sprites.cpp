#include "backends/sdl_gl/sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "core/math.h"

namespace stuntway::sdl_gl {
namespace {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
Rgba Hex(unsigned rgb, float a = 1) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// Anti-aliased coverage of a signed distance (negative inside), in texels.
float Cover(float d) { return Clamp01(0.5f - d); }

float Hash(int x, int y) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}
// Smooth 1D value noise, for mountain ridges.
float Noise1(float x, int seed) {
    int i = static_cast<int>(std::floor(x));
    float f = x - static_cast<float>(i);
    float t = f * f * (3 - 2 * f);
    return Lerp(Hash(i, seed), Hash(i + 1, seed), t);
}

// A float canvas with "over" compositing; y grows downwards.
class Painter {
public:
    Painter(int w, int h) : mW(w), mH(h), mPx(static_cast<std::size_t>(w) * h) {}
    int W() const { return mW; }
    int H() const { return mH; }

    void Blend(int x, int y, Rgba c, float coverage) {
        if (x < 0 || y < 0 || x >= mW || y >= mH || coverage <= 0) return;
        Rgba& d = mPx[static_cast<std::size_t>(y) * mW + x];
        float a = Clamp01(c.a * coverage);
        float outA = a + d.a * (1 - a);
        if (outA <= 0) return;
        d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
        d.a = outA;
    }
    // Paints `shade(x, y)` wherever the signed distance `sdf(x, y)` is inside.
    void Shape(const std::function<float(float, float)>& sdf,
               const std::function<Rgba(float, float)>& shade) {
        for (int y = 0; y < mH; ++y)
            for (int x = 0; x < mW; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                float c = Cover(sdf(px, py));
                if (c > 0) Blend(x, y, shade(px, py), c);
            }
    }
    void Fill(const std::function<Rgba(float, float)>& shade) {
        Shape([](float, float) { return -1.0f; }, shade);
    }
    SpritePicture Finish() const {
        SpritePicture p;
        p.width = mW;
        p.height = mH;
        p.rgba.resize(mPx.size() * 4);
        for (std::size_t i = 0; i < mPx.size(); ++i) {
            const Rgba& c = mPx[i];
            p.rgba[i * 4 + 0] = static_cast<std::uint8_t>(std::lround(Clamp01(c.r) * 255));
            p.rgba[i * 4 + 1] = static_cast<std::uint8_t>(std::lround(Clamp01(c.g) * 255));
            p.rgba[i * 4 + 2] = static_cast<std::uint8_t>(std::lround(Clamp01(c.b) * 255));
            p.rgba[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(Clamp01(c.a) * 255));
        }
        return p;
    }

private:
    int mW, mH;
    std::vector<Rgba> mPx;
};

// ---- signed distances -----------------------------------------------------------------------

float RoundedBox(float px, float py, float cx, float cy, float hw, float hh, float r) {
    float qx = std::fabs(px - cx) - hw + r, qy = std::fabs(py - cy) - hh + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
float Circle(float px, float py, float cx, float cy, float r) {
    return std::hypot(px - cx, py - cy) - r;
}
struct P2 {
    float x, y;
};
float Polygon(float px, float py, const std::vector<P2>& v) {
    float d = 1e30f;
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        float wx = px - v[i].x, wy = py - v[i].y;
        float t = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
        float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        if ((v[i].y > py) != (v[j].y > py) &&
            px < (v[j].x - v[i].x) * (py - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? -std::sqrt(d) : std::sqrt(d);
}
std::vector<P2> Star(float cx, float cy, float outer, float inner) {
    std::vector<P2> v;
    for (int i = 0; i < 10; ++i) {
        float a = -kPi / 2 + i * kPi / 5;
        float r = i % 2 ? inner : outer;
        v.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return v;
}

// ---- widgets --------------------------------------------------------------------------------

// A rounded body with a light top and a darker lip at the bottom; white so the tint colours it.
SpritePicture Glossy(int w, int h, float radius, float lip, float units) {
    Painter p(w, h);
    float hw = w * 0.5f, hh = h * 0.5f;
    p.Shape([&](float x, float y) { return RoundedBox(x, y, hw, hh, hw - 1, hh - 1, radius); },
            [&](float, float) { return Rgba{0.55f, 0.55f, 0.58f, 1}; });
    p.Shape([&](float x, float y) {
                return RoundedBox(x, y, hw, hh - lip * 0.5f, hw - 3, hh - 2 - lip * 0.5f, radius - 2);
            },
            [&](float, float y) {
                float t = y / (h - lip);
                Rgba top{1, 1, 1, 1}, bottom{0.8f, 0.8f, 0.82f, 1};
                Rgba c = Mix(top, bottom, Smooth(0.0f, 1.0f, t));
                if (t < 0.46f) c = Mix(c, Rgba{1, 1, 1, 1}, 0.35f * (1 - t / 0.46f));
                return c;
            });
    SpritePicture out = p.Finish();
    out.border = static_cast<int>(radius + lip + 4);
    out.borderUnits = units;
    return out;
}

SpritePicture Rounded(int size, float radius, float units) {
    Painter p(size, size);
    float h = size * 0.5f;
    p.Shape([&](float x, float y) { return RoundedBox(x, y, h, h, h - 1, h - 1, radius); },
            [](float, float) { return Rgba{1, 1, 1, 1}; });
    SpritePicture out = p.Finish();
    out.border = static_cast<int>(radius + 2);
    out.borderUnits = units;
    return out;
}

SpritePicture Bar() {
    Painter p(64, 32);
    p.Shape([](float x, float y) { return RoundedBox(x, y, 32, 16, 31, 15, 15); },
            [](float, float y) {
                // A little shade at the top reads as a groove.
                return Mix(Rgba{0.75f, 0.75f, 0.78f, 1}, Rgba{1, 1, 1, 1}, Smooth(2, 12, y));
            });
    SpritePicture out = p.Finish();
    out.border = 16;
    out.borderUnits = 16;
    return out;
}

SpritePicture Coin() {
    Painter p(128, 128);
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

// A dim cover with a padlock, laid over a locked level tile.
SpritePicture Lock() {
    Painter p(240, 208);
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
    SpritePicture out = p.Finish();
    // The keyhole lets the tile show through.
    Painter hole(240, 208);
    hole.Shape([&](float x, float y) {
                   return std::min(Circle(x, y, cx, cy + 8, 11),
                                   RoundedBox(x, y, cx, cy + 26, 5, 16, 3));
               },
               [](float, float) { return Rgba{1, 1, 1, 1}; });
    SpritePicture h = hole.Finish();
    for (std::size_t i = 0; i < out.rgba.size(); i += 4)
        out.rgba[i + 3] = static_cast<std::uint8_t>(out.rgba[i + 3] * (1 - h.rgba[i + 3] / 255.0f * 0.6f));
    return out;
}

// ---- mode cards -----------------------------------------------------------------------------

SpritePicture ModeCard(int kind) {
    const int w = 264, h = 304;
    Painter p(w, h);
    float hw = w * 0.5f, hh = h * 0.5f;
    p.Shape([&](float x, float y) { return RoundedBox(x, y, hw, hh, hw - 1, hh - 1, 26); },
            [&](float, float y) { return Mix(Rgba{1, 1, 1, 1}, Rgba{0.72f, 0.72f, 0.76f, 1}, y / h); });
    p.Shape([&](float x, float y) { return std::fabs(RoundedBox(x, y, hw, hh, hw - 8, hh - 8, 20)) - 2; },
            [](float, float) { return Rgba{1, 1, 1, 0.7f}; });
    Rgba ink{0.42f, 0.42f, 0.46f, 1};
    // The pictures are drawn in a 264 x 130 box and squeezed into the card's top 104 texels,
    // clear of the label across the middle.
    Painter art(w, h);
    if (kind == 0) {
        // Two ramps and a car in the air between them.
        std::vector<P2> left = {{20, 120}, {120, 120}, {120, 60}};
        std::vector<P2> right = {{150, 120}, {244, 120}, {150, 76}};
        art.Shape([&](float x, float y) { return Polygon(x, y, left); }, [&](float, float) { return ink; });
        art.Shape([&](float x, float y) { return Polygon(x, y, right); }, [&](float, float) { return ink; });
        art.Shape([](float x, float y) { return RoundedBox(x, y, 136, 40, 22, 9, 5); },
                [&](float, float) { return ink; });
        art.Shape([](float x, float y) { return std::min(Circle(x, y, 122, 52, 7), Circle(x, y, 150, 52, 7)); },
                [&](float, float) { return ink; });
    } else if (kind == 1) {
        // A loop on a thin track.
        art.Shape([](float x, float y) {
                    float ring = std::fabs(Circle(x, y, 132, 72, 46)) - 7;
                    return std::min(ring, RoundedBox(x, y, 132, 124, 110, 5, 3));
                },
                [&](float, float) { return ink; });
        art.Shape([](float x, float y) { return RoundedBox(x, y, 60, 110, 14, 7, 4); },
                [&](float, float) { return ink; });
    } else {
        // A row of spikes under a warning triangle.
        for (int i = 0; i < 7; ++i) {
            float x0 = 22 + i * 32.0f;
            std::vector<P2> spike = {{x0, 126}, {x0 + 28, 126}, {x0 + 14, 86}};
            art.Shape([&](float x, float y) { return Polygon(x, y, spike); }, [&](float, float) { return ink; });
        }
        std::vector<P2> tri = {{132, 18}, {176, 76}, {88, 76}};
        art.Shape([&](float x, float y) { return std::fabs(Polygon(x, y, tri)) - 4; },
                [&](float, float) { return ink; });
        art.Shape([](float x, float y) {
                    return std::min(RoundedBox(x, y, 132, 46, 3, 12, 2), Circle(x, y, 132, 66, 4));
                },
                [&](float, float) { return ink; });
    }
    SpritePicture artPic = art.Finish();
    p.Fill([&](float x, float y) {
        int sx = std::clamp(static_cast<int>(x), 0, w - 1);
        int sy = std::clamp(static_cast<int>(y * 1.25f - 6), 0, h - 1);
        const std::uint8_t* a = &artPic.rgba[(static_cast<std::size_t>(sy) * w + sx) * 4];
        return Rgba{a[0] / 255.0f, a[1] / 255.0f, a[2] / 255.0f, y < 6 ? 0 : a[3] / 255.0f};
    });
    // A road stripe along the bottom.
    p.Shape([&](float x, float y) { return RoundedBox(x, y, hw, 262, hw - 30, 8, 6); },
            [&](float, float) { return Rgba{0.5f, 0.5f, 0.54f, 1}; });
    for (int i = 0; i < 5; ++i)
        p.Shape([&](float x, float y) { return RoundedBox(x, y, 56 + i * 38.0f, 262, 10, 2, 1); },
                [](float, float) { return Rgba{1, 1, 1, 1}; });
    // The cards are drawn at the picture's own aspect: no slicing, so the art keeps its shape.
    return p.Finish();
}

// ---- backgrounds ----------------------------------------------------------------------------

struct Sky {
    Rgba top, horizon, sun, mountainsFar, mountainsNear, ground;
    float sunX, sunY;                // fractions of the picture
    bool stars;
};

// Sky, sun, two mountain ranges and an elevated stunt track on pillars.
SpritePicture Landscape(const Sky& s, int seed, bool track) {
    const int w = 960, h = 540;
    Painter p(w, h);
    float horizon = h * 0.62f;
    p.Fill([&](float x, float y) {
        Rgba c = Mix(s.top, s.horizon, Smooth(0, horizon, y));
        float d = std::hypot(x - s.sunX * w, y - s.sunY * h) / h;
        c = Mix(c, s.sun, 0.55f * std::exp(-d * 5.0f));
        if (s.stars && Hash(static_cast<int>(x), static_cast<int>(y) + seed) > 0.9985f && y < horizon * 0.8f)
            c = Mix(c, Rgba{1, 1, 1, 1}, 0.8f);
        return c;
    });
    p.Shape([&](float x, float y) { return Circle(x, y, s.sunX * w, s.sunY * h, h * 0.07f); },
            [&](float, float) { return Mix(s.sun, Rgba{1, 1, 1, 1}, 0.4f); });
    auto ridge = [&](float x, float base, float amp, float freq, int sd) {
        return base - amp * (Noise1(x * freq, sd) * 0.7f + Noise1(x * freq * 2.7f, sd + 9) * 0.3f);
    };
    p.Shape([&](float x, float y) { return ridge(x, horizon, h * 0.22f, 0.006f, seed) - y; },
            [&](float, float y) { return Mix(s.mountainsFar, s.horizon, 0.25f * Smooth(horizon - 80, horizon, y)); });
    p.Shape([&](float x, float y) { return ridge(x, horizon + 30, h * 0.16f, 0.011f, seed + 3) - y; },
            [&](float, float) { return s.mountainsNear; });
    p.Shape([&](float, float y) { return horizon + 28 - y; },
            [&](float, float y) { return Mix(s.mountainsNear, s.ground, Smooth(horizon, h, y)); });
    if (track) {
        Rgba deck = Mix(s.mountainsNear, Rgba{0, 0, 0, 1}, 0.45f);
        // The deck rises from the left, runs level, then kicks up into a ramp.
        auto deckY = [&](float x) {
            float t = x / w;
            if (t < 0.45f) return h * (0.72f - 0.22f * Smooth(0.05f, 0.45f, t));
            if (t < 0.72f) return h * 0.5f;
            return h * (0.5f - 0.16f * Smooth(0.72f, 0.86f, t));
        };
        p.Shape([&](float x, float y) {
                    if (x > w * 0.86f) return 1.0f;
                    float top = deckY(x);
                    return std::max(top - y, y - (top + 12));
                },
                [&](float, float) { return deck; });
        for (int i = 0; i < 9; ++i) {
            float px = w * (0.1f + i * 0.085f);
            float top = deckY(px) + 10;
            p.Shape([&](float x, float y) { return std::max(std::fabs(x - px) - 5, top - y); },
                    [&](float, float) { return deck; });
        }
        // A car flying off the ramp.
        float cx = w * 0.92f, cy = h * 0.24f;
        p.Shape([&](float x, float y) { return RoundedBox(x, y, cx, cy, 34, 10, 5); },
                [&](float, float) { return deck; });
        p.Shape([&](float x, float y) { return RoundedBox(x, y, cx - 4, cy - 13, 18, 8, 6); },
                [&](float, float) { return deck; });
        p.Shape([&](float x, float y) {
                    return std::min(Circle(x, y, cx - 20, cy + 11, 8), Circle(x, y, cx + 20, cy + 11, 8));
                },
                [&](float, float) { return deck; });
    }
    SpritePicture out = p.Finish();
    out.cover = true;
    return out;
}

// A plain gradient with a soft pattern, behind panels full of buttons.
SpritePicture PanelBackground(Rgba top, Rgba bottom, int pattern) {
    const int w = 960, h = 540;
    Painter p(w, h);
    p.Fill([&](float x, float y) {
        Rgba c = Mix(top, bottom, y / h);
        float v = 0;
        if (pattern == 0) {
            // Rays from below the centre.
            float a = std::atan2(y - h * 1.1f, x - w * 0.5f);
            v = 0.5f + 0.5f * std::sin(a * 18);
            v = Smooth(0.4f, 0.6f, v) * 0.06f;
        } else if (pattern == 1) {
            // A floor grid in perspective.
            if (y > h * 0.55f) {
                float depth = (y - h * 0.55f) / (h * 0.45f);
                float gx = (x - w * 0.5f) / (depth + 0.05f);
                float gz = 1 / (depth + 0.05f);
                float lx = std::fabs(std::fmod(std::fabs(gx), 80.0f) - 40) / 40;
                float lz = std::fabs(std::fmod(gz * 6, 1.0f) - 0.5f) * 2;
                v = (Smooth(0.92f, 1.0f, lx) + Smooth(0.9f, 1.0f, lz)) * 0.12f * depth;
            }
        } else {
            // Diagonal hazard stripes along the bottom.
            if (y > h * 0.88f) {
                float s = std::fmod(x + y, 60.0f) / 60.0f;
                v = s < 0.5f ? 0.16f : 0.0f;
                c = Mix(c, Rgba{0.95f, 0.7f, 0.1f, 1}, v);
                v = 0;
            }
        }
        return Mix(c, Rgba{1, 1, 1, 1}, v);
    });
    SpritePicture out = p.Finish();
    out.cover = true;
    return out;
}

}  // namespace

SpritePicture RoundedFallback() { return Rounded(64, 20, 14); }

bool PaintSprite(std::string_view name, SpritePicture& out) {
    if (name == "button") out = Glossy(128, 128, 30, 8, 26);
    else if (name == "rounded") out = Rounded(96, 30, 18);
    else if (name == "level_tile") out = Glossy(128, 128, 34, 10, 30);
    else if (name == "bar") out = Bar();
    else if (name == "coin") out = Coin();
    else if (name == "lock") out = Lock();
    else if (name == "mode_ramps") out = ModeCard(0);
    else if (name == "mode_impossible") out = ModeCard(1);
    else if (name == "mode_deadly") out = ModeCard(2);
    else if (name == "bg_splash")
        out = Landscape({Hex(0x1b2a6b), Hex(0xf28a3a), Hex(0xffd27a), Hex(0x6b3b5e), Hex(0x2e1f3a),
                         Hex(0x1a1226), 0.5f, 0.6f, false}, 11, true);
    else if (name == "bg_menu_0")
        out = Landscape({Hex(0x2f6fd6), Hex(0xbfe3ff), Hex(0xfff6d0), Hex(0x7f9fc0), Hex(0x3e6b4a),
                         Hex(0x25402c), 0.78f, 0.2f, false}, 21, true);
    else if (name == "bg_menu_1")
        out = Landscape({Hex(0x3b2a78), Hex(0xff9a4d), Hex(0xffe0a0), Hex(0x8a4f6a), Hex(0x3a2640),
                         Hex(0x1f1426), 0.3f, 0.55f, false}, 31, true);
    else if (name == "bg_menu_2")
        out = Landscape({Hex(0x14204a), Hex(0x8b5fa8), Hex(0xffb0c8), Hex(0x4b3a6e), Hex(0x231c3d),
                         Hex(0x120e22), 0.65f, 0.5f, true}, 41, true);
    else if (name == "bg_menu_3")
        out = Landscape({Hex(0x050a1e), Hex(0x1d3a66), Hex(0xdfe8ff), Hex(0x1b2a48), Hex(0x0d1526),
                         Hex(0x070b14), 0.22f, 0.22f, true}, 51, true);
    else if (name == "bg_modes")
        out = PanelBackground(Hex(0x1d3d8f), Hex(0x5a2a86), 0);
    else if (name == "bg_levels")
        out = PanelBackground(Hex(0x0f1c3d), Hex(0x26305f), 1);
    else if (name == "bg_loading")
        out = PanelBackground(Hex(0x10131c), Hex(0x232838), 2);
    else return false;
    return true;
}

}  // namespace stuntway::sdl_gl
