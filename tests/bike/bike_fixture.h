// Bikes built from specs in a bare engine, with the control hub on "gameScenario" held by the
// test (scripted). BikeTest has no physics backend: bodies keep the velocity a test gives them
// and ray casts find nothing, so the step's arithmetic can be read exactly. BikeRoadTest puts
// the bike on a flat Bullet road.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "bike/bike_controller.h"
#include "bike/bike_factory.h"
#include "bike/control_hub.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "kits/vehicle/wheel_collider.h"
#include "physics/physics_fixture.h"
#include "platform/physics3d.h"

namespace stuntway::testing {

// What a test reaches on one built bike.
struct BikeRig {
    BikeController* bike = nullptr;
    RigidBody* body = nullptr;
    WheelCollider* front = nullptr;
    WheelCollider* rear = nullptr;
    SceneObject* marker = nullptr;

    Vec3 Marker() const { return marker->Pose().LocalPosition(); }
};

inline BikeRig RigOf(SceneObject& o) {
    BikeRig r;
    r.bike = o.GetComponent<BikeController>();
    r.body = o.GetComponent<RigidBody>();
    r.front = r.bike->coll_frontWheel.Get();
    r.rear = r.bike->coll_rearWheel.Get();
    r.marker = r.bike->CoM.TryGet();
    return r;
}

// Shared by both fixtures: the hub and the bike.
template <class Base>
class BikeFixture : public Base {
protected:
    controlHub& AddHub() {
        SceneObject& o = this->engine.CreateObject("gameScenario");
        hub = &o.AddComponent<controlHub>();
        hub->scripted = true;
        return *hub;
    }
    // Built and set up (its first frame has run the set-up and one step).
    BikeRig MakeBike(const BikeSpec& spec = {}, Vec3 position = {0, 1, 0}, float yaw = 0) {
        BikeRig r = BuildOnly(spec, position, yaw);
        Step();
        return r;
    }
    // Built, set-up still to come: a test may change fields first.
    BikeRig BuildOnly(const BikeSpec& spec = {}, Vec3 position = {0, 1, 0}, float yaw = 0) {
        return RigOf(BuildBike(spec, "Bike", position, yaw));
    }
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) this->engine.RunFrame(Time::FixedDeltaTime());
    }
    // Lines logged so far that contain `part`.
    static int LoggedWith(const std::string& part) {
        int n = 0;
        for (const LogLine& l : Log::Captured()) n += l.text.find(part) != std::string::npos;
        return n;
    }

    controlHub* hub = nullptr;
};

class BareEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink(nullptr);
        Log::StartCapture();
        Log::ClearCaptured();
        Physics::Use(nullptr);
        engine.RegisterScene("Test", 0, [](Engine&) {});
        engine.LoadScene(0);
        engine.RunFrame(0);
    }
    Engine engine;
};

class BikeTest : public BikeFixture<BareEngineTest> {};

class BikeRoadTest : public BikeFixture<PhysicsTest> {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        StaticBox("Road", {0, -0.5f, 0}, {400, 1, 400});
    }
};

}  // namespace stuntway::testing
