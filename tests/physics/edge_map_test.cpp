// The backend's edge map of a static mesh, filled as contacts ask, against the map Bullet's own
// generator fills up front: the same entries, bit for bit, on meshes with the awkward cases
// (edges shared by three triangles, corners within the weld distance, slivers, flipped faces).
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/bullet/bullet_edges.h"
#include "backends/bullet/bullet_shapes.h"
#include "kits/grid_mesh.h"
#include "physics/physics_fixture.h"

namespace stuntway::testing {
namespace {

// A mesh as the backend hands it to Bullet: one part over the vertex and index arrays.
struct BulletMesh {
    std::shared_ptr<TriangleMesh> mesh;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;

    BulletMesh(std::shared_ptr<TriangleMesh> m, btVector3 scaling) : mesh(std::move(m)) {
        array = std::make_unique<btTriangleIndexVertexArray>();
        array->addIndexedMesh(bullet::IndexedMeshOf(mesh->vertices, mesh->indices), PHY_INTEGER);
        array->setScaling(scaling);
        shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
    }
};

void AddTriangle(TriangleMesh& m, Vec3 a, Vec3 b, Vec3 c) {
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c});
    m.indices.insert(m.indices.end(), {first, first + 1, first + 2});
}

// A road slab with walls: top, bottom and sides of a curving box, each face its own vertices,
// so that the edges are found by position as on the track builder's pieces.
std::shared_ptr<TriangleMesh> CurvedSlab() {
    auto m = std::make_shared<TriangleMesh>();
    auto at = [](int i, float x, float y) {
        const float a = 0.05f * i, r = 40;
        return Vec3{(r + x) * std::cos(a) - r, y + 0.3f * std::sin(0.7f * i), (r + x) * std::sin(a)};
    };
    for (int i = 0; i < 30; ++i)
        for (auto [x0, y0, x1, y1] : {std::array{-5.f, 0.f, 5.f, 0.f}, std::array{5.f, 0.f, 5.f, -1.f},
                                      std::array{5.f, -1.f, -5.f, -1.f},
                                      std::array{-5.f, -1.f, -5.f, 0.f}}) {
            AddTriangle(*m, at(i, x0, y0), at(i + 1, x0, y0), at(i, x1, y1));
            AddTriangle(*m, at(i, x1, y1), at(i + 1, x0, y0), at(i + 1, x1, y1));
        }
    return m;
}

// Cases that each take a branch of the connectivity: an edge shared by three triangles (a fin
// on a floor), a corner moved by less than the weld distance, a sliver too thin to count, a
// duplicate, faces wound the other way, and a fold steeper than a right angle.
std::shared_ptr<TriangleMesh> AwkwardPieces() {
    auto m = GridMesh(6, 6, [](int i, int j) {
        return Vec3{static_cast<float>(j), 0.1f * static_cast<float>((i * j) % 3), static_cast<float>(i)};
    });
    AddTriangle(*m, {1, 0, 1}, {2, 0.1f, 1}, {1.5f, 2, 1});                 // fin on an edge
    AddTriangle(*m, {2, 0.1f + 4e-5f, 1}, {1, 0, 1}, {1.5f, -2, 1.2f});     // welded corner
    AddTriangle(*m, {3, 0, 3}, {4, 0, 3}, {3.5f, 1e-6f, 3});                // sliver
    AddTriangle(*m, {6, 0, 6}, {6, 0, 5}, {7, 0, 6});                       // outside, wound back
    AddTriangle(*m, {6, 0, 5}, {7, 0, 6}, {7, 0, 5});
    AddTriangle(*m, {0, 0, 6}, {0, 0, 5}, {-1, 3, 5.5f});                   // steep fold
    const std::uint32_t dup[3] = {m->indices[6], m->indices[7], m->indices[8]};
    m->indices.insert(m->indices.end(), dup, dup + 3);                      // duplicate
    return m;
}

// Triangles between random points of a small cloud: folds at every angle, both windings, edges
// shared by many triangles.
std::shared_ptr<TriangleMesh> RandomFolds() {
    auto m = std::make_shared<TriangleMesh>();
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 24; ++i) m->vertices.push_back({3 * next(), 3 * next(), 3 * next()});
    for (int t = 0; t < 1500; ++t)
        for (int k = 0; k < 3; ++k)
            m->indices.push_back(static_cast<std::uint32_t>(next() * 24) % 24);
    return m;
}

std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

