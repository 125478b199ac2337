#include "track/world_backdrop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/engine.h"
#include "platform/physics3d.h"
#include "platform/render.h"
#include "track/mode_palette.h"

namespace stuntway {
namespace {

// Pieces of the ring, each culled on its own and drawn in one call: a software rasteriser pays
// for every call, so a few large pieces cost less than many small ones.
constexpr int kArcs = 8;
constexpr float kSink = 3;           // m below the ground, so that no gap shows at the foot
// m from the road's box to the near row: far enough to read as distant, near enough to stand
// inside the draw distance of the lower qualities.
constexpr float kDistance = 450;
constexpr float kFarRow = 260;       // m past the near row
constexpr float kBlockDepth = 35;    // m, the most a roof reaches out
// m of ring that the shapes' sizes are made for; a longer ring gets larger shapes, not more.
constexpr float kPlainLength = 6000;
constexpr float kWorldLimit = 100000;   // m from the origin either way

// Repeatable shapes per mode and level, whatever the game's random generator did before.
class ShapeRandom {
public:
    explicit ShapeRandom(std::uint32_t seed) : mState(seed * 2654435761u + 0x9e3779b9u) {}
    float Range(float lo, float hi) {
        mState = mState * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(mState >> 8) * (1.0f / 16777216.0f);
    }

private:
    std::uint32_t mState;
};

// The ring's line, walked by length: `distance` m out from the road's box in x and z, straight
// along its sides and a quarter circle round each corner.
class Outline {
public:
    Outline(const Vec3& lo, const Vec3& hi, float distance) : mDistance(distance) {
        mCorners[0] = {hi.x, hi.z};
        mCorners[1] = {lo.x, hi.z};
        mCorners[2] = {lo.x, lo.z};
        mCorners[3] = {hi.x, lo.z};
        for (int k = 0; k < 4; ++k) {
            const Vec2 d = mCorners[(k + 1) % 4] - mCorners[k];
            mSide[k] = std::hypot(d.x, d.y);
            mLength += mSide[k] + Turn();
        }
    }
    float Length() const { return mLength; }
    // World point `s` m along the line (wrapped), `out` m further out, at height `y`.
    Vec3 At(float s, float out, float y) const {
        Vec2 base, normal;
        Locate(s, base, normal);
        const float r = mDistance + out;
        return {base.x + normal.x * r, y, base.y + normal.y * r};
    }
    // The horizontal direction into the ring at `s`.
    Vec3 Inward(float s) const {
        Vec2 base, normal;
        Locate(s, base, normal);
        return {-normal.x, 0, -normal.y};
    }

private:
    float Turn() const { return 0.5f * kPi * mDistance; }
    // The point of the box that `s` stands out from, and the outward normal there.
    void Locate(float s, Vec2& base, Vec2& normal) const {
        s = std::fmod(s, mLength);
        if (s < 0) s += mLength;
        for (int k = 0; k < 4; ++k) {
            const float facing = 0.5f * kPi * static_cast<float>(k + 1);
            const Vec2 from = mCorners[k], to = mCorners[(k + 1) % 4];
            if (s <= mSide[k]) {
                const float t = mSide[k] > 0 ? s / mSide[k] : 0;
                base = from + (to - from) * t;
                normal = {std::cos(facing), std::sin(facing)};
                return;
            }
            s -= mSide[k];
            if (s <= Turn() || k == 3) {
                const float turn = facing + 0.5f * kPi * Clamp01(s / std::fmax(Turn(), 1e-3f));
                base = to;
                normal = {std::cos(turn), std::sin(turn)};
                return;
            }
            s -= Turn();
        }
    }

