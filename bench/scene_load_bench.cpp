// The cost of entering a level: loading the gameplay scene "PlayMenu" for a chosen level the way
// the level menu does (store keys, then the load), until the level stands with its colliders
// built; switching on one more level in that scene; and the pieces of that work (reading and
// checking the level files, one level's geometry, its colliders).
//
// Every case runs on a fresh headless runtime that has booted and reached the main menu; that
// part is not timed. The warm load runs on one runtime for all its iterations, so from the second
// on the physics world already holds the level's mesh trees; the cold load boots a new runtime
// (a new physics world, nothing cached) for every iteration, as the first entry into a level
// after launch does.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "backends/bullet/bullet_world.h"
#include "core/engine.h"
#include "core/log.h"
#include "game_flow/gameplay_controller.h"
#include "game_flow/saved_keys.h"
#include "platform/physics3d.h"
#include "platform/render.h"
#include "platform/settings_store.h"
#include "track/track_builder.h"

namespace stuntway {
namespace {

// One fixed step per frame, so that the first frame after the load also builds the colliders.
constexpr float kFrame = 0.02f;
constexpr int kBootFrames = 1000;

std::unique_ptr<Runtime> BootToMenu() {
    Log::SetSink(nullptr);
    RuntimeOptions options;
    options.memoryStore = true;
    options.seed = 7;
    auto runtime = std::make_unique<Runtime>(options);
    for (int i = 0; i < kBootFrames && runtime->GetEngine().ActiveSceneName() != "User"; ++i)
        runtime->Frame(kFrame);
    return runtime;
}

// Makes the physics world build what is pending (a ray syncs the world first).
void SyncPhysics() {
    benchmark::DoNotOptimize(Physics::Raycast({0, 5000, 0}, {0, -1, 0}, 1));
}

// The menu's way in: the keys, the load at the end of a frame, the frame that starts it.
void EnterLevel(Runtime& runtime, int mode, int level) {
    Settings::SetInt(keys::kMode, mode);
    Settings::SetInt(keys::kLevelNumber, level);
    Settings::SetInt(keys::kMNum, 0);
    runtime.GetEngine().LoadScene("PlayMenu");
    runtime.Frame(kFrame);   // the load, at the frame's end
    runtime.Frame(kFrame);   // OnStart switches the level on; the first physics step
}

int CountRenderers(const SceneObject& root) {
    std::vector<MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers, true);
    return static_cast<int>(renderers.size());
}

// The road's own static meshes (its top, curbs, slab, rails and pillars), not the placed objects.
bool IsRoadPiece(const SceneObject& object, const SceneObject& levelRoot) {
    for (const SceneObject* o = &object; o && o != &levelRoot; o = o->Parent())
        if (o->Name().rfind("Road", 0) == 0 || o->Name() == "Pillars") return true;
    return false;
}

int MeshTreesBuilt() {
    auto* world = dynamic_cast<bullet::BulletWorld*>(Physics::Backend());
    return world ? world->MeshShapesBuilt() : -1;
}

void BM_LoadPlayMenu(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    auto runtime = BootToMenu();
    const int treesBefore = MeshTreesBuilt();
    for (auto _ : state) {
        EnterLevel(*runtime, mode, level);
        state.PauseTiming();
        if (runtime->GetEngine().ActiveSceneName() != "PlayMenu")
            state.SkipWithError("the gameplay scene did not load");
        runtime->GetEngine().LoadScene("User");
        runtime->Frame(kFrame);
        state.ResumeTiming();
    }
    int objects = 0;
    runtime->GetEngine().ForEachObject([&](SceneObject&) { ++objects; });
    state.counters["objects"] = objects;   // of the menu scene by now
    // All iterations together: the first load builds the trees, the others find them cached.
    state.counters["mesh_trees_built"] = MeshTreesBuilt() - treesBefore;
}
BENCHMARK(BM_LoadPlayMenu)->Args({0, 0})->Args({1, 7})->Args({2, 14})->Unit(benchmark::kMillisecond);

void BM_LoadPlayMenuCold(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    std::unique_ptr<Runtime> runtime;
    int trees = 0;
    for (auto _ : state) {
        state.PauseTiming();
        runtime.reset();   // one runtime at a time: the new one gets an empty world
        runtime = BootToMenu();
        const int before = MeshTreesBuilt();
        state.ResumeTiming();
        EnterLevel(*runtime, mode, level);
        state.PauseTiming();
        if (runtime->GetEngine().ActiveSceneName() != "PlayMenu")
            state.SkipWithError("the gameplay scene did not load");
        trees = MeshTreesBuilt() - before;
        state.ResumeTiming();
    }
    state.counters["mesh_trees_built"] = trees;   // in the last iteration's load
}
BENCHMARK(BM_LoadPlayMenuCold)
    ->Args({0, 0})
    ->Args({1, 7})
    ->Args({2, 14})
    ->Iterations(12)
    ->Unit(benchmark::kMillisecond);

// With the gameplay scene up for mode 0 level 0, one more level of the same mode switched on,
// until its colliders are built.
void BM_ActivateOneMoreLevel(benchmark::State& state) {
    const int other = static_cast<int>(state.range(0));
    auto runtime = BootToMenu();
    int renderers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EnterLevel(*runtime, 0, 0);
        GCPlayUI* ui = GCPlayUI::inst.TryGet();
        if (!ui || other >= static_cast<int>(ui->levels.size()) || !ui->levels[other]) {
            state.SkipWithError("no such level in the scene");
            break;
        }
        SceneObject& track = *ui->levels[other];
        state.ResumeTiming();
        track.SetActive(true);
        SyncPhysics();
        state.PauseTiming();
        renderers = CountRenderers(track);
        state.ResumeTiming();
    }
    state.counters["renderers"] = renderers;
}
BENCHMARK(BM_ActivateOneMoreLevel)->Arg(3)->Arg(9)->Unit(benchmark::kMillisecond);