TEST(EdgeMapTest, EntriesAreThoseOfBulletsGenerator) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<TriangleMesh>()> make;
        btVector3 scaling;
    };
    const Case cases[] = {
        {"bumpy grid", [] {
             return GridMesh(40, 12, [](int i, int j) {
                 const float x = 0.5f * j, z = 0.5f * i;
                 return Vec3{x, 0.2f * std::sin(z * 0.9f + x), z};
             });
         }, btVector3(1, 1, 1)},
        {"curved slab", CurvedSlab, btVector3(1, 1, 1)},
        {"curved slab, scaled", CurvedSlab, btVector3(2, 0.5f, 1)},
        {"awkward pieces", AwkwardPieces, btVector3(1, 1, 1)},
        {"random folds", RandomFolds, btVector3(1, 1, 1)},
    };
    int flagsSeen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.make();
        BulletMesh theirs(mesh, c.scaling), ours(mesh, c.scaling);
        btTriangleInfoMap expected;
        btGenerateInternalEdgeInfo(theirs.shape.get(), &expected);
        bullet::EdgeMap actual(*ours.shape);
        ASSERT_EQ(ours.shape->getTriangleInfoMap(), &actual);
        EXPECT_EQ(actual.size(), 0);   // nothing until asked
        actual.PrepareAll();
        const int triangles = static_cast<int>(mesh->indices.size() / 3);
        EXPECT_EQ(actual.PreparedCount(), triangles);
        EXPECT_EQ(actual.size(), expected.size());
        int connected = 0;
        for (int t = 0; t < triangles; ++t) {
            const btTriangleInfo* e = expected.find(t);
            const btTriangleInfo* a = actual.find(t);
            ASSERT_EQ(a != nullptr, e != nullptr) << "triangle " << t;
            if (!e) continue;
            ++connected;
            flagsSeen |= e->m_flags;
            EXPECT_EQ(a->m_flags, e->m_flags) << "triangle " << t;
            EXPECT_EQ(Bits(a->m_edgeV0V1Angle), Bits(e->m_edgeV0V1Angle)) << "triangle " << t;
            EXPECT_EQ(Bits(a->m_edgeV1V2Angle), Bits(e->m_edgeV1V2Angle)) << "triangle " << t;
            EXPECT_EQ(Bits(a->m_edgeV2V0Angle), Bits(e->m_edgeV2V0Angle)) << "triangle " << t;
        }
        EXPECT_GT(connected, triangles / 2);   // the meshes do connect
    }
    // Every flag came up somewhere, so each was compared.
    EXPECT_EQ(flagsSeen, TRI_INFO_V0V1_CONVEX | TRI_INFO_V1V2_CONVEX | TRI_INFO_V2V0_CONVEX |
                             TRI_INFO_V0V1_SWAP_NORMALB | TRI_INFO_V1V2_SWAP_NORMALB |
                             TRI_INFO_V2V0_SWAP_NORMALB);
}

TEST(EdgeMapTest, PrepareIgnoresTrianglesOutsideTheMesh) {
    BulletMesh m(CurvedSlab(), btVector3(1, 1, 1));
    bullet::EdgeMap map(*m.shape);
    for (auto [part, triangle] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1},
                                  std::pair{0, 240}, std::pair{0, 1 << 30}})
        map.Prepare(part, triangle);
    EXPECT_EQ(map.PreparedCount(), 0);
    map.Prepare(0, 239);
    map.Prepare(0, 239);
    EXPECT_EQ(map.PreparedCount(), 1);
}

// In a world, a mesh collider costs no edge work until something solid touches it, and then
// only the triangles under it.
TEST_F(PhysicsTest, MeshEdgesAreWorkedOutOnlyWhereBodiesTouch) {
    auto floor = GridMesh(100, 100, [](int i, int j) {
        return Vec3{static_cast<float>(j) - 50, 0, static_cast<float>(i) - 50};
    });
    engine.CreateObject("Floor").AddComponent<MeshCollider>().mesh = floor;
    EXPECT_EQ(world.StaticColliderCount(), 1);
    EXPECT_EQ(world.PreparedEdgeTriangles(), 0);
    SceneObject& box = DynamicBox("Box", {0.3f, 0.6f, 0.2f}, {1, 1, 1}, 10);
    for (int i = 0; i < 50; ++i) engine.RunFrame(Time::FixedDeltaTime());
    EXPECT_NEAR(box.Pose().Position().y, 0.5f, 0.05f);
    EXPECT_GT(world.PreparedEdgeTriangles(), 0);
    EXPECT_LT(world.PreparedEdgeTriangles(), 30);
}

}  // namespace
}  // namespace stuntway::testing
