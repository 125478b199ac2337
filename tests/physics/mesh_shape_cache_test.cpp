// Static mesh shapes shared by content: a level switched off and on, or built again from the
// same data, keeps its tree; other triangles, or the same ones scaled, get their own; meshes
// that cannot be a shape are refused with a log line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "backends/bullet/bullet_shapes.h"
#include "kits/grid_mesh.h"
#include "physics/physics_fixture.h"

namespace stuntway::testing {
namespace {

int LoggedLines(const std::string& part) {
    int n = 0;
    for (const auto& line : Log::Captured()) n += line.text.find(part) != std::string::npos;
    return n;
}

std::shared_ptr<TriangleMesh> Floor(int cells = 20) {
    return GridMesh(cells, cells, [cells](int i, int j) {
        return Vec3{static_cast<float>(j - cells / 2), 0, static_cast<float>(i - cells / 2)};
    });
}

TEST_F(PhysicsTest, MeshCollidersShareTheTreeOfEqualTriangles) {
    SceneObject& level = engine.CreateObject("Level");
    SceneObject& road = level.AddChild("Road");
    road.AddComponent<MeshCollider>().mesh = Floor();
    EXPECT_EQ(world.StaticColliderCount(), 1);
    EXPECT_EQ(world.MeshShapesBuilt(), 1);

    // Switched off and on, and a second collider on an equal copy: no new tree.
    level.SetActive(false);
    EXPECT_EQ(world.StaticColliderCount(), 0);
    level.SetActive(true);
    SceneObject& again = engine.CreateObject("Again");
    again.AddComponent<MeshCollider>().mesh = std::make_shared<TriangleMesh>(*Floor());
    EXPECT_EQ(world.StaticColliderCount(), 2);
    EXPECT_EQ(world.MeshShapesBuilt(), 1);

    // A moved vertex, or a scaled object, is other triangles.
    auto bent = std::make_shared<TriangleMesh>(*Floor());
    bent->vertices[7].y = 0.25f;
    SceneObject& bentObject = engine.CreateObject("Bent");
    bentObject.AddComponent<MeshCollider>().mesh = bent;
    SceneObject& big = engine.CreateObject("Big");
    big.Pose().SetLocalScale({2, 1, 2});
    big.AddComponent<MeshCollider>().mesh = Floor();
    EXPECT_EQ(world.StaticColliderCount(), 4);
    EXPECT_EQ(world.MeshShapesBuilt(), 3);

    // With the others gone, a new collider on the kept shape holds things up where it stands.
    for (SceneObject* o : {&again, &big, &road, &bentObject}) engine.Destroy(*o);
    engine.RunFrame(0);
    SceneObject& box = DynamicBox("Box", {3.2f, 1, 2.1f}, {1, 1, 1}, 5);
    SceneObject& copy = engine.CreateObject("Copy");
    copy.Pose().SetPosition({0, -2, 0});
    copy.AddComponent<MeshCollider>().mesh = Floor();
    Run(1.5f);
    EXPECT_NEAR(box.Pose().Position().y, -1.5f, 0.05f);
    EXPECT_EQ(world.MeshShapesBuilt(), 3);
}

TEST(MeshShapeCacheTest, KeepsUnusedShapesOnlyWithinItsBudget) {
    const auto small = Floor(10), other = Floor(12);   // 200 and 288 triangles
    bullet::MeshShapeCache cache(300);
    auto first = cache.Get(small->vertices, small->indices);
    EXPECT_EQ(cache.Get(small->vertices, small->indices), first);
    first.reset();
    EXPECT_TRUE(cache.Get(small->vertices, small->indices) != nullptr);   // kept: unused, fits
    EXPECT_EQ(cache.Builds(), 1);
    cache.Get(other->vertices, other->indices);    // the two do not fit: the older goes
    cache.Get(small->vertices, small->indices);
    EXPECT_EQ(cache.Builds(), 3);
    // One in use stays whatever the budget.
    bullet::MeshShapeCache none(0);
    auto held = none.Get(small->vertices, small->indices);
    none.Get(other->vertices, other->indices);
    EXPECT_EQ(none.Get(small->vertices, small->indices), held);
    EXPECT_EQ(none.Builds(), 2);
}

TEST_F(PhysicsTest, MeshesThatCannotBeAShapeAreRefusedWithALogLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Vec3 bad;
        const char* says;
    };
    for (const Case& c : {Case{"nan", {0, nan, 0}, "not a finite point"},
                          Case{"infinite", {inf, 0, 0}, "not a finite point"},
                          Case{"far", {3e38f, 0, -3e38f}, nullptr}}) {
        for (bool moving : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (moving ? ", on a body" : ", static"));
            Log::StartCapture();
            Log::ClearCaptured();
            auto mesh = Floor(4);
            mesh->vertices[3] = c.bad;
            SceneObject& o = engine.CreateObject(c.name);
            if (moving) o.AddComponent<RigidBody>();
            o.AddComponent<MeshCollider>().mesh = mesh;
            const int before = world.StaticColliderCount();
            Run(0.1f);
            if (c.says) {
                EXPECT_EQ(LoggedLines(c.says), 1);
                EXPECT_EQ(before, 0);
            } else {
                EXPECT_EQ(LoggedLines("MeshCollider"), 0);   // far but finite: kept
            }
            Log::StopCapture();
            engine.Destroy(o);
            engine.RunFrame(0);
        }
    }
}

}  // namespace
}  // namespace stuntway::testing
