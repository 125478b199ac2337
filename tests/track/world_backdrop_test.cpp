// The ring of silhouettes round a level: built from code for every mode, out past the road and
// on the ground below it, seen from inside, and never in the way of a car or a shadow.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/engine.h"
#include "platform/physics3d.h"
#include "platform/render.h"
#include "track/level_data.h"
#include "track/track_builder.h"
#include "track/track_path.h"
#include "track/world_backdrop.h"
#include "track_fixture.h"

namespace stuntway {
namespace {

using testing::TrackTest;

// Builds the backdrop ring around a road's bounding box and inspects the meshes it produces. For
// real levels the box comes from the built TrackPath; other tests pass boxes made by hand to
// isolate the level number or to feed in unusable bounds. The renderers under the ring's root are
// then walked by vertex and triangle, and the geometry is compared with the centre, distance,
// depth, ground height and triangle count that the builder reports.
class WorldBackdropTest : public TrackTest {
protected:
    static BackdropArea AreaOf(int mode, int level) {
        std::vector<LevelData> levels = LoadModeLevels(mode, nullptr);
        EXPECT_LT(level, static_cast<int>(levels.size()));
        std::string error;
        // EXPECT_LT records a failure but lets the function go on, so at() is what stops a level
        // number that is out of range, by throwing.
        const TrackPath path = TrackPath::Build(levels.at(static_cast<std::size_t>(level)), &error);
        EXPECT_FALSE(path.Empty()) << error;
        return {path.BoundsMin(), path.BoundsMax()};
    }
    // m from the road box to `p` in x and z.
    static float FromBox(const BackdropArea& area, const Vec3& p) {
        // On each axis at most one difference is positive, and inside the box's span the result is
        // 0. For x from -100 to 400, a point at 430 gives max(-530, 30) = 30; if it is also 40 m
        // out in z, the distance is hypot(30, 40) = 50.
        const float dx = std::fmax(std::fmax(area.roadMin.x - p.x, p.x - area.roadMax.x), 0.0f);
        const float dz = std::fmax(std::fmax(area.roadMin.z - p.z, p.z - area.roadMax.z), 0.0f);
        return std::hypot(dx, dz);
    }
    static std::vector<MeshRenderer*> Renderers(const WorldBackdrop& b) {
        std::vector<MeshRenderer*> out;
        b.root->GetComponentsInChildren(out, true);
        return out;
    }
};

TEST_F(WorldBackdropTest, RingStandsRoundAndBelowTheRoadOfLevelsOfEveryMode) {
    struct Case {
        int mode, level;
    };
    for (const Case c : {Case{0, 0}, Case{0, 3}, Case{0, 7}, Case{0, 14}, Case{1, 3}, Case{1, 9},
                         Case{2, 3}, Case{2, 12}}) {
        SCOPED_TRACE(std::to_string(c.mode) + "-" + std::to_string(c.level));
        const BackdropArea area = AreaOf(c.mode, c.level);
        const WorldBackdrop b = BuildWorldBackdrop(c.mode, c.level, area);
        ASSERT_TRUE(b.root.Exists());
        EXPECT_EQ(b.root->Name(), "WorldBackdrop");
        // The ground hangs from the lowest point of the road, so it stays below every part of the
        // level.
        EXPECT_FLOAT_EQ(b.groundHeight, area.roadMin.y - kGroundBelowRoad);
        EXPECT_EQ(b.root->GetComponentInChildren<Collider>(true), nullptr);
        const std::vector<MeshRenderer*> rows = Renderers(b);
        ASSERT_FALSE(rows.empty());
        int triangles = 0;
        float sectors[8] = {};
        for (const MeshRenderer* r : rows) {
            EXPECT_FALSE(r->castShadows);
            EXPECT_TRUE(r->cullBackFaces);
            EXPECT_EQ(r->shape, MeshShape::Custom);
            ASSERT_TRUE(r->mesh);
            const auto& v = r->mesh->vertices;
            const auto& idx = r->mesh->indices;
            // The loop below reads three indices at a time, so a leftover index would take it past
            // the end.
            ASSERT_EQ(idx.size() % 3, 0u);
            triangles += static_cast<int>(idx.size() / 3);
            for (std::size_t t = 0; t < idx.size(); t += 3) {
                const Vec3 a = v.at(idx[t]), bb = v.at(idx[t + 1]), cc = v.at(idx[t + 2]);
                const Vec3 mid = (a + bb + cc) / 3.0f;
                // Height is left out so that a front is judged only by whether it faces the ring's
                // axis.
                const Vec3 inward{b.centre.x - mid.x, 0, b.centre.z - mid.z};
                // The winding order sets the direction of this normal, and only its sign matters,
                // so it is not normalised. With back faces culled, a front wound the other way
                // would be invisible from the road.
                const Vec3 n = Cross(bb - a, cc - a);
                // Seen from inside the ring (fronts) or from above (roofs).
                EXPECT_TRUE(Dot(n, inward) > 0 || n.y > 0) << "triangle " << t / 3;
                // The angle runs from -pi to pi and is scaled to one of eight 45-degree sectors.
                // An angle of 0 gives 0.5 * 7.999 = 3.9995, sector 3. Using 7.999 instead of 8
                // keeps an angle of exactly pi in sector 7, inside the array.
                const float angle = std::atan2(mid.x - b.centre.x, mid.z - b.centre.z);
                sectors[static_cast<int>((angle + kPi) / (2 * kPi) * 7.999f)] += 1;
            }
            for (const Vec3& p : v) {
                // One test covers all three coordinates, because a NaN or an infinity in any of
                // them makes the sum non-finite.
                ASSERT_TRUE(std::isfinite(p.x + p.y + p.z));
                // Out past the road by the ring's distance in x and z, no farther than its depth.
                const float gap = FromBox(area, p);
                EXPECT_GE(gap, b.distance - 1);
                EXPECT_LE(gap, b.distance + b.depth + 1);
                EXPECT_GE(p.y, b.groundHeight - 5);
                EXPECT_LT(p.y, area.roadMax.y + 1000);
            }
        }
        // The reported count must equal the triangles actually found in the index lists.
        EXPECT_EQ(triangles, b.triangles);
        // Low-poly, and all the way round.
        EXPECT_GT(triangles, 100);
        EXPECT_LT(triangles, 1500);
        for (float s : sectors) EXPECT_GT(s, 0.0f);
    }
}

TEST_F(WorldBackdropTest, ShapesRepeatPerLevelAndDifferBetweenLevels) {
    // The box is fixed, so any difference in shape can come only from the mode or the level
    // number.
    const BackdropArea area{{-100, 20, -300}, {400, 120, 200}};
    auto firstRow = [&](int mode, int level) {
        const WorldBackdrop b = BuildWorldBackdrop(mode, level, area);
        // The lambda returns by value, so the vertices are a copy that does not depend on the
        // backdrop built here.
        return Renderers(b).at(0)->mesh->vertices;
    };
    for (int mode = 0; mode < kModeCount; ++mode) {
        SCOPED_TRACE(mode);
        // Two separate builds are compared exactly, so the shapes may depend on nothing that
        // changes between calls.
        EXPECT_EQ(firstRow(mode, 4), firstRow(mode, 4));
        EXPECT_NE(firstRow(mode, 4), firstRow(mode, 5));
    }
}

TEST_F(WorldBackdropTest, BoxThatIsNotFiniteOrBeyondTheWorldStillBuildsAFiniteRing) {
    // 1e38 is itself a finite float, but its square is not, so this box passes a plain finiteness
    // check and still overflows in a length calculation.
    const float nan = std::nanf(""), inf = INFINITY, huge = 1e38f;
    // Each centred on the origin once it is made usable.
    for (const BackdropArea area : {BackdropArea{{nan, 0, 0}, {10, 10, 10}},
                                    BackdropArea{{0, 0, 0}, {inf, 10, 10}},
                                    BackdropArea{{-inf, -inf, -inf}, {inf, inf, inf}},
                                    BackdropArea{{-huge, -huge, -huge}, {huge, huge, huge}}}) {
        EXPECT_TRUE(std::isfinite(GroundHeight(area)));
        for (int mode = 0; mode < kModeCount; ++mode) {
            const WorldBackdrop b = BuildWorldBackdrop(mode, 0, area);
            EXPECT_TRUE(std::isfinite(b.centre.x + b.centre.y + b.centre.z));
            // Only x and z must return to the origin; the height just has to be finite.
            EXPECT_NEAR(std::hypot(b.centre.x, b.centre.z), 0.0f, 1e-3f);
            EXPECT_GT(b.triangles, 100);
            for (const MeshRenderer* r : Renderers(b))
                for (const Vec3& p : r->mesh->vertices) ASSERT_TRUE(std::isfinite(p.x + p.y + p.z));
        }
    }
}

}  // namespace
}  // namespace stuntway
