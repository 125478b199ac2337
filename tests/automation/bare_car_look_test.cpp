// The bare stage's kit car is seen as a shaped car on four wheels, and drives exactly as it did
// with nothing to see.
#include <cmath>
#include <vector>

#include "automation/bare_stage.h"
#include "kits/vehicle_fixture.h"
#include "platform/render.h"

namespace stuntway::testing {
namespace {

class BareCarLookTest : public VehicleTest {
protected:
    // The kit's default car as the bare stage makes it, with or without its look.
    VehicleController& Car(bool withLook) {
        SceneObject& o = engine.CreateObject("Player");
        o.SetTag("Player");
        o.SetActive(false);
        o.Pose().SetPosition({0, 0.9f, 0});
        auto& car = o.AddComponent<VehicleController>();
        if (withLook) o.AddComponent<BareCarLook>();
        o.SetActive(true);
        return car;
    }
    // Throttle, a weave and a brake; the pose at every step.
    Run Drive(VehicleController& car) { return DriveWeaving(car, 300, 220, 0.04f); }
};

TEST_F(BareCarLookTest, TheKitCarHasABodyAndFourWheelsAndDrivesBitIdentically) {
    VehicleController& unseen = Car(false);
    const float unseenMass = Body(unseen).mass;
    std::vector<Collider*> unseenColliders;
    unseen.Object().GetComponentsInChildren(unseenColliders, true);
    std::vector<MeshRenderer*> none;
    unseen.Object().GetComponentsInChildren(none, true);
    EXPECT_TRUE(none.empty());
    const Run bare = Drive(unseen);
    engine.Destroy(unseen.Object());
    Step();

    VehicleController& car = Car(true);
    std::vector<Collider*> colliders;
    car.Object().GetComponentsInChildren(colliders, true);
    EXPECT_EQ(colliders.size(), unseenColliders.size()) << "the look carries no colliders";
    EXPECT_EQ(Body(car).mass, unseenMass);
    std::vector<MeshRenderer*> renderers;
    car.Object().GetComponentsInChildren(renderers, true);
    EXPECT_GE(renderers.size(), 4u + 8u) << "body parts, four tyres and four rims";
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(car.Wheel(i), nullptr);
        ASSERT_EQ(car.Wheel(i)->Object().ChildCount(), 1u) << "wheel " << i;
        EXPECT_NE(car.Wheel(i)->Object().Child(0).GetComponent<MeshRenderer>(), nullptr);
    }
    for (const char* part : {"BodyPaint", "HeadLamps", "TailLamps"})
        EXPECT_NE(car.Object().FindChild(part), nullptr) << part;

    const Run seen = Drive(car);
    ASSERT_EQ(seen.positions.size(), bare.positions.size());
    for (std::size_t s = 0; s < bare.positions.size(); ++s) {
        ASSERT_EQ(seen.positions[s].x, bare.positions[s].x) << "step " << s;
        ASSERT_EQ(seen.positions[s].y, bare.positions[s].y) << "step " << s;
        ASSERT_EQ(seen.positions[s].z, bare.positions[s].z) << "step " << s;
        ASSERT_EQ(seen.rotations[s].w, bare.rotations[s].w) << "step " << s;
    }
    // The visuals follow the wheels: the rolling car's tyres stand at their colliders' poses.
    for (int i = 0; i < 4; ++i) {
        Vec3 p;
        Quat q;
        car.Wheel(i)->GetWorldPose(p, q);
        EXPECT_LT((car.Wheel(i)->Object().Child(0).Pose().Position() - p).Length(), 1e-4f);
    }
}

}  // namespace
}  // namespace stuntway::testing
