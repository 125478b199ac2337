// The cost of one physics step with a driving car on a track mesh of about 50,000 triangles:
// alone, with the other 27 showroom models parked inactive in the scene, and in a bare Bullet
// world with a stock raycast vehicle on the same mesh, our floor. Ratios are counters:
// `x_bare` (ours over bare) on BM_StepOneVehicle, `x_active` (with the parked models over
// without) on BM_StepOneVehicleWith27Inactive; each needs its partner in the same run.
// BM_PhysicsOnly* run the same drives through the physics share of the frame alone (the world
// and the car, without the engine's passes over every component), with the same ratios.
// Also: building track colliders (the bench mesh, loaded anew, again and switched back on) and
// real levels' road colliders as the track builder makes them.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "backends/bullet/bullet_shapes.h"
#include "backends/bullet/bullet_world.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "kits/grid_mesh.h"
#include "kits/vehicle/vehicle_controller.h"
#include "platform/physics3d.h"
#include "track/level_data.h"
#include "track/track_builder.h"

// Every allocation through operator new counts (Bullet's own go through its aligned allocator
// and do not), for the allocations per step of our code.
namespace {
std::atomic<long long> gAllocations{0};
}  // namespace
// The replaced pair is malloc and free on both sides; the compiler cannot see that they match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace stuntway {
namespace {

constexpr float kLength = 2000;    // m along +z
constexpr float kWidth = 24;       // m
constexpr int kAlong = 1250, kAcross = 20;   // 2 x 1250 x 20 = 50,000 triangles
constexpr int kStepsPerLap = 1500;           // back to the start before the mesh ends

// Gentle hills and a little camber, so that the wheels see ever changing triangles.
float Height(float x, float z) {
    return 2.5f * std::sin(z * 0.02f) + 0.25f * std::sin(z * 0.11f + 1) + 0.03f * x;
}

std::shared_ptr<TriangleMesh> TrackMesh() {
    return testing::GridMesh(kAlong, kAcross, [](int i, int j) {
        float z = kLength * i / kAlong, x = kWidth * (static_cast<float>(j) / kAcross - 0.5f);
        return Vec3{x, Height(x, z), z};
    });
}

// The same weave about the middle of the road for every car: the steer input (-1..1) for the
// car's position and heading.
float WeaveSteer(int step, float x, float forwardX) {
    const float weave = 3 * std::sin(step * 0.005f);
    return Clamp(0.15f * (weave - x) - 1.5f * forwardX, -1, 1);
}
float Throttle(float kmh) { return kmh < 90 ? 0.8f : 0; }

// Seconds per step of the benchmarks run so far, by name, for the ratios.
std::map<std::string, double>& PerStep() {
    static std::map<std::string, double> seconds;
    return seconds;
}

// Times the loop in wall seconds per iteration (restarts included: one per lap, negligible).
// Also counts allocations per iteration (`allocs`).
template <class Step>
double TimedLoop(benchmark::State& state, Step&& step) {
    const long long allocationsBefore = gAllocations.load();
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) step();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
    if (state.iterations() == 0) return 0;
    const auto n = static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(gAllocations.load() - allocationsBefore) / n;
    return spent.count() / n;
}

void Ratio(benchmark::State& state, const char* counter, double ours, const std::string& base) {
    auto it = PerStep().find(base);
    if (it != PerStep().end() && it->second > 0) state.counters[counter] = ours / it->second;
}

// ---- ours -------------------------------------------------------------------------------------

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

// The physics share of a frame as the frame loop runs it, without the loop's passes over the
// scene's other components (the engine's cost, not the physics'): the world's hooks and the
// car's step. The car's wheels are stepped by its controller.
void PhysicsFrame(Scene& scene) {
    Time::BeginFrame(Time::FixedDeltaTime());
    scene.world.BeginFrame();
    while (Time::TakeFixedStep(Time::FixedDeltaTime())) {
        Time::SetInFixedStep(true);
        scene.car->OnPhysicsStep();
        scene.world.StepPhysics(Time::FixedDeltaTime());
        scene.world.DeliverEvents();
        Time::SetInFixedStep(false);
    }
    scene.world.Render();
}

double Drive(benchmark::State& state, int parked, bool physicsOnly = false) {
    Scene scene(parked);
    int steps = 0;
    const Transform& pose = scene.car->Object().Pose();
    const double perStep = TimedLoop(state, [&] {
        scene.car->steerInput = WeaveSteer(steps, pose.Position().x, pose.Forward().x);
        scene.car->throttleInput = Throttle(scene.car->speed);
        if (physicsOnly)
            PhysicsFrame(scene);
        else
            scene.engine.RunFrame(Time::FixedDeltaTime());
        if (++steps % kStepsPerLap == 0) {
            state.PauseTiming();
            scene.Restart();
            state.ResumeTiming();
        }
    });
    state.counters["grounded"] = scene.car->GroundedWheelCount();
    state.counters["km/h"] = scene.car->speed;
    state.counters["bodies"] = scene.world.BodyCount();
    return perStep;
}

