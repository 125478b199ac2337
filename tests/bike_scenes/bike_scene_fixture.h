// A headless game on an in-memory store with a test scene of its own ("BikeTest"), built by the
// test's `build` function, beside the game's real scenes. Every load happens at the end of a
// frame, as in play, so a scene just opened has not run its first frame yet.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/runtime.h"
#include "core/log.h"
#include "platform/input.h"

namespace stuntway::testing {

class BikeSceneTest : public ::testing::Test {
protected:
    static constexpr int kTestScene = 60;

    void SetUp() override {
        Log::SetSink(nullptr);
        RuntimeOptions o;
        o.memoryStore = true;
        o.seed = 7;
        o.boot = false;
        runtime = std::make_unique<Runtime>(o);
        runtime->GetEngine().RegisterScene("BikeTest", kTestScene, [this](Engine&) {
            if (build) build();
        });
        runtime->GetEngine().RegisterScene("BikeEmpty", kTestScene + 1, [](Engine&) {});
        Load("BikeEmpty");
        Frame();
        Log::ClearCaptured();
    }
    void TearDown() override {
        runtime.reset();
        Input::Reset();
    }

    // Loads the test scene (see the header comment).
    void Open() { Load("BikeTest"); }
    // Runs frames until `scene` is loaded (at most three).
    void Load(const std::string& scene) {
        Engine& engine = runtime->GetEngine();
        int loads = engine.LoadCount();
        engine.LoadScene(scene);
        for (int i = 0; i < 3 && engine.LoadCount() == loads; ++i) Frame();
        ASSERT_EQ(Scene(), scene);
    }
    void Frame(float dt = 1.0f / 60.0f) { runtime->Frame(dt); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    std::string Scene() const { return runtime->GetEngine().ActiveSceneName(); }

    std::function<void()> build;
    std::unique_ptr<Runtime> runtime;
};

}  // namespace stuntway::testing
