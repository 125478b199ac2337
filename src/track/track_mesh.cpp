/*
 * Builds triangle meshes from sampled centreline frames and 2D cross-sections, and adds a few
 * standalone shapes such as boxes, spikes and arrows. The frames of a stretch are first thinned to
 * the rows worth keeping; those rows can be cut into chunk pieces, and the profiles of a road
 * section are swept along them, with flat outlines closing the ends. Meshes are only appended to
 * and no state is kept between calls, so many shapes can share one mesh. Corner order carries
 * meaning throughout, because it decides which side of a triangle is visible.
 */
#include "track/track_mesh.h"

#include <algorithm>
#include <cmath>

namespace stuntway::trackmesh {

namespace {

constexpr float kWallSkin = 0.15f;   // m, thickness of a pipe's wall as seen

void Tri(TriangleMesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
}

// Quad a-b-c-d as the triangles a-b-c and a-c-d; list the corners so that Cross(b - a, c - a)
// points out of the solid.
void Quad(TriangleMesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    // Taken before the insert, so that the indices point at these four corners and not at earlier
    // ones.
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c, d});
    Tri(m, base, base + 1, base + 2);
    Tri(m, base, base + 2, base + 3);
}

}  // namespace

// Picks the frames that become cross-sections: both ends, plus those between that lie far enough
// from, or are turned enough against, the last one kept. An invalid range gives no rows, and first
// == last gives a single row, which Sweep ignores.
std::vector<std::size_t> Rows(const std::vector<PathFrame>& frames, std::size_t first,
                              std::size_t last, float maxSpacing) {
    std::vector<std::size_t> rows;
    if (first > last || last >= frames.size()) return rows;
    rows.push_back(first);
    for (std::size_t i = first + 1; i < last; ++i) {
        const PathFrame& prev = frames[rows.back()];
        const PathFrame& f = frames[i];
        bool far = f.s - prev.s >= maxSpacing;
        // 0.9994 is the cosine of about 2 degrees. Comparing with the last kept row, not the
        // previous frame, lets a slow bend add up until it earns a row; testing up as well catches
        // a road that banks without changing direction.
        bool turned = Dot(prev.forward, f.forward) < 0.9994f || Dot(prev.up, f.up) < 0.9994f;
        if (far || turned) rows.push_back(i);
    }
    if (last != first) rows.push_back(last);
    return rows;
}

// Each profile point is x along the frame's right and y along its up. Neighbouring quads share
// vertices, and the profile stays open: its last point is not joined to its first.
void Sweep(const std::vector<PathFrame>& frames, const std::vector<std::size_t>& rows,
           const Profile& profile, TriangleMesh& mesh) {
    if (rows.size() < 2 || profile.size() < 2) return;
    const std::size_t n = profile.size();
    auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (std::size_t r : rows) {
        const PathFrame& f = frames[r];
        for (const Vec2& p : profile) mesh.vertices.push_back(f.position + f.right * p.x + f.up * p.y);
    }
    // Row k, point j -> base + k * n + j. A profile running left to right across the top
    // gives an up-facing surface with this order.
    for (std::size_t k = 0; k + 1 < rows.size(); ++k) {
        for (std::size_t j = 0; j + 1 < n; ++j) {
            auto a = static_cast<std::uint32_t>(base + k * n + j);
            auto b = static_cast<std::uint32_t>(base + (k + 1) * n + j);
            auto c = static_cast<std::uint32_t>(base + (k + 1) * n + j + 1);
            auto d = static_cast<std::uint32_t>(base + k * n + j + 1);
            Tri(mesh, a, b, d);
            Tri(mesh, b, c, d);
        }
    }
}