void BM_StepOneVehicle(benchmark::State& state) {
    const double perStep = Drive(state, 0);
    PerStep()["active"] = perStep;
    Ratio(state, "x_bare", perStep, "bare");
}
void BM_StepOneVehicleWith27Inactive(benchmark::State& state) {
    Ratio(state, "x_active", Drive(state, 27), "active");
}
void BM_PhysicsOnlyOneVehicle(benchmark::State& state) {
    const double perStep = Drive(state, 0, true);
    PerStep()["physics active"] = perStep;
    Ratio(state, "x_bare", perStep, "bare");
}
void BM_PhysicsOnlyOneVehicleWith27Inactive(benchmark::State& state) {
    Ratio(state, "x_active", Drive(state, 27, true), "physics active");
}

// ---- bare Bullet: the floor -------------------------------------------------------------------

// A stock raycast vehicle of the same mass, size, wheels and engine force, tuned as close to
// our car as its model allows, on the same mesh in a plain world.
struct BareScene {
    VehicleSpec spec;
    std::shared_ptr<TriangleMesh> mesh = TrackMesh();
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> trackShape;
    std::unique_ptr<btRigidBody> track;   // the stock raycaster drives on rigid bodies only
    std::unique_ptr<btBoxShape> box;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> chassis;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btRaycastVehicle::btVehicleTuning tuning;
    btTransform start;

    BareScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        array = std::make_unique<btTriangleIndexVertexArray>();
        array->addIndexedMesh(bullet::IndexedMeshOf(mesh->vertices, mesh->indices), PHY_INTEGER);
        trackShape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
        track = std::make_unique<btRigidBody>(0, nullptr, trackShape.get());
        world.addRigidBody(track.get());

        const Vec3 half = spec.bodySize * 0.5f;
        box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
        btVector3 inertia;
        box->calculateLocalInertia(spec.mass, inertia);
        start.setIdentity();
        start.setOrigin(btVector3(0, Height(0, 10) + 0.9f, 10));
        motion = std::make_unique<btDefaultMotionState>(start);
        chassis = std::make_unique<btRigidBody>(spec.mass, motion.get(), box.get(), inertia);
        chassis->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(chassis.get());

        // Stiffness and damping per kg of the car, as the raycast vehicle reads them.
        tuning.m_suspensionStiffness = spec.suspensionSpring / (spec.mass / 4);
        tuning.m_suspensionDamping = spec.suspensionDamper / (spec.mass / 4);
        tuning.m_suspensionCompression = tuning.m_suspensionDamping;
        tuning.m_maxSuspensionTravelCm = spec.suspensionDistance * 100;
        tuning.m_frictionSlip = 1.2f;
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        world.addAction(vehicle.get());
        const float top = -half.y - spec.groundClearance + spec.wheelRadius +
                          spec.suspensionDistance * 0.5f;
        for (int i = 0; i < 4; ++i) {   // rear left, front left, rear right, front right
            const bool front = i == 1 || i == 3;
            const float x = (i < 2 ? -0.5f : 0.5f) * spec.trackWidth;
            const float z = (front ? 0.5f : -0.5f) * spec.wheelBase;
            btWheelInfo& w = vehicle->addWheel(btVector3(x, top, z), btVector3(0, -1, 0),
                                               btVector3(-1, 0, 0), spec.suspensionDistance,
                                               spec.wheelRadius, tuning, front);
            w.m_rollInfluence = 0.1f;
        }
        for (int i = 0; i < 75; ++i) Step(0);   // settle
    }

    void Step(int step) {
        const btTransform& t = chassis->getWorldTransform();
        const btVector3 forward = t.getBasis().getColumn(2);
        const float kmh = chassis->getLinearVelocity().dot(forward) * 3.6f;
        // At about 90 km/h our car's grip limit keeps its front wheels within about 3.3 degrees.
        const float steer = WeaveSteer(step, t.getOrigin().x(), forward.x()) * 0.057f;
        const float force = step > 0 ? Throttle(kmh) * spec.engineTorque / spec.wheelRadius / 2 : 0;
        for (int i : {1, 3}) vehicle->setSteeringValue(steer, i);
        for (int i : {0, 2}) vehicle->applyEngineForce(force, i);
        world.stepSimulation(Time::FixedDeltaTime(), 0, Time::FixedDeltaTime());
    }

    void Restart() {
        chassis->setWorldTransform(start);
        chassis->setInterpolationWorldTransform(start);
        motion->setWorldTransform(start);
        chassis->setLinearVelocity(btVector3(0, 0, 0));
        chassis->setAngularVelocity(btVector3(0, 0, 0));
        vehicle->resetSuspension();
    }

    ~BareScene() {
        world.removeAction(vehicle.get());
        world.removeRigidBody(chassis.get());
        world.removeRigidBody(track.get());
    }
};

