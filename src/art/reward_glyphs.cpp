/*
 * Draws labels and icons as signed distances in a Frame's own units, so the same shape can be
 * placed, turned and scaled freely. ShapeIn walks the texels around the frame's origin, maps each
 * through Frame::Local, asks the shape for its distance and blends the shade by coverage. TextSdf
 * supplies such a distance for a string, built from the polylines of GlyphStrokes, while PaintIcon
 * stacks several ShapeIn calls from back to front.
 */
#include "art/reward_glyphs.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/math.h"

namespace stuntway::art {
namespace {

constexpr float kGlyphW = 4, kGlyphH = 6, kGap = 1.6f, kStroke = 0.8f;

using Strokes = std::vector<std::vector<P2>>;

// Polylines on a 4 x 6 grid, y down.
const Strokes& GlyphStrokes(char c) {
    // The tables are static because the function returns references to them.
    static const Strokes none;
    // Indexed by the digit's value, so the rows must stay in order from 0 to 9.
    static const Strokes digits[10] = {
        {{{0, 0}, {4, 0}, {4, 6}, {0, 6}, {0, 0}}},
        {{{0.8f, 1.2f}, {2.2f, 0}, {2.2f, 6}}, {{0.8f, 6}, {3.6f, 6}}},
        {{{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 6}, {4, 6}}},
        {{{0, 0}, {4, 0}, {4, 6}, {0, 6}}, {{1, 3}, {4, 3}}},
        {{{0, 0}, {0, 3.6f}, {4, 3.6f}}, {{3.2f, 0}, {3.2f, 6}}},
        {{{4, 0}, {0, 0}, {0, 3}, {4, 3}, {4, 6}, {0, 6}}},
        {{{4, 0}, {0, 0}, {0, 6}, {4, 6}, {4, 3}, {0, 3}}},
        {{{0, 0}, {4, 0}, {1.6f, 6}}},
        {{{0, 0}, {4, 0}, {4, 6}, {0, 6}, {0, 0}}, {{0, 3}, {4, 3}}},
        {{{4, 3}, {0, 3}, {0, 0}, {4, 0}, {4, 6}, {0, 6}}},
    };
    static const Strokes times = {{{0.6f, 2}, {3.4f, 6}}, {{3.4f, 2}, {0.6f, 6}}};
    static const Strokes plus = {{{2, 1.2f}, {2, 4.8f}}, {{0.2f, 3}, {3.8f, 3}}};
    static const Strokes minus = {{{0.4f, 3}, {3.6f, 3}}};
    if (c >= '0' && c <= '9') return digits[c - '0'];
    if (c == 'x') return times;
    if (c == '+') return plus;
    if (c == '-') return minus;
    return none;
}

// Projects the point onto the line through a and b and clamps the result to the segment. For (5,
// 3) and a segment from (0, 0) to (4, 0), t = 20 / 16 is clamped to 1, giving the distance to the
// end, about 3.16. A segment of zero length is measured as a point.
float SegmentDistance(float px, float py, P2 a, P2 b) {
    float ex = b.x - a.x, ey = b.y - a.y, wx = px - a.x, wy = py - a.y;
    float len2 = ex * ex + ey * ey;
    float t = len2 > 0 ? Clamp01((wx * ex + wy * ey) / len2) : 0;
    return std::hypot(wx - ex * t, wy - ey * t);
}

// Takes a distance in texels: full cover at -0.5, half on the edge, none from 0.5 on, which makes
// a soft edge one texel wide.
float Cover(float d) { return Clamp01(0.5f - d); }

}  // namespace

// Projects the offset onto the x axis and onto that axis turned by a quarter, (-uy, ux). With the
// x axis (0, 1) and scale 5, a texel 10 below the origin maps to (2, 0). The axis must have unit
// length and the scale must not be zero.
P2 Frame::Local(float px, float py) const {
    float dx = px - cx, dy = py - cy;
    return {(dx * ux + dy * uy) / scale, (-dx * uy + dy * ux) / scale};
}

void ShapeIn(Canvas& canvas, const Frame& f, float reach,
             const std::function<float(float, float)>& sdf,
             const std::function<Rgba(float, float)>& shade) {
    // The box is a square around the origin, so a shape within `reach` fits at any turn; the 2
    // extra texels leave room for the soft edge.
    float r = reach * f.scale + 2;
    int x0 = std::max(0, static_cast<int>(f.cx - r)), x1 = std::min(canvas.W(), int(f.cx + r) + 1);
    int y0 = std::max(0, static_cast<int>(f.cy - r)), y1 = std::min(canvas.H(), int(f.cy + r) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            P2 q = f.Local(x + 0.5f, y + 0.5f);
            // The distance goes back to texels before Cover, so edges are equally soft at any
            // scale.
            float c = Cover(sdf(q.x, q.y) * f.scale);
            if (c > 0) canvas.Blend(x, y, shade(q.x, q.y), c);
        }
}

// The last glyph has no gap after it: "x10" is 3 * 5.6 - 1.6 = 15.2 units. The empty text needs
// its own case, as the formula would give -1.6.
float TextWidth(std::string_view text) {
    if (text.empty()) return 0;
    return static_cast<float>(text.size()) * (kGlyphW + kGap) - kGap;
}

float TextSdf(std::string_view text, float u, float v) {
    float left = -TextWidth(text) / 2;
    float gy = v + kGlyphH / 2;
    // Stays huge when no stroke is near, so gaps and empty texts count as far outside.
    float d = 1e9f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        float gx = u - (left + static_cast<float>(i) * (kGlyphW + kGap));
        // Skips glyphs more than 2 units away sideways. Strokes reach 0.8 beyond their cell, so
        // painting is unaffected, but a caller that widens the text by more than 1.2 would see it
        // cut.
        if (gx < -2 || gx > kGlyphW + 2) continue;
        for (const auto& line : GlyphStrokes(text[i]))
            for (std::size_t k = 1; k < line.size(); ++k)
                d = std::min(d, SegmentDistance(gx, gy, line[k - 1], line[k]));
    }
    return d - kStroke;
}

