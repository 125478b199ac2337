// A bare engine with one empty test scene, a fixed frame time and log capture.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/describe.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"

namespace stuntway::testing {

// Records every hook call as "<name>.<hook>" into a shared journal.
class Probe : public Component {
    SW_COMPONENT(Probe)
public:
    static void Describe(Describer<Probe>& d) {
        d.Field("counter", &Probe::counter).Handler("Bump", &Probe::Bump);
    }
    // Shared by all probes, so the order of hooks across several objects can be compared. Being
    // static it outlives a test, which is why SetUp clears it.
    static inline std::vector<std::string> journal;
    // Give each probe its own label, or their entries look the same.
    std::string label = "probe";
    int counter = 0;

    // Leaves no journal entry; only `counter` shows the call.
    void Bump() { ++counter; }
    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnStart() override { Note("OnStart"); }
    void OnPhysicsStep() override { Note("OnPhysicsStep"); }
    void OnFrame() override { Note("OnFrame"); }
    void OnLateFrame() override { Note("OnLateFrame"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    // With the default label, OnStart is noted as "probe.OnStart".
    void Note(const char* hook) { journal.push_back(label + "." + hook); }
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        Probe::journal.clear();
        Log::StartCapture();
        Log::ClearCaptured();
        Log::SetSink(nullptr);
        // `build` is looked up when the scene loads, not here, so a test can assign it after
        // SetUp; unset, the scene stays empty.
        engine.RegisterScene("Test", 0, [this](Engine& e) {
            if (build) build(e);
        });
        engine.RegisterScene("Other", 1, [this](Engine& e) {
            if (buildOther) buildOther(e);
        });
        // Only asks for the load, which comes with a later frame.
        engine.LoadScene(0);
    }
    // Runs `n` frames of `dt` seconds.
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.RunFrame(dt);
    }
    bool Logged(const std::string& text) const { return Log::CountCaptured(text) > 0; }

    std::function<void(Engine&)> build;
    std::function<void(Engine&)> buildOther;
    // Declared last and so destroyed first, while the functions its scenes call still exist.
    Engine engine;
};

}  // namespace stuntway::testing
