#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "kits/camera_checks.h"
#include "kits/cameras/chase_camera.h"
#include "kits/cameras/smooth_follow_camera.h"
#include "physics/physics_fixture.h"

namespace stuntway::testing {
namespace {

constexpr float kFrame = 1.0f / 60;
const Vec3 kBodySize{1.85f, 1.15f, 4.3f};
// What shows of a car standing on the road: from the road up to the roof.
const Vec3 kSeenSize{1.85f, 1.475f, 4.3f};
constexpr float kSeenDrop = 0.16f;   // m the seen box's centre sits below the car's origin

class ChaseCameraTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        StaticBox("Road", {0, -0.5f, 0}, {4000, 1, 4000});
    }
    // A car the test moves by hand: a kinematic body with the kit car's box on a child.
    SceneObject& Car(const Vec3& position, const Quat& rotation = {}) {
        SceneObject& car = engine.CreateObject("Car");
        car.Pose().SetPositionAndRotation(position, rotation);
        auto& body = car.AddComponent<RigidBody>();
        body.isKinematic = true;
        body.useGravity = false;
        car.AddChild("Body").AddComponent<BoxCollider>().size = kBodySize;
        return car;
    }
    ChaseCamera& Chase(SceneObject& car) {
        SceneObject& cam = engine.CreateObject("Camera");
        auto& chase = cam.AddComponent<ChaseCamera>();
        chase.target = Handle<SceneObject>(&car);
        return chase;
    }
    void Frame() { engine.RunFrame(kFrame); }
    static Vec3 Focus(const SceneObject& car, const ChaseCamera& c) {
        return car.Pose().Position() + Vec3::Up() * c.lookHeight;
    }
    // Empty when the camera stands clear of every surface and outside the car's own box.
    static std::string Fault(SceneObject& car, ChaseCamera& c) {
        const Vec3 eye = c.Pose().Position();
        std::string fault = CameraFault(eye, Focus(car, c), RigidBodyAbove(car));
        if (!fault.empty()) return fault;
        Vec3 local = car.Pose().Rotation().Conjugate() * (eye - car.Pose().Position());
        const float m = 0.3f;   // the near plane
        if (std::fabs(local.x) < kBodySize.x / 2 + m && std::fabs(local.y) < kBodySize.y / 2 + m &&
            std::fabs(local.z) < kBodySize.z / 2 + m)
            return "inside the car's own body";
        return "";
    }
};

// From standstill to 280 km/h, then a dead stop (a crash): the car stays between 12% and 25%
// of the screen height in the default view, the camera's distance moves by at most the bounded
// pull-back, and never jumps between two frames. The other two views keep it readable too.
TEST_F(ChaseCameraTest, TheCarKeepsAReadableSizeFromStandstillToTopSpeed) {
    struct View {
        float distance, height, low, high;
    };
    const ChaseCamera defaults;
    const View views[] = {{defaults.distance, defaults.height, 0.12f, 0.25f},
                          {13.0f, 4.4f, 0.12f, 0.25f}, {7.5f, 2.6f, 0.12f, 0.35f}};
    for (const View& view : views) {
        SceneObject& car = engine.CreateObject("Target");   // no body: speed from its motion
        car.Pose().SetPosition({0, 0.9f, 0});
        ChaseCamera& chase = Chase(car);
        chase.distance = view.distance;
        chase.height = view.height;
        float z = 0, speed = 0, lo = 1, hi = 0, near = 1e9f, far = 0, lastDistance = -1;
        float biggestStep = 0;
        for (int i = 0; i < 15 * 60; ++i) {
            const float t = i * kFrame;
            if (t < 1) speed = 0;
            else if (t < 9) speed = std::min(77.8f, speed + 10 * kFrame);
            else if (t >= 12) speed = 0;
            z += speed * kFrame;
            car.Pose().SetPosition({0, 0.9f, z});
            Frame();
            const Vec3 eye = chase.Pose().Position();
            float share = ScreenHeightShare(chase.Pose(), 60, car.Pose().Position() -
                                            Vec3{0, kSeenDrop, 0}, {}, kSeenSize);
            lo = std::min(lo, share);
            hi = std::max(hi, share);
            float d = Distance(eye, Focus(car, chase));
            near = std::min(near, d);
            far = std::max(far, d);
            if (lastDistance >= 0) biggestStep = std::max(biggestStep, std::fabs(d - lastDistance));
            lastDistance = d;
        }
        std::printf("view %.1f m: car %.1f%%-%.1f%% of the screen height, camera %.2f-%.2f m\n",
                    view.distance, lo * 100, hi * 100, near, far);
        EXPECT_GE(lo, view.low) << view.distance;
        EXPECT_LE(hi, view.high) << view.distance;
        EXPECT_LE(far - near, chase.maxPullBack + 0.05f) << view.distance;
        EXPECT_LT(biggestStep, 0.06f) << view.distance;
        engine.Destroy(chase.Object());
        engine.Destroy(car);
    }
}

// A car spun twice on the spot with its tail almost at a wall: the camera never stands in the
// wall, behind it, or inside the car, and always sees the car.
TEST_F(ChaseCameraTest, ASpinAgainstAWallNeverPutsTheCameraInTheWallOrTheCar) {
    StaticBox("Wall", {0, 3, -3.5f}, {40, 6, 1});   // its face at z = -3, 0.85 m from the tail
    SceneObject& car = Car({0, 0.9f, 0});
    ChaseCamera& chase = Chase(car);
    for (int i = 0; i < 3 * 60; ++i) {
        float yaw = i < 60 ? 0 : std::min(720.0f, (i - 60) * 360.0f * kFrame);
        car.Pose().SetRotation(Quat::Euler(0, yaw, 0));
        Frame();
        std::string fault = Fault(car, chase);
        ASSERT_EQ(fault, "") << "frame " << i << ", yaw " << yaw;
    }
}

