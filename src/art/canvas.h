// The canvas the game's pictures are painted on: float RGBA with "over" compositing, shapes given
// as signed distances (negative inside, in texels) and anti-aliased by coverage, and the colour
// and noise helpers the painters share. y grows downwards, as in the finished picture.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "platform/pictures.h"

namespace stuntway::art {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// Inline: painters call these for every texel.
inline Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
inline Rgba Hex(unsigned rgb, float a = 1) {   // 0xRRGGBB
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
inline float Smooth(float e0, float e1, float x) {   // smoothstep
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
float Hash(int x, int y);                             // 0..1, the same on every run
float Noise1(float x, int seed);                      // smooth 1D value noise, 0..1

// Texels [x0, x1) x [y0, y1).
struct Area {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class Canvas {
public:
    Canvas(int w, int h);
    int W() const { return mW; }
    int H() const { return mH; }

    // Splits each shape's rows over up to `threads` threads (1: the calling thread alone). The
    // painter's sdf and shade must then change no state. The bytes do not depend on the count.
    void SetThreads(int threads);
    // The texels a shape can touch whose zero line lies within [left, right] x [top, bottom]
    // (canvas units), with a margin for the anti-aliased edge; clipped to the canvas.
    Area Around(float left, float top, float right, float bottom) const;

    // Lays `c` over texel (x, y) with `coverage` 0..1; outside the canvas does nothing.
    void Blend(int x, int y, Rgba c, float coverage);
    // Paints `shade(x, y)` wherever the signed distance `sdf(x, y)` is inside. With `area`, the
    // texels outside it are left alone: the caller's promise that the shape covers none there.
    template <class Sdf, class Shade>
    void Shape(const Sdf& sdf, const Shade& shade, Area area);
    template <class Sdf, class Shade>
    void Shape(const Sdf& sdf, const Shade& shade) {
        Shape(sdf, shade, Area{0, 0, mW, mH});
    }
    template <class Shade>
    void Fill(const Shade& shade) {
        Shape([](float, float) { return -1.0f; }, shade);
    }
    // 8-bit straight alpha, no slicing.
    PictureData Finish() const;

    // Every shape over the whole canvas on the calling thread, areas and threads set aside: the
    // plain way of painting, which the tests hold the quick one to. For tests only.
    static void PaintPlainly(bool plain);

private:
    Area Clip(Area a) const;
    // Runs `band(y0, y1)` over rows [y0, y1), split over the canvas's threads.
    void ForRows(int y0, int y1, int width, const std::function<void(int, int)>& band) const;

    int mW, mH;
    int mThreads = 1;
    std::vector<Rgba> mPx;
};

inline void Canvas::Blend(int x, int y, Rgba c, float coverage) {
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

template <class Sdf, class Shade>
void Canvas::Shape(const Sdf& sdf, const Shade& shade, Area area) {
    Area a = Clip(area);
    if (a.x0 >= a.x1 || a.y0 >= a.y1) return;
    ForRows(a.y0, a.y1, a.x1 - a.x0, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = a.x0; x < a.x1; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                float c = Clamp01(0.5f - sdf(px, py));   // anti-aliased coverage
                if (c > 0) Blend(x, y, shade(px, py), c);
            }
    });
}

// Registers `painter` under `name`; a name taken already is a painter's mistake: one error line.
void RegisterPicture(const char* name, PicturePainter painter);
// The painter registered under `name` through RegisterPicture, to paint it again (benchmarks, the
// same-bytes tests); nullptr for a name art did not register. Register first, then look up.
const PicturePainter* ArtPainter(std::string_view name);

// ---- signed distances, in texels
struct P2 {
    float x, y;
};
float RoundedBox(float px, float py, float cx, float cy, float hw, float hh, float r);
float Circle(float px, float py, float cx, float cy, float r);
float Polygon(float px, float py, const std::vector<P2>& v);
// A five-pointed star's corners, point up.
std::vector<P2> Star(float cx, float cy, float outer, float inner);

}  // namespace stuntway::art
