/*
 * Holds the parts of the canvas that need not be inlined into painters, along with the noise,
 * distance functions and painter registry. A shape's bounds pass through Around and Clip, then
 * ForRows splits the surviving rows into bands, and Finish uses the same split to convert floats
 * to bytes. One process-wide flag switches every canvas to whole-area painting on a single thread.
 * The registry is a plain map without a lock.
 */
#include "art/canvas.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "core/log.h"
#include "core/math.h"

namespace stuntway::art {
namespace {

std::atomic<bool> gPlain{false};

// Below this many texels a shape is painted on the calling thread: starting threads costs more.
constexpr long kTexelsPerThread = 32 * 1024;

std::map<std::string, std::shared_ptr<const PicturePainter>, std::less<>>& ArtPainters() {
    static std::map<std::string, std::shared_ptr<const PicturePainter>, std::less<>> painters;
    return painters;
}

}  // namespace

float Hash(int x, int y) {
    // Unsigned arithmetic wraps by definition, so negative coordinates are fine. The low 24 bits
    // fit a float exactly, and both 0 and 1 can occur.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

float Noise1(float x, int seed) {
    // Floor rather than truncation keeps the cells even below zero. The smoothstep weight has zero
    // slope at whole numbers, so neighbouring cells join without a kink.
    int i = static_cast<int>(std::floor(x));
    float f = x - static_cast<float>(i);
    float t = f * f * (3 - 2 * f);
    return Lerp(Hash(i, seed), Hash(i + 1, seed), t);
}

void RegisterPicture(const char* name, PicturePainter painter) {
    // The picture registry and the map share one painter object. An empty painter or a refused
    // name leaves the map unchanged.
    auto shared = std::make_shared<const PicturePainter>(std::move(painter));
    if (!*shared || !Pictures::Register(name, [shared] { return (*shared)(); })) {
        Log::Error(std::string("art: the picture \"") + name + "\" is registered twice");
        return;
    }
    ArtPainters().emplace(name, std::move(shared));
}

const PicturePainter* ArtPainter(std::string_view name) {
    auto it = ArtPainters().find(name);
    return it == ArtPainters().end() ? nullptr : it->second.get();
}

// ---- canvas ---------------------------------------------------------------------------------

Canvas::Canvas(int w, int h) : mW(w), mH(h), mPx(static_cast<std::size_t>(w) * h) {}

void Canvas::SetThreads(int threads) { mThreads = std::clamp(threads, 1, 16); }

void Canvas::PaintPlainly(bool plain) { gPlain.store(plain); }

Area Canvas::Around(float left, float top, float right, float bottom) const {
    // A texel is touched when the distance at its centre is under half a texel; two texels of
    // margin on each side keep the rounding of the bounds well clear of that.
    auto on = [](float v, int n) { return static_cast<int>(Clamp(v, 0, static_cast<float>(n))); };
    // An infinite or NaN bound opens the area to the canvas edge. A finite 100.3 gives 98 as the
    // low bound and 103 as the exclusive high one.
    auto lo = [&](float v, int n) { return std::isfinite(v) ? on(std::floor(v) - 2, n) : 0; };
    auto hi = [&](float v, int n) { return std::isfinite(v) ? on(std::ceil(v) + 2, n) : n; };
    return {lo(left, mW), lo(top, mH), hi(right, mW), hi(bottom, mH)};
}

Area Canvas::Clip(Area a) const {
    if (gPlain.load(std::memory_order_relaxed)) return {0, 0, mW, mH};
    // Bounds wholly off the canvas come out with start at or past end, which Shape treats as
    // nothing to paint.
    return {std::max(a.x0, 0), std::max(a.y0, 0), std::min(a.x1, mW), std::min(a.y1, mH)};
}

void Canvas::ForRows(int y0, int y1, int width,
                     const std::function<void(int, int)>& band) const {
    // The division rounds down, so a second thread needs at least 65536 texels. A full 960 by 540
    // fill would allow 15, and the thread setting then limits it.
    long texels = static_cast<long>(y1 - y0) * width;
    int n = gPlain.load(std::memory_order_relaxed)
                ? 1
                : static_cast<int>(std::min<long>(mThreads, texels / kTexelsPerThread));
    static const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // No more bands than rows, so none is empty.
    n = std::min({n, y1 - y0, cores});
    if (n <= 1) {
        band(y0, y1);
        return;
    }
    // Each texel is painted by exactly one band, from its own values alone: the split changes
    // which thread paints a row, never what it paints.
    std::vector<std::thread> others;
    // Reserving first means no reallocation can fail while threads are already running; destroying
    // an unjoined thread would end the process.
    others.reserve(static_cast<std::size_t>(n - 1));
    int rows = y1 - y0;
    int started = 1;
    try {
        for (; started < n; ++started)
            others.emplace_back(band, y0 + rows * started / n, y0 + rows * (started + 1) / n);
    } catch (const std::system_error&) {
        // No thread to be had: the bands not started are painted here.
    }
    // Each band ends by the same formula that starts the next, so no row is missed or doubled: 10
    // rows over 4 bands split at 2, 5 and 7.
    band(y0, y0 + rows / n);
    for (int i = started; i < n; ++i) band(y0 + rows * i / n, y0 + rows * (i + 1) / n);
    // The band refers to variables on the caller's stack, so every thread must finish before this
    // returns.
    for (std::thread& t : others) t.join();
}

PictureData Canvas::Finish() const {
    PictureData p;
    p.width = mW;
    p.height = mH;
    p.rgba.resize(mPx.size() * 4);
    ForRows(0, mH, mW, [&](int y0, int y1) {
        for (std::size_t i = std::size_t(y0) * mW; i < std::size_t(y1) * mW; ++i) {
            const Rgba& c = mPx[i];
            p.rgba[i * 4 + 0] = static_cast<std::uint8_t>(std::lround(Clamp01(c.r) * 255));
            p.rgba[i * 4 + 1] = static_cast<std::uint8_t>(std::lround(Clamp01(c.g) * 255));
            p.rgba[i * 4 + 2] = static_cast<std::uint8_t>(std::lround(Clamp01(c.b) * 255));
            p.rgba[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(Clamp01(c.a) * 255));
        }
    });
    return p;
}

// ---- signed distances -----------------------------------------------------------------------

float RoundedBox(float px, float py, float cx, float cy, float hw, float hh, float r) {
    // Measures to a box shrunk by r, then takes r off again, which rounds the corners. At the
    // centre of a box with half sizes 34 and 10 and r = 5 it gives -5 - 5 = -10, the depth to the
    // nearest side. Keep r within both half sizes.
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
        // Nearest point along the edge, held to its ends. Neighbouring corners must differ, as the
        // squared edge length divides here.
        float t = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
        float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        // Counts edges crossed to the right of the point; an odd count means inside, whatever the
        // winding. The first test skips level edges, so the division below it never meets zero,
        // and counts a shared corner once.
        if ((v[i].y > py) != (v[j].y > py) &&
            px < (v[j].x - v[i].x) * (py - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? -std::sqrt(d) : std::sqrt(d);
}

std::vector<P2> Star(float cx, float cy, float outer, float inner) {
    std::vector<P2> v;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up, as y grows downwards, and steps 36 degrees, alternating outer and
        // inner corners.
        float a = -kPi / 2 + i * kPi / 5;
        float r = i % 2 ? inner : outer;
        v.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return v;
}

}  // namespace stuntway::art
