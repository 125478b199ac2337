#include "track/start_props.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "track/track_mesh.h"

namespace stuntway {

namespace {

constexpr StartGate kGates[] = {StartGate::Arch, StartGate::Gantry, StartGate::Pylons,
                                StartGate::Flags};
// Far enough ahead of the car's start pose that the chase camera behind it frames the gate.
constexpr float kGateS = 14.0f;

// A fixed integer mix: the plan must not depend on a library's random engine or distribution.
std::uint32_t Mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Each prop kind keeps its own lane on the deck, so that kinds never stand in one another.
float LaneOf(StartPropKind kind) {
    switch (kind) {
        case StartPropKind::Cone: return 0.8f;
        case StartPropKind::Flag: return 1.9f;
        case StartPropKind::BannerBoard: return 3.4f;
        case StartPropKind::LightTower: return 5.6f;
    }
    return 0.8f;
}

void AddRow(StartPlan& plan, StartPropKind kind, float side, float from, float step, int count) {
    for (int i = 0; i < count; ++i)
        plan.props.push_back({kind, from + step * static_cast<float>(i), side, LaneOf(kind)});
}

// Places boxes and pyramids in the frame of the road at one s: x across (+ away from the road
// on the side being dressed), y up, z along the road.
class Placer {
public:
    Placer(const TrackPath& path, float s, float side, float corridorHalf)
        : mFrame(path.At(s)), mSide(side), mEdge(corridorHalf) {
        // Before the road's first frame the dressing runs on along its start straight.
        if (s < 0) mFrame.position = mFrame.position + mFrame.forward * s;
    }
    // `x` in m beyond the corridor's edge (negative: over the road).
    Vec3 At(float x, float y, float z = 0) const {
        return mFrame.position + mFrame.right * (mSide * (mEdge + x)) + mFrame.up * y +
               mFrame.forward * z;
    }
    void Box(TriangleMesh& m, float x, float y, float z, Vec3 size, float roll = 0) const {
        Quat q = mFrame.Rotation();
        if (roll != 0) q = q * Quat::AngleAxis(roll * mSide, Vec3(0, 0, 1));
        trackmesh::AppendBox(m, At(x, y, z), size, q);
    }
    // A square pyramid standing at (x, y) of `base` m a side and `height` m high.
    void Pyramid(TriangleMesh& m, float x, float y, float base, float height) const {
        const float h = base * 0.5f;
        const Vec3 tip = At(x, y + height);
        // Corners counter-clockwise seen from above, whichever side is dressed.
        const Vec3 c[4] = {At(x - h * mSide, y, -h), At(x - h * mSide, y, h),
                           At(x + h * mSide, y, h), At(x + h * mSide, y, -h)};
        auto base0 = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.insert(m.vertices.end(), {c[0], c[1], c[2], c[3], tip});
        for (std::uint32_t k = 0; k < 4; ++k)
            m.indices.insert(m.indices.end(), {base0 + k, base0 + (k + 1) % 4, base0 + 4});
    }

private:
    PathFrame mFrame;
    float mSide, mEdge;
};

void BuildProp(const StartProp& p, const TrackPath& path, float corridorHalf, StartMeshes& out,
               int index) {
    const Placer at(path, p.s, p.side, corridorHalf);
    TriangleMesh& accent = index % 2 ? out.accentB : out.accentA;
    const float x = p.out;
    switch (p.kind) {
        case StartPropKind::Cone:
            at.Box(out.frame, x, 0.04f, 0, {0.7f, 0.08f, 0.7f});
            at.Pyramid(accent, x, 0.08f, 0.5f, 0.85f);
            break;
        case StartPropKind::Flag:
            at.Box(out.frame, x, 2.6f, 0, {0.12f, 5.2f, 0.12f});
            at.Box(accent, x, 4.4f, -0.95f, {0.05f, 1.3f, 1.8f});
            break;
        case StartPropKind::BannerBoard:
            at.Box(out.frame, x, 0.8f, -1.6f, {0.15f, 1.6f, 0.15f});
            at.Box(out.frame, x, 0.8f, 1.6f, {0.15f, 1.6f, 0.15f});
            at.Box(accent, x, 2.2f, 0, {0.15f, 1.5f, 4.2f});
            at.Box(out.light, x - 0.1f, 2.2f, 0, {0.05f, 0.35f, 4.0f});
            break;
        case StartPropKind::LightTower:
            at.Box(out.frame, x, 0.2f, 0, {1.2f, 0.4f, 1.2f});
            at.Box(out.frame, x, 6.2f, 0, {0.35f, 12.0f, 0.35f});
            at.Box(out.frame, x, 12.6f, 0, {0.5f, 1.4f, 2.6f});
            at.Box(out.lamp, x - 0.3f, 12.6f, 0, {0.1f, 1.0f, 2.2f});
            break;
    }
}

void BuildGate(const StartPlan& plan, const TrackPath& path, float corridorHalf,
               StartMeshes& out) {
    const float s = plan.gateS;
    const Placer left(path, s, -1, corridorHalf), right(path, s, 1, corridorHalf);
    // Over the road x runs from the right side's edge inwards: -corridorHalf is the centre line.
    const float c = corridorHalf;
    switch (plan.gate) {
        case StartGate::Arch: {
            const float postH = 6.5f, r = c + 0.7f;
            for (const Placer* p : {&left, &right}) {
                p->Box(out.frame, 0.7f, postH * 0.5f, 0, {0.8f, postH, 0.8f});
                p->Box(out.frame, 0.7f, 0.2f, 0, {1.4f, 0.4f, 1.4f});
            }
            // Half a circle over the road in segments of alternating accents.
            constexpr int kSegments = 9;
            const float seg = kPi * r / kSegments * 1.08f;
            for (int k = 0; k < kSegments; ++k) {
                const float a = kPi * (static_cast<float>(k) + 0.5f) / kSegments;
                const float px = std::cos(a) * r, py = postH + std::sin(a) * r;
                right.Box(k % 2 ? out.accentB : out.accentA, px - c, py, 0, {0.7f, seg, 0.7f},
                          a * 180.0f / kPi);
            }
            break;
        }
        case StartGate::Gantry: {
            const float beamY = 7.8f;
            for (const Placer* p : {&left, &right}) {
                p->Box(out.frame, 0.8f, beamY * 0.5f, 0, {0.7f, beamY + 0.4f, 0.7f});
                p->Box(out.frame, 0.8f, 0.2f, 0, {1.4f, 0.4f, 1.4f});
            }
            right.Box(out.frame, -c, beamY, 0, {2 * c + 2.3f, 0.7f, 0.7f});
            // Two banners hung under the beam, facing the cars.
            const float w = c - 0.4f;
            left.Box(out.accentA, -c + w * 0.5f + 0.2f, beamY - 1.05f, -0.2f, {w, 1.4f, 0.12f});
            right.Box(out.accentB, -c + w * 0.5f + 0.2f, beamY - 1.05f, -0.2f, {w, 1.4f, 0.12f});
            right.Box(out.light, -c, beamY - 1.05f, -0.3f, {2 * c - 1.2f, 0.3f, 0.05f});
            break;
        }
        case StartGate::Pylons:
            for (float dz : {0.0f, 9.0f}) {
                for (const Placer* p : {&left, &right}) {
                    // A tapering tower of alternating accents with a lamp on top.
                    float y = 0;
                    for (int k = 0; k < 4; ++k) {
                        const float h = 2.6f - 0.3f * static_cast<float>(k);
                        const float w = 1.3f - 0.22f * static_cast<float>(k);
                        TriangleMesh& m = k % 2 ? out.accentB : out.accentA;
                        p->Box(m, 0.9f, y + h * 0.5f, dz, {w, h, w});
                        y += h;
                    }
                    p->Box(out.lamp, 0.9f, y + 0.3f, dz, {0.5f, 0.6f, 0.5f});
                }
            }
            break;
        case StartGate::Flags:
            for (int k = 0; k < 3; ++k) {
                const float dz = 4.0f * static_cast<float>(k);
                for (const Placer* p : {&left, &right}) {
                    p->Box(out.frame, 0.5f, 3.8f, dz, {0.14f, 7.6f, 0.14f});
                    p->Box(k % 2 ? out.accentB : out.accentA, 0.5f, 6.6f, dz - 1.05f,
                           {0.05f, 1.6f, 2.0f});
                }
            }
            // A line across with pennants, well above any car.
            right.Box(out.frame, -c, 7.5f, 0, {2 * c + 1.0f, 0.06f, 0.06f});
            for (int k = 0; k < 9; ++k) {
                const float px = -2 * c + (2 * c) * (static_cast<float>(k) + 0.5f) / 9.0f;
                right.Box(k % 2 ? out.accentB : out.accentA, px, 7.0f, 0, {0.5f, 0.8f, 0.04f});
            }
            break;
    }
}

void BuildDeck(const TrackPath& path, float corridorHalf, float floorY, StartMeshes& out) {
    const float length = kStartDressTo - kStartDressFrom;
    const float mid = (kStartDressFrom + kStartDressTo) * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        const Placer at(path, mid, side, corridorHalf);
        at.Box(out.deck, kStartDeckWidth * 0.5f, -0.32f, 0, {kStartDeckWidth, 0.6f, length});
        for (float z : {-length * 0.35f, length * 0.35f}) {
            const Placer leg(path, mid + z, side, corridorHalf);
            const float top = leg.At(0, -0.62f).y;
            const float bottom = std::max(floorY, top - 260);
            if (top - bottom < 1) continue;
            const Vec3 c = leg.At(kStartDeckWidth * 0.5f, 0);
            trackmesh::AppendBox(out.frame, Vec3(c.x, (top + bottom) * 0.5f, c.z),
                                 Vec3(1.4f, top - bottom, 1.4f),
                                 Quat::LookRotation(Vec3(path.At(0).forward.x, 0,
                                                         path.At(0).forward.z)));
        }
    }
}

}  // namespace