void PaintIcon(Canvas& c, const Frame& f, Icon icon) {
    // The inner lambda copies the colour, since it outlives the call that made it.
    auto solid = [](Rgba col) { return [col](float, float) { return col; }; };
    switch (icon) {
    case Icon::Coin: {
        ShapeIn(c, f, 1.1f, [](float u, float v) { return std::hypot(u, v) - 1; },
                solid(Hex(0xb7791f)));
        // The face is smaller and sits 0.06 higher than the rim disc, leaving a rim of 0.06 at the
        // top and 0.18 at the bottom, like a thick edge seen from above.
        ShapeIn(c, f, 1.1f, [](float u, float v) { return std::hypot(u, v + 0.06f) - 0.88f; },
                [](float u, float v) {
                    return Mix(Hex(0xfff3a0), Hex(0xf2b705), Clamp01((u + v + 1.2f) / 2.4f));
                });
        auto star = Star(0, 0, 0.5f, 0.22f);
        ShapeIn(c, f, 1.1f, [&](float u, float v) { return Polygon(u, v, star); },
                solid(Hex(0xc98a14)));
        break;
    }
    case Icon::Diamond: {
        std::vector<P2> body = {{-0.6f, -0.7f}, {0.6f, -0.7f}, {1, -0.25f}, {0, 0.95f},
                                {-1, -0.25f}};
        // Subtracting 0.06 grows the shape by that much; painted first in a dark colour, it
        // remains as an outline.
        ShapeIn(c, f, 1.2f, [&](float u, float v) { return Polygon(u, v, body) - 0.06f; },
                solid(Hex(0x0b4f8a)));
        ShapeIn(c, f, 1.2f, [&](float u, float v) { return Polygon(u, v, body); },
                [](float u, float v) {
                    Rgba col = v < -0.25f ? Hex(0x9ff3ff) : Hex(0x33b8f2);
                    if (v > -0.25f && u < 0) col = Hex(0x5fd4ff);
                    return Mix(col, Rgba{1, 1, 1, 1}, v < -0.25f && u > -0.2f && u < 0.2f ? 0.5f : 0);
                });
        break;
    }
    case Icon::Gem: {
        std::vector<P2> body;
        for (int i = 0; i < 6; ++i) {
            float a = kPi / 6 + i * kPi / 3;
            body.push_back({std::cos(a) * 0.95f, std::sin(a) * 0.95f});
        }
        ShapeIn(c, f, 1.2f, [&](float u, float v) { return Polygon(u, v, body) - 0.06f; },
                solid(Hex(0x6b0f3a)));
        ShapeIn(c, f, 1.2f, [&](float u, float v) { return Polygon(u, v, body); },
                [](float u, float v) {
                    // Measures distance in hexagon shape, with flat sides at top and bottom, so
                    // the paler middle below 0.45 is a hexagon turned 30 degrees against the body.
                    float inner = std::max(std::fabs(u) * 0.87f + std::fabs(v) * 0.5f,
                                           std::fabs(v));
                    Rgba col = inner < 0.45f ? Hex(0xff8fd0) : Hex(0xe0267a);
                    if (u + v < -0.6f) col = Mix(col, Rgba{1, 1, 1, 1}, 0.45f);
                    return col;
                });
        break;
    }
    case Icon::Gift: {
        ShapeIn(c, f, 1.3f, [](float u, float v) { return RoundedBox(u, v, 0, 0.25f, 0.85f, 0.7f, 0.12f); },
                solid(Hex(0xe8344e)));
        ShapeIn(c, f, 1.3f, [](float u, float v) { return RoundedBox(u, v, 0, -0.55f, 1, 0.22f, 0.08f); },
                solid(Hex(0xff5a6e)));
        ShapeIn(c, f, 1.3f,
                [](float u, float v) {
                    float band = std::max(std::fabs(u) - 0.16f, std::fabs(v - 0.1f) - 0.85f);
                    float bow = std::min(Circle(u, v, -0.32f, -0.92f, 0.26f),
                                         Circle(u, v, 0.32f, -0.92f, 0.26f));
                    // std::max with the negated small circles cuts holes of radius 0.12 into the
                    // bow's loops. They reach up to v = -1.18, hence the larger reach of 1.3.
                    return std::min(band, std::max(bow, -(std::min(Circle(u, v, -0.32f, -0.92f, 0.12f),
                                                                   Circle(u, v, 0.32f, -0.92f, 0.12f)))));
                },
                solid(Hex(0xffd23f)));
        break;
    }
    case Icon::Star: {
        auto outline = Star(0, 0.08f, 1.05f, 0.45f);
        auto star = Star(0, 0.08f, 0.9f, 0.38f);
        ShapeIn(c, f, 1.2f, [&](float u, float v) { return Polygon(u, v, outline); },
                solid(Hex(0xc96a00)));
        ShapeIn(c, f, 1.2f, [&](float u, float v) { return Polygon(u, v, star); },
                [](float u, float v) { return Mix(Hex(0xfff59a), Hex(0xffb300), Clamp01((v + 0.8f) / 1.6f + u * 0.1f)); });
        break;
    }
    case Icon::Empty: {
        ShapeIn(c, f, 1.1f, [](float u, float v) { return std::fabs(std::hypot(u, v) - 0.75f) - 0.14f; },
                solid(Rgba{1, 1, 1, 0.85f}));
        // The bar's ends lie 0.71 from the centre, within the ring's band of 0.61 to 0.89, so bar
        // and ring join.
        ShapeIn(c, f, 1.1f,
                [](float u, float v) {
                    return SegmentDistance(u, v, {-0.5f, 0.5f}, {0.5f, -0.5f}) - 0.14f;
                },
                solid(Rgba{1, 1, 1, 0.85f}));
        break;
    }
    }
}

}  // namespace stuntway::art
