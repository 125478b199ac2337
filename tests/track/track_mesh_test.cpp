// Track meshes: every triangle (a, b, c) faces its visible side, the way of Cross(b - a, c - a),
// so that a renderer may leave out back faces; and the road is cut into chunks without losing or
// doubling a quad.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/physics3d.h"
#include "platform/render.h"
#include "track/track_builder.h"
#include "track/track_fixture.h"
#include "track/track_mesh.h"

namespace stuntway::testing {
namespace {

using trackmesh::Profile;

// Three indices in a row make a triangle, so triangle 2 uses indices 6, 7 and 8. k must be 0, 1 or
// 2; nothing checks it here.
Vec3 Corner(const TriangleMesh& m, std::size_t tri, int k) {
    return m.vertices[m.indices[tri * 3 + static_cast<std::size_t>(k)]];
}
// Scaled to unit length, so that a dot product with another unit vector is the cosine of the angle
// between them and can be held against fixed limits such as 0.99.
Vec3 Normal(const TriangleMesh& m, std::size_t tri) {
    Vec3 a = Corner(m, tri, 0), b = Corner(m, tri, 1), c = Corner(m, tri, 2);
    return Cross(b - a, c - a).Normalized();
}
Vec3 Centroid(const TriangleMesh& m, std::size_t tri) {
    return (Corner(m, tri, 0) + Corner(m, tri, 1) + Corner(m, tri, 2)) * (1.0f / 3);
}
// Counts the triangles for which `faces(normal, centroid)` is false.
int CountWrong(const TriangleMesh& m, const std::function<bool(Vec3, Vec3)>& faces) {
    // An empty mesh has nothing wrong and gives 0 as well, so a check that must not pass on a
    // missing mesh has to test for indices first, as the sweep helper below does.
    int wrong = 0;
    for (std::size_t t = 0; t < m.indices.size() / 3; ++t) wrong += !faces(Normal(m, t), Centroid(m, t));
    return wrong;
}

// Sweeps each outline of a road section between two frames and compares the normals with the
// frame's own axes, not the world's, so that one set of checks serves all the poses.
TEST(TrackMeshTest, SweptRoadSectionsFaceTheirVisibleSideInAnyFrame) {
    struct Pose {
        float pitch, yaw, bank;
    };
    // Level, turned, uphill, banked, and upside down at the top of a loop.
    const Pose poses[] = {{0, 0, 0}, {0, 120, 0}, {-25, -40, 0}, {0, 70, 15}, {180, 10, 0}};
    // w is half the road's width. A rail stands from 5 to 5.4 m out on each side and reaches from
    // 0.9 m below the surface, the bottom of the slab, to 0.8 m above it.
    const float w = 5, t = 0.9f, h = 0.8f, rw = 0.4f, radius = 3.5f;
    for (const Pose& p : poses) {
        SCOPED_TRACE("pitch " + std::to_string(p.pitch) + " yaw " + std::to_string(p.yaw) +
                     " bank " + std::to_string(p.bank));
        Quat q = Quat::Euler(p.pitch, p.yaw, p.bank);
        PathFrame f;
        // Away from the origin, so a sweep that ignored the position of its frames would fail the
        // checks against a centre.
        f.position = {10, 40, -3};
        f.forward = q * Vec3::Forward();
        f.up = q * Vec3::Up();
        f.right = q * Vec3::Right();
        // The second frame is turned like the first and lies 4 m ahead, so the swept piece is
        // straight and its flat sides stay flat.
        PathFrame g = f;
        g.position = f.position + f.forward * 4;
        const std::vector<PathFrame> frames{f, g};
        const std::vector<std::size_t> rows{0, 1};
        // A point of the section plane, (x right, y up) of the first frame.
        auto at = [&](float x, float y) { return f.position + f.right * x + f.up * y; };
        // Each call fills a fresh mesh, so the count belongs to one outline alone.
        auto sweep = [&](const Profile& profile) {
            TriangleMesh m;
            trackmesh::Sweep(frames, rows, profile, m);
            EXPECT_FALSE(m.indices.empty());
            return m;
        };
        // 0.99 allows about 8 degrees. In the pose pitched by 180 f.up points down in the world,
        // so a test against world up would turn the result round.
        auto facesUp = [&](Vec3 n, Vec3) { return Dot(n, f.up) > 0.99f; };
        // For a convex solid, every outward face has a normal pointing away from a point inside
        // it. The centre given must therefore lie within the solid, and the test does not suit a
        // curved wall.
        auto facesAwayFrom = [](Vec3 centre) {
            return [centre](Vec3 n, Vec3 c) { return Dot(n, c - centre) > 0; };
        };

        for (bool pipe : {false, true}) {
            trackmesh::RoadSection s = trackmesh::MakeRoadSection(w, 0.6f, t, h, rw, pipe, radius);
            for (const Profile* up : {&s.top, &s.leftCurb, &s.rightCurb, &s.surface})
                EXPECT_EQ(CountWrong(sweep(*up), facesUp), 0);
            // The centre is half the slab's thickness below the surface, 0.45 m down.
            EXPECT_EQ(CountWrong(sweep(s.slab), facesAwayFrom(at(0, -t * 0.5f))), 0);
            ASSERT_EQ(s.rails.size(), 2u);
            ASSERT_EQ(s.railsSeen.size(), 2u);
            // Index 0 is the right side and index 1 the left. The checks depend on that order,
            // since sign places the expected centre or axis.
            for (int side = 0; side < 2; ++side) {
                const float sign = side == 0 ? 1.0f : -1.0f;
                for (const auto* rails : {&s.rails, &s.railsSeen}) {
                    TriangleMesh m = sweep((*rails)[static_cast<std::size_t>(side)]);
                    if (pipe) {
                        // A wall faces the axis of its curve inside, away from it outside, and
                        // up along its rim.
                        Vec3 axis = at(sign * w, radius);
                        // The wall curves about a line running forward through axis, 3.5 m above
                        // the road's edge. Only the sideways and upward parts of out are measured,
                        // because the distance forward along that line says nothing about the
                        // curve.
                        EXPECT_EQ(CountWrong(m, [&](Vec3 n, Vec3 c) {
                                      Vec3 out = c - axis;
                                      float across = Dot(out, f.right), high = Dot(out, f.up);
                                      float reach = std::sqrt(across * across + high * high);
                                      // Flat triangles on the inner curve have their centroids at
                                      // or just within the radius, so up to 3.51 a face is an
                                      // inner one and must look towards the axis. This test comes
                                      // first, leaving only the rim and the outside for the two
                                      // below.
                                      if (reach < radius + 0.01f) return Dot(n, out) < 0;
                                      // The rim lies level with the axis, so a centroid with
                                      // almost no height from it belongs to the rim.
                                      if (std::fabs(high) < 0.01f) return Dot(n, f.up) > 0.99f;
                                      return Dot(n, out) > 0;
                                  }),
                                  0);
                    } else {
                        // The rail runs from -0.9 to 0.8 in height, so its centre is at -0.05,
                        // just under the road surface.
                        EXPECT_EQ(CountWrong(m, facesAwayFrom(at(sign * (w + rw * 0.5f), (h - t) * 0.5f))), 0);
                    }
                }
            }
            // The ends of a road: each outline faces away from the road it closes.
            EXPECT_EQ(s.railEnds.size(), pipe ? 0u : 2u);
            // The same outlines close a road at either end; the flag decides which way the
            // triangles turn. A pipe has no rail outlines, so its end is the slab alone.
            for (bool forward : {false, true}) {
                TriangleMesh m;
                trackmesh::AppendEnd(f, s.slabEnd, forward, m);
                for (const Profile& outline : s.railEnds) trackmesh::AppendEnd(f, outline, forward, m);
                ASSERT_FALSE(m.indices.empty());
                const float sign = forward ? 1.0f : -1.0f;
                EXPECT_EQ(CountWrong(m, [&](Vec3 n, Vec3) { return Dot(n, f.forward) * sign > 0.99f; }), 0);
            }
        }
        // A rail height of 0 gives no rails at all, not flat ones.
        EXPECT_TRUE(trackmesh::MakeRoadSection(w, 0.6f, t, 0, rw, false, radius).rails.empty());
    }
}

TEST(TrackMeshTest, SmallSolidsFaceOutAndFlatMarksFaceUp) {
    const Vec3 centre{3, 1, -2};
    TriangleMesh box;
    // Turned about all three axes and set off the origin, so the faces can be judged only from the
    // box's own centre.
    trackmesh::AppendBox(box, centre, {2, 0.5f, 4}, Quat::Euler(10, 35, -20));
    EXPECT_EQ(CountWrong(box, [&](Vec3 n, Vec3 c) { return Dot(n, c - centre) > 0; }), 0);

    TriangleMesh spikes;
    trackmesh::AppendSpikes(spikes, 3, 1.5f, 0.8f);
    // Every face must lean upward, so the spikes may have no underside: a base facing down would
    // be counted as wrong.
    EXPECT_EQ(CountWrong(spikes, [](Vec3 n, Vec3) { return n.y > 0; }), 0);

    TriangleMesh arrow;
    trackmesh::AppendArrow(arrow, 4, 1.6f, 0.03f);
    ASSERT_FALSE(arrow.indices.empty());
    EXPECT_EQ(CountWrong(arrow, [](Vec3 n, Vec3) { return n.y > 0.99f; }), 0)
        << "a nitro arrow lies on the road and is seen from above";
}

TEST(TrackMeshTest, SplitRowsKeepsEveryQuadOnceInTheChunkOfItsFirstRow) {
    // s holds the distance of each row along the road, and pieces is how many chunks with at least
    // one quad should come out.
    struct Case {
        const char* name;
        std::vector<float> s;
        std::size_t pieces;
    };
    // A quad goes with its first row. In the second case the quad from 158 to 166 crosses 160 but
    // stays in chunk 0, giving rows 100, 150, 158, 166 and then 166, 200. In the third, the row at
    // 160 ends one piece and starts the next. The quad from 10 to 500 is never cut, so it makes
    // one piece, and a single row has no quad to draw.
    const Case cases[] = {
        {"within one chunk", {0, 8, 16, 40}, 1},
        {"across two", {100, 150, 158, 166, 200}, 2},
        {"a row on the boundary", {150, 160, 170}, 2},
        {"one long quad over three chunks", {10, 500}, 1},
        {"a single row", {42}, 0},
    };
    const float chunk = 160;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PathFrame> frames(c.s.size());
        std::vector<std::size_t> rows;
        for (std::size_t i = 0; i < c.s.size(); ++i) {
            // Only the distance is filled in, as the split goes by s and not by where the frames
            // lie.
            frames[i].s = c.s[i];
            rows.push_back(i);
        }
        auto pieces = trackmesh::SplitRows(frames, rows, chunk);
        EXPECT_EQ(pieces.size(), c.pieces);
        std::vector<std::pair<std::size_t, std::size_t>> quads;
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            const auto& piece = pieces[p];
            ASSERT_GE(piece.rows.size(), 2u);
            // The shared row keeps the drawn road free of a crack between pieces. Chunk numbers
            // must rise but may skip, since a long quad can pass over a whole chunk.
            if (p > 0) {
                EXPECT_EQ(piece.rows.front(), pieces[p - 1].rows.back()) << "pieces share a row";
                EXPECT_GT(piece.chunk, pieces[p - 1].chunk);
            }
            for (std::size_t k = 0; k + 1 < piece.rows.size(); ++k) {
                quads.emplace_back(piece.rows[k], piece.rows[k + 1]);
                EXPECT_EQ(trackmesh::ChunkOf(frames[piece.rows[k]].s, chunk), piece.chunk);
            }
        }
        // The quads of the unsplit road in order. Comparing the two lists as they stand catches a
        // quad that is lost, doubled or out of place.
        std::vector<std::pair<std::size_t, std::size_t>> whole;
        for (std::size_t k = 0; k + 1 < rows.size(); ++k) whole.emplace_back(rows[k], rows[k + 1]);
        EXPECT_EQ(quads, whole);
    }
}