// Profiles traced left to right face up, and each other direction follows from that: downwards
// faces right, right to left faces down. Reversing a list turns its surface inside out. A pipe
// takes precedence over rails and leaves railEnds empty; with neither, all the rail lists stay
// empty.
RoadSection MakeRoadSection(float halfWidth, float curb, float thickness, float railHeight,
                            float railWidth, bool pipe, float pipeRadius) {
    const float w = halfWidth, t = thickness;
    RoadSection r;
    // The top leaves out the strips that the curbs fill: with halfWidth 5 and curb 0.4 it runs
    // from -4.6 to 4.6, and the right curb from 4.6 to 5, raised 1 cm. The surface profile spans
    // the full width without that step.
    r.top = {{-w + curb, 0}, {w - curb, 0}};
    r.leftCurb = {{-w, 0.01f}, {-w + curb, 0.01f}};
    r.rightCurb = {{w - curb, 0.01f}, {w, 0.01f}};
    r.slab = {{w, 0}, {w, -t}, {-w, -t}, {-w, 0}};
    r.surface = {{-w, 0}, {w, 0}};
    if (pipe) {
        // Quarter circles about (+-w, radius), traced so that they face their centre.
        Profile right, left;
        for (int k = 0; k <= 6; ++k) {
            // Steps of 15 degrees, from flat at the road edge (w, 0) to vertical at (w + radius,
            // radius).
            float a = (kPi * 0.5f) * k / 6;
            right.push_back({w + pipeRadius * std::sin(a), pipeRadius * (1 - std::cos(a))});
        }
        // Mirroring x alone would flip the facing, so the order is reversed as well.
        for (auto it = right.rbegin(); it != right.rend(); ++it) left.push_back({-it->x, it->y});
        r.rails = {right, left};
        // Seen from outside too: a wall kWallSkin thick, its inside as driven on, its rim
        // facing up and its outer skin facing out and down.
        Profile rightSeen = right;
        const float outer = pipeRadius + kWallSkin;
        for (int k = 6; k >= 0; --k) {
            float a = (kPi * 0.5f) * k / 6;
            rightSeen.push_back({w + outer * std::sin(a), pipeRadius - outer * std::cos(a)});
        }
        Profile leftSeen;
        for (auto it = rightSeen.rbegin(); it != rightSeen.rend(); ++it) leftSeen.push_back({-it->x, it->y});
        r.railsSeen = {rightSeen, leftSeen};
    } else if (railHeight > 0) {
        const float h = railHeight, rw = railWidth;
        r.rails = {Profile{{w, 0}, {w, h}, {w + rw, h}, {w + rw, -t}},
                   Profile{{-w - rw, -t}, {-w - rw, h}, {-w, h}, {-w, 0}}};
        // Same as rails but with the underside closed back to the road edge.
        r.railsSeen = {Profile{{w, 0}, {w, h}, {w + rw, h}, {w + rw, -t}, {w, -t}},
                       Profile{{-w, -t}, {-w - rw, -t}, {-w - rw, h}, {-w, h}, {-w, 0}}};
        r.railEnds = {Profile{{w, -t}, {w + rw, -t}, {w + rw, h}, {w, h}},
                      Profile{{-w - rw, -t}, {-w, -t}, {-w, h}, {-w - rw, h}}};
    }
    r.slabEnd = {{-w, -t}, {w, -t}, {w, 0}, {-w, 0}};
    return r;
}

// Fans out from the first point, so the outline must be convex and listed counterclockwise in
// right/up coordinates, as slabEnd and railEnds are.
void AppendEnd(const PathFrame& frame, const Profile& outline, bool facingForward,
               TriangleMesh& mesh) {
    if (outline.size() < 3) return;
    auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const Vec2& p : outline) mesh.vertices.push_back(frame.position + frame.right * p.x + frame.up * p.y);
    for (std::uint32_t k = 1; k + 1 < outline.size(); ++k) {
        if (facingForward)
            Tri(mesh, base, base + k, base + k + 1);
        else
            Tri(mesh, base, base + k + 1, base + k);
    }
}

int ChunkOf(float s, float chunkLength) {
    // Written as negations so that NaN also lands in chunk 0.
    if (!(s > 0) || !(chunkLength > 0)) return 0;
    // The cap keeps the cast within the range of int.
    return static_cast<int>(std::min(s / chunkLength, 1e6f));
}

