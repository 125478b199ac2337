// An engine with the physics world and one test scene for the track components: fixed frames,
// log capture, and staged trigger entries and contacts.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "backends/bullet/bullet_world.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "platform/audio.h"
#include "platform/physics3d.h"

namespace stuntway::testing {

class TrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::StartCapture();
        Log::ClearCaptured();
        Log::SetSink(nullptr);
        Time::Reset();
        Audio::Reset();
        Physics::SetGravity({0, -9.81f, 0});
        world.Install(engine);
        engine.RegisterScene("Test", 0, [](Engine&) {});
        engine.LoadScene(0);
        Frames(1);
    }
    void TearDown() override { Time::SetTimeScale(1); }

    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.RunFrame(dt);
    }
    // Runs frames of `dt` real seconds until `seconds` of real time have passed.
    void RunReal(double seconds, float dt = 1.0f / 60.0f) {
        double end = Time::RealTime() + seconds;
        while (Time::RealTime() < end - 1e-9) engine.RunFrame(dt);
    }

    // Delivers "a collider tagged `tag` entered" to `target`; `collider` is that collider's
    // object when it matters.
    void Enter(SceneObject& target, const std::string& tag, SceneObject* collider = nullptr) {
        ColliderHit hit;
        hit.tag = tag;
        hit.object = Handle<SceneObject>(collider);
        hit.root = Handle<SceneObject>(collider ? &collider->Root() : nullptr);
        engine.SendNotice(target, ContactNotice::TriggerEnter, hit);
    }
    void Touch(SceneObject& target, const std::string& tag) {
        ColliderHit hit;
        hit.tag = tag;
        engine.SendNotice(target, ContactNotice::Contact, hit);
    }

    // The world outlives the engine's objects: declared first, destroyed last.
    bullet::BulletWorld world;
    Engine engine;
};

}  // namespace stuntway::testing
