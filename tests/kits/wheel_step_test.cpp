// How the wheels of a car are stepped: together by their controller, once per step, with a
// result that does not depend on the order the frame loop meets the wheel components in.
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "kits/grid_mesh.h"
#include "kits/vehicle_fixture.h"

namespace stuntway::testing {
namespace {

// Bumps under the left and the right wheels out of phase, so that the car rocks from corner to
// corner and a wheel leaves the ground now and then.
float BumpHeight(float x, float z) {
    const float side = x < 0 ? 0.0f : 1.7f;
    return 0.22f * std::sin(z * 0.55f + side) * std::fabs(std::sin(z * 0.13f));
}

std::shared_ptr<TriangleMesh> BumpyRoad() {
    // 0.5 m cells over 160 m x 12 m.
    return GridMesh(320, 24, [](int i, int j) {
        const float z = 0.5f * i - 20, x = 0.5f * j - 6;
        return Vec3{x, BumpHeight(x, z), z};
    });
}

struct DriveResult {
    Vec3 position;
    Quat rotation;
    int stepsOnFewerWheels = 0;   // steps with one to three wheels on the ground
};

// A world of its own per drive, so that two drives start from exactly the same state. The
// wheel objects are made before the controller, in `order`, so that their components are met
// by the frame loop in that order.
DriveResult DriveOverBumps(const std::array<int, 4>& order) {
    bullet::BulletWorld world;   // outlives the engine's objects
    Engine engine;
    Log::SetSink(nullptr);
    Physics::SetGravity({0, -9.81f, 0});
    world.Install(engine);
    engine.RegisterScene("Test", 0, [](Engine&) {});
    engine.LoadScene(0);
    engine.RunFrame(0);
    engine.CreateObject("Road").AddComponent<MeshCollider>().mesh = BumpyRoad();

    SceneObject& o = engine.CreateObject("Car");
    o.SetActive(false);
    o.Pose().SetPosition({0, 1.1f, 0});
    for (int i : order) o.AddChild(VehicleController::kWheelNames[i]).AddComponent<WheelCollider>();
    auto& car = o.AddComponent<VehicleController>();
    o.SetActive(true);

    DriveResult r;
    const float dt = Time::FixedDeltaTime();
    for (int s = 0; s < 50; ++s) engine.RunFrame(dt);   // settle
    for (int s = 0; s < 250; ++s) {
        car.throttleInput = car.speed < 45 ? 0.8f : 0.2f;
        car.steerInput = 0.6f * std::sin(s * 0.05f);
        engine.RunFrame(dt);
        const int grounded = car.GroundedWheelCount();
        r.stepsOnFewerWheels += grounded > 0 && grounded < 4;
    }
    RigidBody& body = *o.GetComponent<RigidBody>();
    r.position = body.Position();
    r.rotation = body.Rotation();
    return r;
}

TEST(WheelStepTest, PoseDoesNotDependOnTheOrderOfTheWheelComponents) {
    const DriveResult usual = DriveOverBumps({0, 1, 2, 3});
    const DriveResult reversed = DriveOverBumps({3, 2, 1, 0});
    const DriveResult mixed = DriveOverBumps({2, 0, 3, 1});
    std::printf("[figures] over the bumps: %d steps on fewer than four wheels, ended at "
                "(%.3f, %.3f, %.3f)\n",
                usual.stepsOnFewerWheels, usual.position.x, usual.position.y, usual.position.z);
    // The drive did what it is for: the car went somewhere and lifted wheels on the way.
    ASSERT_GT(usual.position.z, 20.0f);
    ASSERT_GT(usual.stepsOnFewerWheels, 10);
    for (const DriveResult* other : {&reversed, &mixed}) {
        EXPECT_EQ(other->stepsOnFewerWheels, usual.stepsOnFewerWheels);
        EXPECT_EQ(other->position.x, usual.position.x);
        EXPECT_EQ(other->position.y, usual.position.y);
        EXPECT_EQ(other->position.z, usual.position.z);
        EXPECT_EQ(other->rotation.x, usual.rotation.x);
        EXPECT_EQ(other->rotation.y, usual.rotation.y);
        EXPECT_EQ(other->rotation.z, usual.rotation.z);
        EXPECT_EQ(other->rotation.w, usual.rotation.w);
    }
}

// The spin angle of a wheel steered straight ahead, degrees, read back from its world pose.
float SpinDegrees(const WheelCollider& wheel) {
    Vec3 position;
    Quat rotation;
    wheel.GetWorldPose(position, rotation);
    const Quat spin = wheel.Object().Pose().Rotation().Conjugate() * rotation;
    return 2 * std::atan2(spin.x, spin.w) * kRad2Deg;
}

// Stepped once per physics step, a wheel turns by its rpm times the step; stepped twice, by
// about twice that. With the controller switched off the wheels step themselves, still once.
TEST_F(VehicleTest, EachWheelIsSteppedOncePerStepWithOrWithoutItsController) {
    VehicleController& car = MakeCar();
    Settle(car);
    car.throttleInput = 1;
    Step(10);
    const float dt = Time::FixedDeltaTime();
    for (bool controllerOn : {true, false}) {
        car.SetEnabled(controllerOn);
        for (int s = 0; s < 5; ++s) {
            float before[4];
            for (int i = 0; i < 4; ++i) before[i] = SpinDegrees(*car.Wheel(i));
            Step();
            for (int i = 0; i < 4; ++i) {
                const WheelCollider& w = *car.Wheel(i);
                const float turned = WrapDegrees(SpinDegrees(w) - before[i] + 180) - 180;
                const float expected = w.Rpm() * 6 * dt;   // rpm: 360 degrees / 60 s
                ASSERT_GT(std::fabs(expected), 2.0f) << i;
                EXPECT_NEAR(turned, expected, 0.01f * std::fabs(expected))
                    << "wheel " << i << (controllerOn ? "" : ", controller off");
            }
        }
        EXPECT_EQ(car.GroundedWheelCount(), 4);
    }
}

// Four wheels on a plain body, no controller: each steps itself and carries a quarter of the
// body at mid travel.
TEST_F(VehicleTest, WheelsWithoutAControllerHoldTheirBodyUpAtMidTravel) {
    SceneObject& cart = DynamicBox("Cart", {0, 1.0f, 0}, {1.6f, 0.4f, 3}, 800);
    std::vector<WheelCollider*> wheels;
    for (float x : {-0.7f, 0.7f})
        for (float z : {-1.2f, 1.2f}) {
            SceneObject& w = cart.AddChild("Wheel");
            w.Pose().SetLocalPosition({x, 0, z});
            wheels.push_back(&w.AddComponent<WheelCollider>());
            wheels.back()->center = {0, -0.1f, 0};
        }
    Step(150);
    RigidBody& body = *cart.GetComponent<RigidBody>();
    EXPECT_LT(body.Velocity().Length(), 0.02f);
    for (WheelCollider* w : wheels) {
        EXPECT_TRUE(w->IsGrounded());
        EXPECT_NEAR(w->Compression(), w->suspensionDistance * 0.5f, 0.02f);
    }
    // Driven by hand, the wheels move it.
    for (WheelCollider* w : wheels) w->motorTorque = 300;
    Step(50);
    EXPECT_GT(body.Velocity().z, 1.0f);
}

}  // namespace
}  // namespace stuntway::testing