// An interval between two rows belongs to the chunk its first row lies in. With rows at 0, 100,
// 200 and 300 m and 160 m chunks, chunk 0 gets 0, 100 and 200, and chunk 1 gets 200 and 300. The
// repeated row leaves no gap, and every piece has the two rows Sweep needs.
std::vector<RowPiece> SplitRows(const std::vector<PathFrame>& frames,
                                const std::vector<std::size_t>& rows, float chunkLength) {
    std::vector<RowPiece> pieces;
    if (rows.size() < 2) return pieces;
    for (std::size_t k = 0; k + 1 < rows.size(); ++k) {
        int chunk = ChunkOf(frames[rows[k]].s, chunkLength);
        if (pieces.empty() || pieces.back().chunk != chunk) {
            pieces.push_back({chunk, {rows[k]}});
        }
        pieces.back().rows.push_back(rows[k + 1]);
    }
    return pieces;
}

void AppendQuad(TriangleMesh& mesh, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    Quad(mesh, a, b, c, d);
}

void AppendBox(TriangleMesh& mesh, const Vec3& centre, const Vec3& size, const Quat& rotation) {
    Vec3 h = size * 0.5f;
    // Takes corner signs of -1 or 1, scales them by the half size and rotates about the centre.
    auto P = [&](float x, float y, float z) { return centre + rotation * Vec3(x * h.x, y * h.y, z * h.z); };
    // Each face listed so that its normal points outward.
    Quad(mesh, P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1));      // top
    Quad(mesh, P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1));  // bottom
    Quad(mesh, P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1));      // front (+z)
    Quad(mesh, P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1));  // back
    Quad(mesh, P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1));      // right
    Quad(mesh, P(-1, -1, -1), P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1));  // left
}

void AppendSpikes(TriangleMesh& mesh, float width, float depth, float height) {
    // Rounds to whole spikes about 0.5 m apart, at least one, then stretches the step to fit: a
    // width of 2.2 gives 4 spikes, 0.55 apart.
    int count = std::max(1, static_cast<int>(std::round(width / 0.5f)));
    float step = width / count;
    int rows = std::max(1, static_cast<int>(std::round(depth / 0.5f)));
    float rowStep = depth / rows;
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < count; ++i) {
            float cx = -width * 0.5f + step * (i + 0.5f);
            float cz = -depth * 0.5f + rowStep * (r + 0.5f);
            // 0.45 of a step to each side leaves a tenth of the step free between bases.
            float hx = step * 0.45f, hz = rowStep * 0.45f;
            Vec3 tip{cx, height, cz};
            Vec3 a{cx - hx, 0, cz - hz}, b{cx + hx, 0, cz - hz}, c{cx + hx, 0, cz + hz},
                d{cx - hx, 0, cz + hz};
            auto base = static_cast<std::uint32_t>(mesh.vertices.size());
            mesh.vertices.insert(mesh.vertices.end(), {a, b, c, d, tip});
            // Four sides only; the base at y = 0 has no face.
            Tri(mesh, base + 0, base + 4, base + 1);
            Tri(mesh, base + 1, base + 4, base + 2);
            Tri(mesh, base + 2, base + 4, base + 3);
            Tri(mesh, base + 3, base + 4, base + 0);
        }
    }
}

void AppendArrow(TriangleMesh& mesh, float width, float length, float lift) {
    float hw = width * 0.5f, hl = length * 0.5f, arm = width * 0.28f;
    // Two chevron arms, each a flat quad, meeting at the tip; facing up (+y).
    Vec3 tip{0, lift, hl};
    // Both ends of an arm measure 1.4 * arm along z, which keeps its edges parallel. For width 2
    // and length 3, arm is 0.56: the tip is at z = 1.5, the inner tip at 0.716.
    Vec3 tipIn{0, lift, hl - arm * 1.4f};
    Quad(mesh, Vec3(-hw, lift, -hl + arm), Vec3(-hw, lift, -hl + arm * 2.4f), tip, tipIn);
    // Starts from the front corner, unlike the left arm, since mirroring would otherwise turn it
    // face down.
    Quad(mesh, Vec3(hw, lift, -hl + arm * 2.4f), Vec3(hw, lift, -hl + arm), tipIn, tip);
}

// Indices are shifted past the vertices already present. The other mesh must be a different
// object, as it is read while this one grows.
void Append(TriangleMesh& mesh, const TriangleMesh& other) {
    auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), other.vertices.begin(), other.vertices.end());
    for (auto i : other.indices) mesh.indices.push_back(base + i);
}

}  // namespace stuntway::trackmesh