// Reading and checking the 45 level files (each one's layout included), as the scene does.
void BM_ReadAndCheckLevels(benchmark::State& state) {
    auto runtime = BootToMenu();
    for (auto _ : state)
        for (int m = 0; m < kModeCount; ++m) benchmark::DoNotOptimize(LoadModeLevels(m, nullptr));
}
BENCHMARK(BM_ReadAndCheckLevels)->Unit(benchmark::kMillisecond);

// Laying out the 45 levels' paths alone.
void BM_LayOutPaths(benchmark::State& state) {
    auto runtime = BootToMenu();
    std::vector<LevelData> levels;
    for (int m = 0; m < kModeCount; ++m)
        for (LevelData& d : LoadModeLevels(m, nullptr)) levels.push_back(std::move(d));
    for (auto _ : state)
        for (const LevelData& d : levels) benchmark::DoNotOptimize(TrackPath::Build(d, nullptr).Length());
}
BENCHMARK(BM_LayOutPaths)->Unit(benchmark::kMillisecond);

// All 45 levels' objects and meshes under a switched-off parent: what a scene that built every
// level with itself would pay before any hook or collider.
void BM_AllLevelsGeometry(benchmark::State& state) {
    auto runtime = BootToMenu();
    Engine& engine = runtime->GetEngine();
    std::vector<LevelData> levels;
    for (int m = 0; m < kModeCount; ++m)
        for (LevelData& d : LoadModeLevels(m, nullptr)) levels.push_back(std::move(d));
    for (auto _ : state) {
        state.PauseTiming();
        SceneObject& parent = engine.CreateObject("Parent");
        parent.SetActive(false);
        state.ResumeTiming();
        for (const LevelData& d : levels) BuildLevel(parent, d, nullptr);
        state.PauseTiming();
        engine.Destroy(parent);
        runtime->Frame(kFrame);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AllLevelsGeometry)->Unit(benchmark::kMillisecond);

// One level's objects and meshes under a switched-off parent (no hooks, no colliders), then
// the same level switched on with its colliders built.
void LevelPieces(benchmark::State& state, bool wake) {
    const int mode = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    auto runtime = BootToMenu();
    Engine& engine = runtime->GetEngine();
    std::vector<LevelData> levels = LoadModeLevels(mode, nullptr);
    const LevelData& data = levels.at(static_cast<std::size_t>(level));
    int renderers = 0, triangles = 0, roadRenderers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SceneObject& parent = engine.CreateObject("Parent");
        parent.SetActive(false);
        if (!wake) state.ResumeTiming();
        SceneObject& root = BuildLevel(parent, data, nullptr);
        if (wake) state.ResumeTiming();
        if (wake) {
            parent.SetActive(true);
            SyncPhysics();
        }
        state.PauseTiming();
        std::vector<MeshRenderer*> meshes;
        root.GetComponentsInChildren(meshes, true);
        renderers = static_cast<int>(meshes.size());
        triangles = 0;
        roadRenderers = 0;
        for (MeshRenderer* r : meshes) {
            if (r->mesh) triangles += static_cast<int>(r->mesh->indices.size() / 3);
            roadRenderers += IsRoadPiece(r->Object(), root);
        }
        engine.Destroy(parent);
        runtime->Frame(kFrame);
        state.ResumeTiming();
    }
    state.counters["renderers"] = renderers;
    state.counters["road"] = roadRenderers;
    state.counters["triangles"] = triangles;
}
void BM_LevelGeometry(benchmark::State& state) { LevelPieces(state, false); }
void BM_LevelWakeAndColliders(benchmark::State& state) { LevelPieces(state, true); }
BENCHMARK(BM_LevelGeometry)->Args({0, 0})->Args({1, 7})->Args({2, 14})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelWakeAndColliders)
    ->Args({0, 0})
    ->Args({1, 7})
    ->Args({2, 14})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stuntway
