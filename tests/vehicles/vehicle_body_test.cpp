// The shaped bodies and visible wheels of the 27 models: within budget and around the collision
// box, told apart, placed on the wheel colliders, and never changing how a car drives.
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "kits/vehicle_fixture.h"
#include "platform/render.h"
#include "vehicles/vehicle_body.h"
#include "vehicles/vehicle_look.h"
#include "vehicles/vehicle_models.h"
#include "vehicles/vehicle_wheels.h"

namespace stuntway::testing {
namespace {

// Meshes are checked first as plain data, then on a live car in the physics world. The first two
// tests pass their meshes through CheckMesh, which validates each one and returns the triangle
// count that the budgets are held against. The fixture tests build a whole car under a holder
// object and read its poses, colliders and renderers. There a car is destroyed and a step run
// before the next one is built, so that one never stands in the way of another.
float QuatDot(const Quat& a, const Quat& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// A load error is only recorded as a failure, because ASSERT cannot be used in a function that
// returns a value. The tests that index the list without a check rely on the loader filling every
// slot, even that of a refused file.
std::vector<VehicleModel> Models() {
    std::string errors;
    std::vector<VehicleModel> models = LoadVehicleModels(&errors);
    EXPECT_EQ(errors, "");
    return models;
}

// Every index in range and every vertex finite; the triangle count.
std::size_t CheckMesh(const TriangleMesh& m, const std::string& what) {
    // A remainder would mean an incomplete triangle, which the division at the end would silently
    // round away. An empty mesh passes and counts as 0.
    EXPECT_EQ(m.indices.size() % 3, 0u) << what;
    for (std::uint32_t i : m.indices) EXPECT_LT(i, m.vertices.size()) << what;
    for (const Vec3& v : m.vertices)
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << what;
    return m.indices.size() / 3;
}

TEST(VehicleBodies, EachModelIsShapedWithinBudgetAroundItsBoxAndToldApart) {
    // The set drops duplicates, so it reaches the number of models only if no two share style,
    // livery and all three colours. Size is not in the key: two models that differ only in their
    // dimensions count as the same.
    std::set<std::tuple<int, int, std::uint32_t, std::uint32_t, std::uint32_t>> looks;
    // Channels must lie in 0..1 and are cut to 8 bits each: (1, 0.5, 0) becomes 255, 127, 0, that
    // is 0xFF7F00. A value above 1 would spill into the neighbouring channel.
    auto pack = [](Color c) {
        return (std::uint32_t(c.r * 255) << 16) | (std::uint32_t(c.g * 255) << 8) |
               std::uint32_t(c.b * 255);
    };
    for (const VehicleModel& m : Models()) {
        const std::string name = std::to_string(m.model) + " " + m.name;
        const MeshParts body = BuildBodyMeshes(m);
        const WheelMeshes wheels = BuildWheelMeshes(m.spec.wheelRadius, 5);
        std::size_t triangles = 0, parts = 0;
        const Vec3 half = m.spec.bodySize * 0.5f;
        for (int p = 0; p < MeshParts::Count; ++p) {
            const TriangleMesh& mesh = body.Of(static_cast<MeshParts::Part>(p));
            triangles += CheckMesh(mesh, name);
            // Adds 1 only for a part that has triangles, so parts a model does not use stay out of
            // the limits below.
            parts += !mesh.indices.empty();
            for (const Vec3& v : mesh.vertices) {
                // ASSERT ends the test at the first stray vertex instead of reporting thousands. A
                // body 1.8 wide may reach 0.9 + 0.25 = 1.15 to each side.
                ASSERT_LE(std::abs(v.x), half.x + 0.25f) << name;
                ASSERT_LE(std::abs(v.z), half.z + 0.3f) << name;
                ASSERT_GE(v.y, -half.y - m.spec.groundClearance) << name;  // never under the road
                ASSERT_LE(v.y, half.y + 0.5f) << name;
            }
        }
        // Four tyres and four rims; the left rim stands for the right one too, as its mirror image
        // has the same count.
        triangles += 4 * (CheckMesh(*wheels.tyre, name) + CheckMesh(*wheels.rimLeft, name));
        // Holds the body's own TriangleCount against the count made here. The product is formed
        // before the division: 300 tyre and 600 rim indices give 4 * 900 / 3 = 1200.
        EXPECT_EQ(body.TriangleCount() +
                      4 * (wheels.tyre->indices.size() + wheels.rimLeft->indices.size()) / 3,
                  triangles);
        EXPECT_GT(body.TriangleCount(), 150u) << name << ": a shaped hull, not a few boxes";
        std::printf("[figures] model %2d %-20s %4zu triangles in %zu body parts and 8 wheel meshes\n",
                    m.model, m.name.c_str(), triangles, parts);
        EXPECT_LT(triangles, 3000u) << name;
        EXPECT_LE(parts, 9u) << name;
        EXPECT_GE(parts, 4u) << name;  // paint, glass or trim, lamps
        EXPECT_FALSE(body.Of(MeshParts::Lamp).indices.empty()) << name;
        EXPECT_FALSE(body.Of(MeshParts::TailLamp).indices.empty()) << name;
        looks.insert({static_cast<int>(m.style), static_cast<int>(m.livery), pack(m.body),
                      pack(m.accent), pack(m.roof)});
    }
    EXPECT_EQ(looks.size(), 27u) << "two models look the same";
}

// Whatever a file gives within its checked ranges, every style still makes finite meshes within
// the budget.
TEST(VehicleBodies, EveryStyleStaysFiniteAndWithinBudgetAtTheEndsOfTheRanges) {
    struct Extreme {
        Vec3 body;
        float radius, wheelBase, track;
    };
    // Each row pairs sizes that do not fit together. In the first, wheels 3 across stand 10 apart
    // under a box of 0.3, so a builder that assumes sensible proportions would be caught out.
    const Extreme extremes[] = {{{0.3f, 0.3f, 0.3f}, 1.5f, 10, 5},
                                {{12, 12, 12}, 0.1f, 0.5f, 0.5f},
                                {{0.3f, 12, 0.3f}, 0.1f, 10, 0.5f},
                                {{12, 0.3f, 12}, 1.5f, 0.5f, 5}};
    // Walks the styles by number, which needs them to run without gaps from 0 with Taxi last. A
    // style added after Taxi would not be reached, and a new livery has to be added to the list by
    // hand.
    for (int style = 0; style <= static_cast<int>(BodyStyle::Taxi); ++style)
        for (Livery livery : {Livery::Plain, Livery::Stripes, Livery::SideStripe, Livery::TwoTone,
                              Livery::Numbers})
            for (const Extreme& e : extremes) {
                VehicleModel m;
                m.style = static_cast<BodyStyle>(style);
                m.livery = livery;
                // The number and the spoiler are both -1 when not given, so they are set here to
                // ask for those details as well.
                m.number = 88;
                m.spoiler = 1;
                m.spec.bodySize = e.body;
                m.spec.wheelRadius = e.radius;
                m.spec.wheelBase = e.wheelBase;
                m.spec.trackWidth = e.track;
                const std::string what = "style " + std::to_string(style) + " livery " +
                                         std::to_string(static_cast<int>(livery));
                const MeshParts body = BuildBodyMeshes(m);
                std::size_t triangles = 0;
                for (int p = 0; p < MeshParts::Count; ++p)
                    triangles += CheckMesh(body.Of(static_cast<MeshParts::Part>(p)), what);
                // Stricter than the 3000 above because no wheels are counted here, only the body.
                EXPECT_LT(triangles, 2000u) << what;
            }
}

// The left rim is the right one seen in a mirror, so both face outwards.
TEST(VehicleBodies, RimsFaceOutwardsOnBothSides) {
    const WheelMeshes w = BuildWheelMeshes(0.35f, 6);
    // Must hold before the loop below, which reads both rims with one index.
    ASSERT_EQ(w.rimLeft->vertices.size(), w.rimRight->vertices.size());
    float tyreOuter = 0;
    for (const Vec3& v : w.tyre->vertices) tyreOuter = std::max(tyreOuter, v.x);
    EXPECT_NEAR(tyreOuter, TyreWidth(0.35f) * 0.5f, 1e-5f);
    // A right rim vertex at x = 0.13 needs its partner with the same index at -0.13. Only x is
    // compared, so this also relies on both rims listing their vertices in the same order.
    for (std::size_t i = 0; i < w.rimRight->vertices.size(); ++i) {
        EXPECT_GT(w.rimRight->vertices[i].x, tyreOuter);
        EXPECT_FLOAT_EQ(w.rimLeft->vertices[i].x, -w.rimRight->vertices[i].x);
    }
}

// Gives two builds of a model that differ only in what can be seen, and one fixed drive for both,
// so a difference between the recorded paths can come only from the look.
class VehicleLookDrive : public VehicleTest {
protected:
    // Throttle, a weave and a brake; the pose at every step.
    Run Drive(SceneObject& root) {
        return DriveWeaving(*root.GetComponent<VehicleController>(), 260, 200, 0.05f);
    }
    // The model as BuildVehicleModel makes it, without a body or wheels to see.
    SceneObject& Unseen(const VehicleModel& m, SceneObject& parent) {
        return BuildVehicleModel(m, &parent, false);
    }
    SceneObject& Place(SceneObject& holder, SceneObject& root, const VehicleModel& m) {
        // The car is moved while its holder is still asleep, so it wakes at its starting place. A
        // whole body height leaves it room to drop onto its wheels.
        root.Pose().SetPosition({0, m.spec.bodySize.y, 0});
        holder.SetActive(true);
        return root;
    }
};

TEST_F(VehicleLookDrive, TheLookLeavesTheDrivingBitIdenticalAndTheWheelsFollowTheColliders) {
    const std::vector<VehicleModel> models = Models();
    for (int n : {2, 9, 12}) {  // a buggy, a sports car with a wing, a van
        const VehicleModel& m = models[n];
        SceneObject& bareHolder = engine.CreateObject("Holder");
        bareHolder.SetActive(false);
        const Run bare = Drive(Place(bareHolder, Unseen(m, bareHolder), m));
        // The bare car must be gone before the second takes the same spot, or the two would
        // collide and their paths could not match. The recorded run is held by value and outlives
        // the car.
        engine.Destroy(bareHolder);
        Step();

        SceneObject& holder = engine.CreateObject("Holder");
        holder.SetActive(false);
        SceneObject& root = Place(holder, BuildVehicleModel(m, &holder), m);
        std::vector<Collider*> colliders;
        root.GetComponentsInChildren(colliders, true);
        ASSERT_EQ(colliders.size(), 1u) << m.name << ": the visuals carry no colliders";
        const Run seen = Drive(root);
        ASSERT_EQ(seen.positions.size(), bare.positions.size());
        for (std::size_t s = 0; s < bare.positions.size(); ++s) {
            // Compared exactly, without a tolerance: the same inputs must give the same path, and
            // even a tiny push from a visual would show in the last bits. ASSERT stops at the
            // first step that differs.
            ASSERT_EQ(seen.positions[s].x, bare.positions[s].x) << m.name << " step " << s;
            ASSERT_EQ(seen.positions[s].y, bare.positions[s].y) << m.name << " step " << s;
            ASSERT_EQ(seen.positions[s].z, bare.positions[s].z) << m.name << " step " << s;
            ASSERT_EQ(seen.rotations[s].w, bare.rotations[s].w) << m.name << " step " << s;
        }

        // Rolling and steered: each visual stands at its collider's pose, the front ones turned.
        auto& car = *root.GetComponent<VehicleController>();
        // The drive ends on the brake, and inputs stay as they were set. Left on, the brake would
        // hold the wheels and the spin check below would fail.
        car.brakeInput = 0;
        car.throttleInput = 0.6f;
        car.steerInput = 1;
        Step(20);
        Quat before[4];
        for (int i = 0; i < 4; ++i) before[i] = car.Wheel(i)->Object().Child(0).Pose().Rotation();
        Step(3);
        for (int i = 0; i < 4; ++i) {
            WheelCollider& w = *car.Wheel(i);
            ASSERT_GE(w.Object().ChildCount(), 1u);
            SceneObject& visual = w.Object().Child(0);
            ASSERT_NE(visual.GetComponent<MeshRenderer>(), nullptr) << m.name;
            Vec3 p;
            Quat q;
            w.GetWorldPose(p, q);
            EXPECT_LT((visual.Pose().Position() - p).Length(), 1e-4f) << m.name << " wheel " << i;
            // A quaternion and its negative are the same rotation, hence the absolute value. The
            // dot is the cosine of half the angle between them, so 0.99999 allows about half a
            // degree.
            EXPECT_GT(std::abs(QuatDot(visual.Pose().Rotation(), q)), 0.99999f)
                << m.name << " wheel " << i;
            // Over the three steps since the snapshot the wheel must have turned by more than
            // about 1.6 degrees, the angle at which the dot falls to 0.9999.
            EXPECT_LT(std::abs(QuatDot(before[i], visual.Pose().Rotation())), 0.9999f)
                << m.name << " wheel " << i << " does not spin";
        }
        EXPECT_GT(std::abs(car.Wheel(1)->steerAngle), 1.0f);
        engine.Destroy(holder);
        Step();
    }
}

// Lamps and sirens glow through night and fog; the paint, glass and wheels are lit by the sun.
TEST_F(VehicleLookDrive, LampsAndSirensGlowAndNothingElseDoes) {
    const std::vector<VehicleModel> models = Models();
    struct Case {
        const char* part;
        float emission;
    };
    // Matched by object name, so a lamp renamed in the builder would be expected to stay dark and
    // fail. Any name not listed must have an emission of exactly 0.
    const Case glowing[] = {{"HeadLamps", 0.8f}, {"TailLamps", 0.7f}, {"SirenRed", 0.85f},
                            {"SirenBlue", 0.85f}};
    for (int n : {0, 6}) {  // a plain sedan and a police car
        SceneObject& holder = engine.CreateObject("Holder");
        SceneObject& root = BuildVehicleModel(models[n], &holder);
        std::vector<MeshRenderer*> renderers;
        root.GetComponentsInChildren(renderers, true);
        int lit = 0, glows = 0;
        for (MeshRenderer* r : renderers) {
            const std::string& name = r->Object().Name();
            float expected = 0;
            for (const Case& c : glowing)
                if (name == c.part) expected = c.emission;
            EXPECT_FLOAT_EQ(r->emission, expected) << models[n].name << " " << name;
            (expected > 0 ? glows : lit) += 1;
        }
        // Head and tail lamps make 2; the police car adds a red and a blue siren for 4.
        EXPECT_GE(glows, n == 6 ? 4 : 2) << models[n].name;
        EXPECT_GE(lit, 9) << models[n].name << ": paint, glass, trim and eight wheel meshes";
        EXPECT_NE(root.FindChild("BodyPaint"), nullptr);
        engine.Destroy(holder);
        Step();
    }
}

}  // namespace
}  // namespace stuntway::testing
