// A bare engine with the Bullet world installed, one test scene, and a notice recorder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backends/bullet/bullet_world.h"
#include "core/describe.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "platform/physics3d.h"

namespace stuntway::testing {

// Records every trigger and contact notice its object receives.
class NoticeProbe : public Component {
    SW_COMPONENT(NoticeProbe)
public:
    static void Describe(Describer<NoticeProbe>&) {}
    struct Heard {
        std::string kind;
        std::string other;     // the other collider's object
        std::string root;
        std::string tag;
        Vec3 point, normal;
        float speed = 0;
    };
    std::vector<Heard> heard;

    int Count(const std::string& kind) const {
        int n = 0;
        for (const auto& h : heard) n += h.kind == kind;
        return n;
    }
    void OnTriggerEnter(const ColliderHit& h) override { Note("enter", h); }
    void OnTriggerExit(const ColliderHit& h) override { Note("exit", h); }
    void OnContact(const ColliderHit& h) override { Note("contact", h); }
    void OnContact2D(const ColliderHit& h) override { Note("contact2d", h); }

private:
    void Note(const char* kind, const ColliderHit& h) {
        heard.push_back({kind, h.object ? h.object->Name() : "", h.root ? h.root->Name() : "",
                         h.tag, h.pointWorld, h.normalWorld, h.relativeSpeed});
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::StartCapture();
        Log::ClearCaptured();
        Log::SetSink(nullptr);
        Physics::SetGravity({0, -9.81f, 0});
        world.Install(engine);
        engine.RegisterScene("Test", 0, [this](Engine& e) {
            if (build) build(e);
        });
        engine.LoadScene(0);
        engine.RunFrame(0);   // the scene loads before the test adds its objects
    }

    // Runs frames of `dt` seconds for `seconds` of game time.
    void Run(float seconds, float dt = 0.02f) {
        int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) engine.RunFrame(dt);
    }
    // A static box of `size` centred at `position`.
    SceneObject& StaticBox(const std::string& name, const Vec3& position, const Vec3& size,
                           bool trigger = false) {
        SceneObject& o = engine.CreateObject(name);
        o.Pose().SetPosition(position);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return o;
    }
    // A dynamic body with a box collider.
    SceneObject& DynamicBox(const std::string& name, const Vec3& position, const Vec3& size,
                            float mass = 1) {
        SceneObject& o = engine.CreateObject(name);
        o.Pose().SetPosition(position);
        o.AddComponent<RigidBody>().mass = mass;
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }

    std::function<void(Engine&)> build;
    // The world outlives the engine's objects: declared first, destroyed last.
    bullet::BulletWorld world;
    Engine engine;
};

}  // namespace stuntway::testing
