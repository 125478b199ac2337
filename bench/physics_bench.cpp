// The cost of one physics step with a driving car on a track mesh of about 50,000 triangles,
// alone and with the other 27 showroom models parked inactive in the scene.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "backends/bullet/bullet_world.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "kits/vehicle/vehicle_controller.h"
#include "platform/physics3d.h"

namespace stuntway {
namespace {

constexpr float kLength = 2000;    // m along +z
constexpr float kWidth = 24;       // m
constexpr int kAlong = 1250, kAcross = 20;   // 2 x 1250 x 20 = 50,000 triangles

// Gentle hills and a little camber, so that the wheels see ever changing triangles.
float Height(float x, float z) {
    return 2.5f * std::sin(z * 0.02f) + 0.25f * std::sin(z * 0.11f + 1) + 0.03f * x;
}

std::shared_ptr<TriangleMesh> TrackMesh() {
    auto mesh = std::make_shared<TriangleMesh>();
    for (int i = 0; i <= kAlong; ++i)
        for (int j = 0; j <= kAcross; ++j) {
            float z = kLength * i / kAlong, x = kWidth * (static_cast<float>(j) / kAcross - 0.5f);
            mesh->vertices.push_back({x, Height(x, z), z});
        }
    auto at = [](int i, int j) { return static_cast<std::uint32_t>(i * (kAcross + 1) + j); };
    for (int i = 0; i < kAlong; ++i)
        for (int j = 0; j < kAcross; ++j)
            for (std::uint32_t v : {at(i, j), at(i + 1, j), at(i, j + 1), at(i, j + 1),
                                    at(i + 1, j), at(i + 1, j + 1)})
                mesh->indices.push_back(v);
    return mesh;
}

struct Scene {
    bullet::BulletWorld world;       // outlives the engine's objects
    Engine engine;
    VehicleController* car = nullptr;
    Vec3 start;

    explicit Scene(int parked) {
        Log::SetSink(nullptr);
        Physics::SetGravity({0, -9.81f, 0});
        world.Install(engine);
        engine.RegisterScene("Bench", 0, [](Engine&) {});
        engine.LoadScene(0);
        engine.RunFrame(0);
        SceneObject& track = engine.CreateObject("Track");
        track.AddComponent<MeshCollider>().mesh = TrackMesh();
        // The showroom's other models: built, then switched off.
        for (int i = 0; i < parked; ++i) {
            SceneObject& o = engine.CreateObject("Parked" + std::to_string(i));
            o.Pose().SetPosition({(i % 2 ? -8.0f : 8.0f), Height(0, 20.0f + 6 * i) + 1, 20.0f + 6 * i});
            o.AddComponent<VehicleController>();
            engine.RunFrame(0);
            o.SetActive(false);
        }
        start = {0, Height(0, 10) + 0.9f, 10};
        SceneObject& o = engine.CreateObject("Car");
        o.SetTag("Player");
        o.Pose().SetPosition(start);
        car = &o.AddComponent<VehicleController>();
        for (int i = 0; i < 75; ++i) engine.RunFrame(Time::FixedDeltaTime());   // settle
    }

    void Restart() {
        RigidBody& body = *car->Object().GetComponent<RigidBody>();
        body.Teleport(start, Quat::Identity());
        body.SetVelocity({});
        body.SetAngularVelocity({});
    }
};

void Drive(benchmark::State& state, int parked) {
    Scene scene(parked);
    int steps = 0;
    const Transform& pose = scene.car->Object().Pose();
    for (auto _ : state) {
        // Weave gently about the middle of the road at about 90 km/h; back to the start
        // before its end.
        const float weave = 3 * std::sin(steps * 0.005f);
        scene.car->steerInput =
            Clamp(0.15f * (weave - pose.Position().x) - 1.5f * pose.Forward().x, -1, 1);
        scene.car->throttleInput = scene.car->speed < 90 ? 0.8f : 0;
        scene.engine.RunFrame(Time::FixedDeltaTime());
        if (++steps % 1500 == 0) {
            state.PauseTiming();
            scene.Restart();
            state.ResumeTiming();
        }
    }
    state.counters["grounded"] = scene.car->GroundedWheelCount();
    state.counters["km/h"] = scene.car->speed;
    state.counters["bodies"] = scene.world.BodyCount();
}

// Building the track's collider (its tree and its edge map) when a level loads.
void BM_BuildTrackCollider(benchmark::State& state) {
    Log::SetSink(nullptr);
    bullet::BulletWorld world;
    Engine engine;
    world.Install(engine);
    engine.RegisterScene("Bench", 0, [](Engine&) {});
    engine.LoadScene(0);
    engine.RunFrame(0);
    const auto mesh = TrackMesh();
    for (auto _ : state) {
        SceneObject& track = engine.CreateObject("Track");
        track.AddComponent<MeshCollider>().mesh = mesh;
        benchmark::DoNotOptimize(world.StaticColliderCount());   // builds pending colliders
        state.PauseTiming();
        engine.Destroy(track);
        engine.RunFrame(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildTrackCollider)->Unit(benchmark::kMillisecond);

void BM_StepOneVehicle(benchmark::State& state) { Drive(state, 0); }
void BM_StepOneVehicleWith27Inactive(benchmark::State& state) { Drive(state, 27); }
BENCHMARK(BM_StepOneVehicle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepOneVehicleWith27Inactive)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stuntway
