// A flat road, a car of the kit on it, and helpers that drive it step by step.
#pragma once

#include <cmath>
#include <cstdio>
#include <vector>

#include "kits/vehicle/vehicle_controller.h"
#include "kits/vehicle/wheel_collider.h"
#include "physics/physics_fixture.h"

namespace stuntway::testing {

class VehicleTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        StaticBox("Road", {0, -0.5f, 0}, {4000, 1, 4000});
    }

    // A car made from `spec`, standing at `position` facing +z (turned by `yaw` degrees).
    VehicleController& MakeCar(const VehicleSpec& spec = {}, Vec3 position = {0, 0.9f, 0},
                               float yaw = 0) {
        return MakeCarAt(spec, position, Quat::Euler(0, yaw, 0));
    }
    VehicleController& MakeCarAt(const VehicleSpec& spec, Vec3 position, Quat rotation) {
        SceneObject& o = engine.CreateObject("Car");
        o.SetTag("Player");
        o.SetActive(false);   // configured first, created on activation like a scene's model
        o.Pose().SetPositionAndRotation(position, rotation);
        auto& car = o.AddComponent<VehicleController>();
        car.spec = spec;
        o.SetActive(true);
        return car;
    }
    RigidBody& Body(VehicleController& car) { return *car.Object().GetComponent<RigidBody>(); }
    // One physics step per frame.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.RunFrame(Time::FixedDeltaTime());
    }
    // Lets the car settle on its springs.
    void Settle(VehicleController& car, float seconds = 1.5f) {
        car.throttleInput = car.brakeInput = car.steerInput = 0;
        Step(static_cast<int>(seconds / Time::FixedDeltaTime()));
    }
    // The poses of a drive, one per step.
    struct Run {
        std::vector<Vec3> positions;
        std::vector<Quat> rotations;
    };
    // Throttle for `brakeFrom` steps, then the brake, weaving by sin(step * `weave`) all along;
    // the pose at every one of `steps` steps.
    Run DriveWeaving(VehicleController& car, int steps, int brakeFrom, float weave) {
        Run run;
        for (int s = 0; s < steps; ++s) {
            car.throttleInput = s < brakeFrom ? 1.0f : 0.0f;
            car.brakeInput = s >= brakeFrom ? 1.0f : 0.0f;
            car.steerInput = std::sin(static_cast<float>(s) * weave);
            Step();
            run.positions.push_back(Body(car).Position());
            run.rotations.push_back(Body(car).Rotation());
        }
        return run;
    }
    // How far the car's up axis leans from the world's, degrees.
    float Tilt(VehicleController& car) {
        Vec3 up = Body(car).Rotation() * Vec3::Up();
        return std::acos(Clamp(up.y, -1, 1)) * kRad2Deg;
    }
};

}  // namespace stuntway::testing