// Pinned where the place behind is walled in or the car lies on its roof or side: within a
// second the camera sees the car from clear above it, from far enough that the car does not
// fill the view. Set free, the car gets the camera back behind it.
TEST_F(ChaseCameraTest, APinnedCarIsSeenFromAboveWithinASecondAndFreedGetsTheChaseBack) {
    struct Case {
        const char* what;
        Quat rotation;
        bool sideWall;
    };
    const Case cases[] = {
        {"upside down, tail to a wall", Quat::Euler(0, 0, 180), false},
        {"on its side in a corner", Quat::Euler(0, 0, 90), true},
        {"upright, tail into a corner", Quat{}, true},
    };
    for (const Case& c : cases) {
        SceneObject& wall = StaticBox("Wall", {0, 3, -3.5f}, {40, 6, 1});
        SceneObject* side = c.sideWall ? &StaticBox("Side", {-2.0f, 3, 0}, {1, 6, 40}) : nullptr;
        SceneObject& car = Car({0, 1.0f, 0}, c.rotation);
        ChaseCamera& chase = Chase(car);
        for (int i = 0; i < 60; ++i) {
            Frame();
            ASSERT_EQ(Fault(car, chase), "") << c.what << ", frame " << i;
        }
        const Vec3 eye = chase.Pose().Position();
        EXPECT_GE(Distance(eye, Focus(car, chase)), chase.minClear) << c.what;
        EXPECT_GT(eye.y, car.Pose().Position().y + 2) << c.what;
        EXPECT_GT(ScreenHeightShare(chase.Pose(), 60, car.Pose().Position(), c.rotation,
                                    kBodySize), 0.05f)
            << c.what;
        // Free and upright in the open, heading +x: the camera comes back behind it.
        car.Pose().SetPositionAndRotation({80, 0.9f, 0}, Quat::Euler(0, 90, 0));
        for (int i = 0; i < 2 * 60; ++i) Frame();
        Vec3 back = chase.Pose().Position() - car.Pose().Position();
        back.y = 0;
        EXPECT_FALSE(chase.Recovering()) << c.what;
        EXPECT_LT(Dot(back.Normalized(), Vec3::Right()), -0.95f) << c.what;
        EXPECT_NEAR(back.Length(), chase.distance, 0.3f) << c.what;
        engine.Destroy(chase.Object());
        engine.Destroy(car);
        engine.Destroy(wall);
        if (side) engine.Destroy(*side);
        Frame();
    }
}

// The smooth follow keeps out of a wall behind the car too.
TEST_F(ChaseCameraTest, TheSmoothFollowKeepsOutOfWalls) {
    StaticBox("Wall", {0, 3, -3.5f}, {40, 6, 1});
    SceneObject& car = Car({0, 1.0f, 0});
    SceneObject& cam = engine.CreateObject("Camera");
    cam.AddComponent<SmoothFollowCamera>().target = Handle<SceneObject>(&car);
    for (int i = 0; i < 2 * 60; ++i) {
        car.Pose().SetRotation(Quat::Euler(0, i * 3.0f, 0));
        Frame();
        ASSERT_EQ(CameraFault(cam.Pose().Position(), car.Pose().Position(), RigidBodyAbove(car)),
                  "")
            << "frame " << i;
    }
}

// Values set by name from outside (a script, the inspector) may be anything: the camera keeps a
// finite pose, and once the value is sane again it is back behind the car.
TEST_F(ChaseCameraTest, FieldsThatAreNotSaneNeverLoseTheCamera) {
    SceneObject& car = Car({0, 1.0f, 0});
    ChaseCamera& chase = Chase(car);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    float ChaseCamera::*fields[] = {&ChaseCamera::distance,      &ChaseCamera::height,
                                    &ChaseCamera::stiffness,     &ChaseCamera::lookHeight,
                                    &ChaseCamera::speedPullBack, &ChaseCamera::maxPullBack,
                                    &ChaseCamera::radius,        &ChaseCamera::minClear,
                                    &ChaseCamera::recoverRise};
    for (float ChaseCamera::*field : fields) {
        for (float value : {nan, inf, -inf, -50.0f, 1e30f}) {
            const float keep = chase.*field;
            chase.*field = value;
            for (int i = 0; i < 10; ++i) {
                Frame();
                const Vec3 eye = chase.Pose().Position();
                ASSERT_TRUE(std::isfinite(eye.x) && std::isfinite(eye.y) && std::isfinite(eye.z))
                    << value;
            }
            chase.*field = keep;
            for (int i = 0; i < 120; ++i) Frame();
            Vec3 back = chase.Pose().Position() - car.Pose().Position();
            EXPECT_NEAR(back.z, -chase.distance, 0.3f) << value;
        }
    }
    // A target (without a body) at no number for a frame.
    SceneObject& loose = engine.CreateObject("Loose");
    chase.target = Handle<SceneObject>(&loose);
    loose.Pose().SetPosition({nan, 1, 0});
    Frame();
    loose.Pose().SetPosition({30, 1, 0});
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(chase.Pose().Position().z, -chase.distance, 0.3f);
    EXPECT_NEAR(chase.Pose().Position().x, 30, 0.3f);
}

}  // namespace
}  // namespace stuntway::testing
