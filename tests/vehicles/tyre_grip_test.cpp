// HandleTyreGrip on a kit car in the physics world: extra gravity after 0.3 s in the air, none
// before it or while the component is off, and the sideways grip on the ground.
#include <gtest/gtest.h>

#include <cmath>

#include "kits/vehicle/vehicle_controller.h"
#include "track/track_fixture.h"
#include "vehicles/tyre_grip.h"

namespace stuntway::testing {
namespace {

class TyreGripTest : public TrackTest {
protected:
    static constexpr float kDt = 0.02f;   // one physics step per frame

    SceneObject& Car(Vec3 position) {
        SceneObject& car = engine.CreateObject("Car");
        car.SetTag("Player");
        car.Pose().SetPosition(position);
        car.AddComponent<VehicleController>();
        grip = &car.AddComponent<HandleTyreGrip>();
        body = car.GetComponent<RigidBody>();
        return car;
    }
    void Ground() {
        SceneObject& g = engine.CreateObject("Ground");
        g.Pose().SetPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().size = {400, 1, 400};
    }
    // Mean vertical acceleration over `seconds` from now.
    float FallAcceleration(float seconds) {
        float v0 = body->Velocity().y;
        int n = static_cast<int>(std::lround(seconds / kDt));
        Frames(n, kDt);
        return (body->Velocity().y - v0) / (n * kDt);
    }

    HandleTyreGrip* grip = nullptr;
    RigidBody* body = nullptr;
};

TEST_F(TyreGripTest, AirborneCarFallsWithThreeTimesGravityAfterTheGrace) {
    Car({0, 200, 0});
    Frames(1, kDt);
    float early = FallAcceleration(0.24f);
    EXPECT_NEAR(early, -9.81f, 1.0f) << "grip and downforce only, no extra gravity yet";
    Frames(5, kDt);
    EXPECT_NEAR(FallAcceleration(0.5f), -3 * 9.81f, 1.5f);
    EXPECT_GT(grip->zVel, -1.0f);
}

TEST_F(TyreGripTest, SwitchedOffItNeitherPullsNorCountsAirTime) {
    Car({0, 200, 0});
    grip->SetEnabled(false);
    Frames(30, kDt);
    EXPECT_NEAR(FallAcceleration(0.5f), -9.81f, 1.0f);
    grip->SetEnabled(true);
    // The air timer stood still while off: the grace runs again before the extra pull.
    EXPECT_NEAR(FallAcceleration(0.2f), -9.81f, 1.0f);
}

TEST_F(TyreGripTest, SidewaysSlideStopsSoonerWithTheGrip) {
    auto slideAfter = [&](bool withGrip) {
        engine.LoadScene(0);
        Frames(1, kDt);
        Ground();
        SceneObject& car = Car({0, 1.0f, 0});
        Frames(60, kDt);   // settle on the springs
        grip->SetEnabled(withGrip);
        body->SetVelocity(car.Pose().Right() * 6.0f);
        Frames(10, kDt);
        return std::fabs(Dot(body->Velocity(), car.Pose().Right()));
    };
    float without = slideAfter(false);
    float with = slideAfter(true);
    EXPECT_LT(with, without * 0.7f);
    EXPECT_GT(without, 1.0f) << "with " << with << " m/s, without " << without << " m/s";
}

}  // namespace
}  // namespace stuntway::testing