// Turning a NaN or an infinite float into an int is undefined in C++, so such input has to be
// caught before the cast. A negative or NaN distance gives chunk 0, as does a length of zero or
// NaN, and an infinite distance stops at 1000000.
TEST(TrackMeshTest, ChunkOfAnyDistanceIsAValidIndex) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float s, length;
        int chunk;
    };
    const Case cases[] = {{0, 160, 0},   {159.9f, 160, 0}, {160, 160, 1},   {-5, 160, 0},
                          {nan, 160, 0}, {inf, 160, 1000000}, {50, 0, 0}, {50, nan, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(trackmesh::ChunkOf(c.s, c.length), c.chunk) << c.s << " / " << c.length;
}

// The slab is closed where the road starts, stops and meets a gap, and nowhere else.
TEST_F(TrackTest, RoadEndsAreClosedAtTheStartTheFinishAndEachGap) {
    std::string error;
    // Two straights meet at 30, where no end may appear, and the gap follows at 60. That leaves
    // four ends: the start, both sides of the gap and the end of the last straight.
    LevelData data = ParseLevel(R"({
      "mode": 0, "level": 2, "width": 10, "start": {"position": [0, 20, 0], "heading": 90},
      "track": [{"type": "straight", "length": 30}, {"type": "straight", "length": 30},
                {"type": "gap", "length": 12, "drop": 1}, {"type": "straight", "length": 40}],
      "objects": [{"type": "endpoint", "at": 100}]})",
                                "gap.json", &error);
    ASSERT_FALSE(data.track.empty()) << error;
    SceneObject& parent = engine.CreateObject("Parent");
    parent.SetActive(false);
    SceneObject& root = BuildLevel(parent, data, nullptr);
    int slabEnds = 0, railEnds = 0;
    std::vector<MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers, true);
    for (MeshRenderer* r : renderers) {
        const std::string& name = r->Object().Name();
        if (name != "Side" && name != "Rails") continue;
        const TriangleMesh& m = *r->mesh;
        // The road runs along +x: ends face along x.
        int along = 0;
        // The long faces of slab and rails run along x, so their normals have almost no x part and
        // only end faces are counted. The absolute value takes in ends facing either way.
        for (std::size_t t = 0; t < m.indices.size() / 3; ++t) along += std::fabs(Normal(m, t).x) > 0.99f;
        (name == "Side" ? slabEnds : railEnds) += along;
    }
    EXPECT_EQ(slabEnds, 4 * 2) << "two triangles at each of the four ends";
    // Four ends, each with two rails of two triangles, make 16.
    EXPECT_EQ(railEnds, 4 * 2 * 2);
}