void BM_StepBareBulletVehicle(benchmark::State& state) {
    BareScene scene;
    int steps = 0;
    const double perStep = TimedLoop(state, [&] {
        scene.Step(steps);
        if (++steps % kStepsPerLap == 0) {
            state.PauseTiming();
            scene.Restart();
            state.ResumeTiming();
        }
    });
    PerStep()["bare"] = perStep;
    int grounded = 0;
    for (int i = 0; i < 4; ++i) grounded += scene.vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
    state.counters["grounded"] = grounded;
    state.counters["km/h"] = scene.vehicle->getCurrentSpeedKmHour();
}

// ---- colliders --------------------------------------------------------------------------------

// Building a track collider when a level loads: new triangles each time (`Fresh`), an equal
// copy of the last ones (`Reloaded`: the scene loaded again), or the same collider switched
// off and on (`Reactivated`).
enum class Load { Fresh, Reloaded, Reactivated };

void BuildColliders(benchmark::State& state, std::shared_ptr<const TriangleMesh> mesh, Load load) {
    Log::SetSink(nullptr);
    bullet::BulletWorld world;
    Engine engine;
    world.Install(engine);
    engine.RegisterScene("Bench", 0, [](Engine&) {});
    engine.LoadScene(0);
    engine.RunFrame(0);
    SceneObject& holder = engine.CreateObject("Level");
    holder.AddComponent<MeshCollider>().mesh = mesh;
    world.StaticColliderCount();
    holder.SetActive(false);
    const int builtBefore = world.MeshShapesBuilt();
    int lifts = 0;
    for (auto _ : state) {
        if (load == Load::Reactivated) {
            holder.SetActive(true);
            benchmark::DoNotOptimize(world.StaticColliderCount());
            state.PauseTiming();
            holder.SetActive(false);
            state.ResumeTiming();
            continue;
        }
        state.PauseTiming();
        SceneObject& track = engine.CreateObject("Track");
        auto copy = std::make_shared<TriangleMesh>(*mesh);
        if (load == Load::Fresh) copy->vertices[0].y += 0.001f * static_cast<float>(++lifts);
        state.ResumeTiming();
        track.AddComponent<MeshCollider>().mesh = std::move(copy);
        benchmark::DoNotOptimize(world.StaticColliderCount());   // builds pending colliders
        state.PauseTiming();
        engine.Destroy(track);
        engine.RunFrame(0);
        state.ResumeTiming();
    }
    state.counters["triangles"] = static_cast<double>(mesh->indices.size() / 3);
    state.counters["trees"] = world.MeshShapesBuilt() - builtBefore;
}

void BM_BuildTrackCollider(benchmark::State& state) {
    BuildColliders(state, TrackMesh(), Load::Fresh);
}
void BM_ReloadTrackCollider(benchmark::State& state) {
    BuildColliders(state, TrackMesh(), Load::Reloaded);
}
void BM_ReactivateTrackCollider(benchmark::State& state) {
    BuildColliders(state, TrackMesh(), Load::Reactivated);
}

// A real level's road collider, as the track builder makes it: args mode, level.
std::shared_ptr<const TriangleMesh> LevelRoadCollider(int mode, int level) {
    Log::SetSink(nullptr);
    Engine engine;
    engine.RegisterScene("Bench", 0, [](Engine&) {});
    engine.LoadScene(0);
    engine.RunFrame(0);
    std::string error;
    LevelData data = LoadLevelFile(LevelFilePath(mode, level), &error);
    SceneObject& root = BuildLevel(engine.CreateObject("Levels"), data, nullptr);
    SceneObject* road = root.FindChild("RoadCollider");
    auto* collider = road ? road->GetComponent<MeshCollider>() : nullptr;
    return collider ? collider->mesh : nullptr;
}

void BM_BuildLevelCollider(benchmark::State& state) {
    auto mesh = LevelRoadCollider(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!mesh) {
        state.SkipWithError("the level has no road collider");
        return;
    }
    BuildColliders(state, mesh, Load::Fresh);
}

BENCHMARK(BM_BuildTrackCollider)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadTrackCollider)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReactivateTrackCollider)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLevelCollider)->Args({0, 0})->Args({0, 14})->Args({1, 14})->Args({2, 14})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepBareBulletVehicle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepOneVehicle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepOneVehicleWith27Inactive)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsOnlyOneVehicle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsOnlyOneVehicleWith27Inactive)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stuntway
