// A headless game on an in-memory store, booted to the main menu.
#pragma once

#include <gtest/gtest.h>

#include "app/runtime.h"
#include "core/log.h"
#include "game_flow/gameplay_controller.h"
#include "game_flow/main_menu.h"
#include "platform/settings_store.h"

namespace stuntway::testing {

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink(nullptr);
        GCPlayUI::isnextClick = false;
        RuntimeOptions o;
        o.memoryStore = true;
        o.seed = 7;
        o.boot = false;
        runtime = std::make_unique<Runtime>(o);
        Log::ClearCaptured();
    }
    void TearDown() override { GCPlayUI::isnextClick = false; }

    void Run(double seconds, float dt = 1.0f / 60.0f) {
        for (int i = 0, n = static_cast<int>(seconds / dt + 0.5); i < n; ++i) runtime->Frame(dt);
    }
    // Loads the menu directly and runs until its first frame ran (a load waits for the end of
    // the current frame when a scene is already up).
    GCHCI& OpenMenu() {
        runtime->GetEngine().LoadScene("User");
        Run(runtime->GetEngine().ActiveSceneIndex() < 0 ? 1.0 / 60.0 : 2.0 / 60.0);
        EXPECT_EQ(Scene(), "User");
        return *GCHCI::inst;
    }
    std::string Scene() { return runtime->GetEngine().ActiveSceneName(); }
    bool Press(const std::string& name) {
        auto* o = runtime->GetEngine().FindByName(name);
        return o && o->GetComponent<Button>() && o->GetComponent<Button>()->Click();
    }

    std::unique_ptr<Runtime> runtime;
};

}  // namespace stuntway::testing