// The built road: one draw per colour per chunk, each chunk a bounded piece of the road, every
// surface one drives on facing out of the road, and the collider the same one mesh as ever.
TEST_F(TrackTest, RoadIsDrawnPerColourInBoundedChunksFacingUp) {
    // Levels are counted from 0, so index 14 is the fifteenth; at() throws if fewer were loaded.
    std::vector<LevelData> levels = LoadModeLevels(2, nullptr);
    const LevelData& data = levels.at(14);
    ASSERT_FALSE(data.track.empty());
    SceneObject& parent = engine.CreateObject("Parent");
    parent.SetActive(false);
    LevelObjects objs;
    SceneObject& root = BuildLevel(parent, data, &objs);
    TrackPath path = TrackPath::Build(data, nullptr);
    ASSERT_FALSE(path.Empty());

    int chunks = 0, draws = 0;
    for (const auto& child : root.Children()) {
        // rfind with a start of 0 can match only at the front of the name, so this keeps children
        // whose names begin with the words and passes over the rest.
        if (child->Name().rfind("Road chunk", 0) != 0) continue;
        ++chunks;
        std::vector<Color> colours;
        // The bounds start inside out, so the first vertex sets both corners.
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const auto& part : child->Children()) {
            auto* r = part->GetComponent<MeshRenderer>();
            ASSERT_NE(r, nullptr);
            ASSERT_TRUE(r->mesh);
            ++draws;
            // Two parts of one colour in the same chunk could have been a single draw, so a
            // repeated colour fails. Another chunk may use it again.
            for (const Color& c : colours) EXPECT_FALSE(c == r->color) << child->Name();
            colours.push_back(r->color);
            if (part->Name() == "Pillars") continue;   // they reach down to the ground
            for (const Vec3& v : r->mesh->vertices) {
                lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
                hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
            }
            // What is driven on faces out of the road where it lies (up, or in at a loop's top).
            const std::string& name = part->Name();
            // These parts have faces that rightly look sideways or down, so they count towards the
            // size of the chunk but not towards the facing check.
            if (name == "Side" || name == "Rails" || name == "Walls") continue;
            const TriangleMesh& m = *r->mesh;
            float hint = 0;
            int wrong = 0;
            for (std::size_t t = 0; t < m.indices.size() / 3; ++t) {
                Vec3 c = Centroid(m, t);
                // Each triangle starts from the distance found for the one before it. The first of
                // a part has no such distance and passes -1 in place of 60.
                hint = path.Project(c, hint, t == 0 ? -1.0f : 60.0f);
                // A dot product of 0.5 allows up to 60 degrees from the path's own up.
                wrong += Dot(Normal(m, t), path.At(hint).up) < 0.5f;
            }
            EXPECT_EQ(wrong, 0) << child->Name() << " " << name;
        }
        // Height is left out of the limit, so a chunk that climbs is not held to be too long.
        const Vec3 extent = hi - lo;
        EXPECT_LT(std::max(extent.x, extent.z), 200.0f) << child->Name();
    }
    // If no chunk spans more than about 200 m, a road of 2000 m has to give more than 10 of them.
    EXPECT_GT(chunks, static_cast<int>(path.Length() / 200));
    // An average over the whole road: 10 chunks must take fewer than 120 draws, though one chunk
    // alone may have more than 12.
    EXPECT_LT(draws, chunks * 12);
    std::vector<MeshCollider*> colliders;
    root.GetComponentsInChildren(colliders, true);
    // Cutting the road up is for drawing only; physics still gets it whole.
    EXPECT_EQ(colliders.size(), 1u);
}

}  // namespace
}  // namespace stuntway::testing