    Vec2 mCorners[4];
    float mSide[4] = {};
    float mDistance;
    float mLength = 0;
};

// Writes the faces of one row into a mesh, each wound to show towards the given side.
class RowWriter {
public:
    RowWriter(TriangleMesh& mesh, const Outline& line, float out)
        : mMesh(mesh), mLine(line), mOut(out) {}
    Vec3 At(float s, float y, float further = 0) const { return mLine.At(s, mOut + further, y); }
    Vec3 Inward(float s) const { return mLine.Inward(s); }
    void Triangle(Vec3 a, Vec3 b, Vec3 c, const Vec3& towards) {
        if (Dot(Cross(b - a, c - a), towards) < 0) std::swap(b, c);
        for (const Vec3& v : {a, b, c}) {
            mMesh.indices.push_back(static_cast<std::uint32_t>(mMesh.vertices.size()));
            mMesh.vertices.push_back(v);
        }
    }
    // A quad a-b-c-d round its edge.
    void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& towards) {
        Triangle(a, b, c, towards);
        Triangle(a, c, d, towards);
    }
    // A face into the ring from s0 to s1 along it, between heights y0 and y1.
    void Front(float s0, float s1, float y0, float y1) {
        Quad(At(s0, y0), At(s1, y0), At(s1, y1), At(s0, y1), Inward(0.5f * (s0 + s1)));
    }
    // A block's front and its roof, `depth` m deep, seen from above.
    void Block(float s0, float s1, float y0, float y1, float depth) {
        Front(s0, s1, y0, y1);
        Quad(At(s0, y1), At(s1, y1), At(s1, y1, depth), At(s0, y1, depth), Vec3::Up());
    }

private:
    TriangleMesh& mMesh;
    const Outline& mLine;
    float mOut;
};

// Rolling hills: a height that runs on round the whole ring (whole waves a lap), so that the arcs
// meet.
struct HillProfile {
    float base = 0, lap = 1, amplitude[3] = {}, phase[3] = {};
    int waves[3] = {};
    float At(float s) const {
        float h = base;
        for (int i = 0; i < 3; ++i)
            h += amplitude[i] *
                 std::sin(2 * kPi * static_cast<float>(waves[i]) * s / lap + phase[i]);
        return h;
    }
};

HillProfile Hills(ShapeRandom& rng, float lap, float low, float high) {
    HillProfile p;
    p.base = 0.5f * (low + high);
    p.lap = lap;
    const float swing = 0.5f * (high - low);
    const float wavelength[3] = {rng.Range(700, 1100), rng.Range(260, 420), rng.Range(110, 170)};
    const float share[3] = {0.55f, 0.3f, 0.15f};
    for (int i = 0; i < 3; ++i) {
        p.waves[i] = std::max(1, static_cast<int>(std::lround(lap / wavelength[i])));
        p.amplitude[i] = swing * share[i];
        p.phase[i] = rng.Range(0, 2 * kPi);
    }
    return p;
}

void HillRow(RowWriter& w, const HillProfile& hills, float s0, float s1, float ground,
             int columns) {
    for (int i = 0; i < columns; ++i) {
        const float b0 = s0 + (s1 - s0) * static_cast<float>(i) / static_cast<float>(columns);
        const float b1 = s0 + (s1 - s0) * static_cast<float>(i + 1) / static_cast<float>(columns);
        w.Quad(w.At(b0, ground - kSink), w.At(b1, ground - kSink), w.At(b1, ground + hills.At(b1)),
               w.At(b0, ground + hills.At(b0)), w.Inward(0.5f * (b0 + b1)));
    }
}

// Towers of a skyline from s0 to s1, a few with a mast; roofs on the near row only.
void SkylineRow(RowWriter& w, ShapeRandom& rng, float s0, float s1, float ground, float scale,
                float low, float high, bool roofs) {
    for (float s = s0; s < s1;) {
        const float end = std::fmin(s + rng.Range(22, 55) * scale, s1);
        float top = rng.Range(low, high);
        const bool tower = rng.Range(0, 1) < 0.2f;
        if (tower) top *= 1.45f;
        if (roofs) w.Block(s, end, ground - kSink, ground + top, rng.Range(15, kBlockDepth));
        else w.Front(s, end, ground - kSink, ground + top);
        if (tower && end - s > 10) {
            const float mid = 0.5f * (s + end);
            w.Front(mid - 1.5f, mid + 1.5f, ground + top, ground + top * 1.18f);
        }
        s = end + rng.Range(0, 12) * scale;
    }
}

// Halls with saw-tooth roofs, chimneys and round-topped tanks.
void IndustryRow(RowWriter& w, ShapeRandom& rng, float s0, float s1, float ground, float scale,
                 float high) {
    const float y0 = ground - kSink;
    for (float s = s0; s < s1;) {
        const float pick = rng.Range(0, 1);
        float end;
        if (pick < 0.45f) {
            end = std::fmin(s + rng.Range(60, 110) * scale, s1);
            const float top = ground + rng.Range(0.25f, 0.45f) * high;
            w.Block(s, end, y0, top, kBlockDepth);
            const int teeth = 3;
            const float tooth = (end - s) / teeth, rise = 0.25f * (top - ground);
            for (int t = 0; t < teeth; ++t) {
                const float a = s + tooth * static_cast<float>(t);
                w.Triangle(w.At(a, top), w.At(a + tooth, top), w.At(a + tooth, top + rise),
                           w.Inward(a + 0.5f * tooth));
            }
        } else if (pick < 0.75f) {
            end = std::fmin(s + rng.Range(7, 12) * scale, s1);
            w.Front(s, end, y0, ground + rng.Range(0.7f, 1.3f) * high);
        } else {
            end = std::fmin(s + rng.Range(30, 48) * scale, s1);
            const float top = ground + rng.Range(0.15f, 0.3f) * high;
            w.Front(s, end, y0, top);
            // The dome: a fan of four over the tank's front.
            const float mid = 0.5f * (s + end), rise = 0.35f * (end - s);
            const auto lift = [&](float a) {
                const float u = 2 * (a - mid) / std::fmax(end - s, 1e-3f);
                return top + rise * (1 - u * u) * 0.7f;
            };
            const Vec3 apex = w.At(mid, top + rise);
            for (int k = 0; k < 4; ++k) {
                const float a = s + (end - s) * static_cast<float>(k) / 4.0f;
                const float b = s + (end - s) * static_cast<float>(k + 1) / 4.0f;
                w.Triangle(w.At(a, lift(a)), w.At(b, lift(b)), apex, w.Inward(mid));
            }
        }
        s = end + rng.Range(8, 40) * scale;
    }
}

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The box as given when it is finite and within a world a car can reach (past that the ring's
// lengths would overflow), else a point at the origin.
BackdropArea Sane(const BackdropArea& area) {
    if (!Finite(area.roadMin) || !Finite(area.roadMax)) return {};
    const auto inWorld = [](const Vec3& v) {
        return Vec3{Clamp(v.x, -kWorldLimit, kWorldLimit), Clamp(v.y, -kWorldLimit, kWorldLimit),
                    Clamp(v.z, -kWorldLimit, kWorldLimit)};
    };
    return {inWorld(area.roadMin), inWorld(area.roadMax)};
}

void AddArc(SceneObject& root, const std::string& name, std::shared_ptr<TriangleMesh> mesh,
            Color color) {
    SceneObject& o = root.AddChild(name);
    auto& r = o.AddComponent<MeshRenderer>();
    r.shape = MeshShape::Custom;
    r.mesh = std::move(mesh);
    r.color = color;
    r.castShadows = false;
    r.cullBackFaces = true;
}

}  // namespace

float GroundHeight(const BackdropArea& area) { return Sane(area).roadMin.y - kGroundBelowRoad; }

WorldBackdrop BuildWorldBackdrop(int mode, int level, const BackdropArea& area) {
    const BackdropArea box = Sane(area);
    const Vec3 lo = box.roadMin, hi = box.roadMax;
    WorldBackdrop out;
    out.groundHeight = GroundHeight(box);
    out.centre = {0.5f * (lo.x + hi.x), out.groundHeight, 0.5f * (lo.z + hi.z)};
    out.distance = kDistance;
    out.depth = kFarRow + kBlockDepth;
    const Outline line(lo, hi, kDistance);
    const float lap = line.Length(), scale = std::fmax(1.0f, lap / kPlainLength);
    // As tall as the road stands above the ground and more, so that the silhouettes rise over the
    // horizon seen from the road.
    const float roadHeight = Clamp(hi.y - out.groundHeight, 60.0f, 1500.0f);
    const float ground = out.groundHeight;

    const ModePalette& palette = PaletteOf(mode);
    ShapeRandom rng(static_cast<std::uint32_t>(mode) * 97u +
                    static_cast<std::uint32_t>(level) * 13u + 7u);
    const HillProfile nearHills = Hills(rng, lap, 0.25f * roadHeight, 0.8f * roadHeight);
    const HillProfile farHills = Hills(rng, lap, 0.6f * roadHeight, 1.5f * roadHeight);
    const Color colour = palette.backdrop;

    SceneObject& root = CreateObject("WorldBackdrop");
    out.root = Handle<SceneObject>(&root);
    for (int i = 0; i < kArcs; ++i) {
        const float s0 = lap * static_cast<float>(i) / kArcs;
        const float s1 = lap * static_cast<float>(i + 1) / kArcs;
        // Both rows in one mesh: the fog sets the far one apart.
        auto mesh = std::make_shared<TriangleMesh>();
        RowWriter nearRow(*mesh, line, 0), farRow(*mesh, line, kFarRow);
        switch (palette.backdropStyle) {
            case BackdropStyle::Hills:
                HillRow(nearRow, nearHills, s0, s1, ground, 16);
                HillRow(farRow, farHills, s0, s1, ground, 16);
                break;
            case BackdropStyle::Skyline:
                SkylineRow(nearRow, rng, s0, s1, ground, scale, 0.3f * roadHeight,
                           0.9f * roadHeight, true);
                SkylineRow(farRow, rng, s0, s1, ground, 1.5f * scale, 0.5f * roadHeight,
                           1.3f * roadHeight, false);
                break;
            case BackdropStyle::Industry:
                IndustryRow(nearRow, rng, s0, s1, ground, scale, roadHeight);
                HillRow(farRow, farHills, s0, s1, ground, 12);
                break;
        }
        out.triangles += static_cast<int>(mesh->indices.size() / 3);
        AddArc(root, "Arc " + std::to_string(i), std::move(mesh), colour);
    }
    return out;
}

}  // namespace stuntway
