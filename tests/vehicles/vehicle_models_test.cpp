// Every showroom model, built as the gameplay scene builds it, rests, drives, brakes and turns.
#include <cmath>
#include <cstdio>
#include <string>

#include "kits/vehicle_fixture.h"
#include "vehicles/vehicle_look.h"

namespace stuntway::testing {
namespace {

TEST_F(VehicleTest, SpecGivenAfterCreationTakesEffectAtStart) {
    SceneObject& o = engine.CreateObject("Late");
    o.Pose().SetPosition({0, 1.2f, 0});
    auto& car = o.AddComponent<VehicleController>();   // active: created at once
    car.spec.mass = 900;
    car.spec.wheelRadius = 0.42f;
    car.spec.sidewaysGrip = 1.3f;
    Step();
    EXPECT_FLOAT_EQ(Body(car).mass, 900);
    EXPECT_FLOAT_EQ(car.Wheel(2)->radius, 0.42f);
    EXPECT_FLOAT_EQ(car.Wheel(2)->sidewaysFriction.stiffness, 1.3f);
    Settle(car, 2);
    EXPECT_EQ(car.GroundedWheelCount(), 4);
}

TEST_F(VehicleTest, EveryShowroomModelRestsDrivesBrakesAndTurns) {
    std::string errors;
    const std::vector<VehicleModel> models = LoadVehicleModels(&errors);
    ASSERT_EQ(models.size(), 27u);
    EXPECT_EQ(errors, "");
    float slowest = 0, longest = 0;
    for (const VehicleModel& m : models) {
        SceneObject& holder = engine.CreateObject("Holder");
        holder.SetActive(false);   // built like the scene's models, woken afterwards
        SceneObject& root = BuildVehicleModel(m, &holder);
        root.Pose().SetPosition({0, m.spec.bodySize.y, 0});
        holder.SetActive(true);
        auto& car = *root.GetComponent<VehicleController>();
        Settle(car, 2);
        const std::string name = std::to_string(m.model) + " " + m.name;
        EXPECT_EQ(car.GroundedWheelCount(), 4) << name;
        EXPECT_LT(Body(car).Velocity().Length(), 0.05f) << name;
        EXPECT_LT(Tilt(car), 1.5f) << name;

        car.throttleInput = 1;
        int steps = 0;
        while (car.speed < 100 && steps < 1500) {
            Step();
            ++steps;
        }
        const float toHundred = steps * Time::FixedDeltaTime();
        car.throttleInput = 0;
        car.brakeInput = 1;
        const float from = root.Pose().Position().z;
        for (int s = 0; s < 500 && car.speed > 0.5f; ++s) Step();
        const float braking = root.Pose().Position().z - from;
        car.brakeInput = 0;
        Settle(car, 0.5f);

        // Full lock at 60 km/h.
        car.throttleInput = 1;
        for (int s = 0; s < 500 && car.speed < 60; ++s) Step();
        car.throttleInput = 0.4f;
        car.steerInput = 1;
        float maxTilt = 0;
        int fewWheels = 0;
        for (int s = 0; s < 200; ++s) {
            Step();
            maxTilt = std::max(maxTilt, Tilt(car));
            fewWheels += car.GroundedWheelCount() < 3;
        }
        std::printf("[figures] model %2d %-22s %5.0f kg: 0-100 %5.2f s, 100-0 %5.1f m, "
                    "full lock at 60 tilt %.1f deg\n",
                    m.model, m.name.c_str(), m.spec.mass, toHundred, braking, maxTilt);
        EXPECT_LT(toHundred, 15.0f) << name;   // the heavy trucks are the slow ones
        EXPECT_GT(toHundred, 3.0f) << name;
        EXPECT_LT(braking, 60.0f) << name;
        EXPECT_LT(maxTilt, 10.0f) << name;
        EXPECT_EQ(fewWheels, 0) << name;
        slowest = std::max(slowest, toHundred);
        longest = std::max(longest, braking);
        engine.Destroy(holder);
        Step();
    }
    std::printf("[figures] all models: slowest 0-100 %.2f s, longest 100-0 %.1f m\n", slowest,
                longest);
}

}  // namespace
}  // namespace stuntway::testing