const char* StartGateName(StartGate gate) {
    switch (gate) {
        case StartGate::Arch: return "arch";
        case StartGate::Gantry: return "gantry";
        case StartGate::Pylons: return "pylons";
        case StartGate::Flags: return "flags";
    }
    return "arch";
}

StartPlan PlanStart(int mode, int level) {
    StartPlan plan;
    const auto m = static_cast<std::uint32_t>(std::clamp(mode, 0, 1000));
    const auto l = static_cast<std::uint32_t>(std::clamp(level, 0, 1000));
    // Three steps a level through four gates: each mode's 15 levels show every gate.
    plan.gate = kGates[(l * 3 + m) % 4];
    plan.gateS = kGateS;
    const std::uint32_t h = Mix(m * 97 + l + 1);
    // Each side gets two kinds of prop, from the level's own bits.
    for (float side : {-1.0f, 1.0f}) {
        const std::uint32_t bits = side < 0 ? h : h >> 8;
        const int first = static_cast<int>(bits % 4);
        const int second = (first + 1 + static_cast<int>((bits >> 2) % 3)) % 4;
        for (int kind : {first, second}) {
            switch (static_cast<StartPropKind>(kind)) {
                case StartPropKind::Cone:
                    AddRow(plan, StartPropKind::Cone, side, -3.0f + (bits >> 4) % 3, 2.5f, 5);
                    break;
                case StartPropKind::Flag:
                    AddRow(plan, StartPropKind::Flag, side, 2.0f, 6.0f, 5);
                    break;
                case StartPropKind::BannerBoard:
                    AddRow(plan, StartPropKind::BannerBoard, side, 4.0f + (bits >> 6) % 4, 11.0f,
                           3);
                    break;
                case StartPropKind::LightTower:
                    AddRow(plan, StartPropKind::LightTower, side, -2.0f, 30.0f, 2);
                    break;
            }
        }
    }
    return plan;
}

void BuildStartMeshes(const StartPlan& plan, const TrackPath& path, float corridorHalf,
                      float floorY, StartMeshes& out) {
    if (path.Empty() || !(corridorHalf > 0) || !std::isfinite(corridorHalf)) return;
    BuildDeck(path, corridorHalf, floorY, out);
    BuildGate(plan, path, corridorHalf, out);
    int index = 0;
    for (const StartProp& p : plan.props) BuildProp(p, path, corridorHalf, out, index++);
}

}  // namespace stuntway
