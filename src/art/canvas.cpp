#include "art/canvas.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/log.h"
#include "core/math.h"

namespace stuntway::art {
namespace {

// Anti-aliased coverage of a signed distance (negative inside), in texels.
float Cover(float d) { return Clamp01(0.5f - d); }

}  // namespace

Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Rgba Hex(unsigned rgb, float a) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

float Hash(int x, int y) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

float Noise1(float x, int seed) {
    int i = static_cast<int>(std::floor(x));
    float f = x - static_cast<float>(i);
    float t = f * f * (3 - 2 * f);
    return Lerp(Hash(i, seed), Hash(i + 1, seed), t);
}

void RegisterPicture(const char* name, PicturePainter painter) {
    if (!Pictures::Register(name, std::move(painter)))
        Log::Error(std::string("art: the picture \"") + name + "\" is registered twice");
}

// ---- canvas ---------------------------------------------------------------------------------

Canvas::Canvas(int w, int h) : mW(w), mH(h), mPx(static_cast<std::size_t>(w) * h) {}

void Canvas::Blend(int x, int y, Rgba c, float coverage) {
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

void Canvas::Shape(const std::function<float(float, float)>& sdf,
                   const std::function<Rgba(float, float)>& shade) {
    for (int y = 0; y < mH; ++y)
        for (int x = 0; x < mW; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float c = Cover(sdf(px, py));
            if (c > 0) Blend(x, y, shade(px, py), c);
        }
}

void Canvas::Fill(const std::function<Rgba(float, float)>& shade) {
    Shape([](float, float) { return -1.0f; }, shade);
}

PictureData Canvas::Finish() const {
    PictureData p;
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

// ---- signed distances -----------------------------------------------------------------------

float RoundedBox(float px, float py, float cx, float cy, float hw, float hh, float r) {
    float qx = std::fabs(px - cx) - hw + r, qy = std::fabs(py - cy) - hh + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float Circle(float px, float py, float cx, float cy, float r) {
    return std::hypot(px - cx, py - cy) - r;
}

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

}  // namespace stuntway::art
