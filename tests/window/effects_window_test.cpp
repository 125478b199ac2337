// The driving effects in a real window on the first level: a handbrake slide with smoke and
// skid marks, the nitro flame, the dust of a landing and the burst of a wreck, each pictured
// (STUNTWAY_SHOTS_DIR keeps the pictures).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "game_flow/gameplay_controller.h"
#include "platform/particles.h"
#include "platform/physics3d.h"
#include "vehicles/driving_controls.h"
#include "vehicles/vehicle_effects.h"
#include "window/window_fixture.h"

namespace stuntway {
namespace {

using Shot = testing::VarietyShot;

int CountOf(ParticleKind kind) {
    const ParticleField* field = ParticleField::Active();
    if (!field) return 0;
    const auto live = field->Pool().Live();
    return static_cast<int>(
        std::count_if(live.begin(), live.end(), [kind](const Particle& p) { return p.kind == kind; }));
}

class EffectsWindowTest : public testing::WindowTest {
protected:
    void SetUp() override {
        OpenFirstLevel(5, "interstitial=none,review_request=error");
    }
    void TearDown() override {
        DrivingControls::scripted = {};
        WindowTest::TearDown();
    }
    Engine& GetEngine() { return runtime->GetEngine(); }
};

TEST_F(EffectsWindowTest, SlideNitroLandingAndWreckAreDrawn) {
    ASSERT_TRUE(FramesUntil([&] { return GetEngine().ActiveSceneName() == "PlayMenu"; }, 20));
    ASSERT_TRUE(FramesUntil([] { return GCPlayUI::inst; }, 5));
    GCPlayUI::inst->ModleSelctionBtn();
    SceneObject& car = *GCPlayUI::inst->CarModle[0];
    RigidBody& body = *car.GetComponent<RigidBody>();
    const Vec3 start = body.Position();
    const Quat facing = body.Rotation();
    const ParticleField* field = ParticleField::Active();
    ASSERT_TRUE(field);

    DrivingControls::scripted.throttle = 1;
    ASSERT_TRUE(FramesUntil([&] { return body.Velocity().Length() > 15; }, 20));
    DrivingControls::scripted = {};
    DrivingControls::scripted.handbrake = true;
    DrivingControls::scripted.steer = 1;
    ASSERT_TRUE(FramesUntil(
        [&] { return field->Skids().Count() > 6 && CountOf(ParticleKind::Smoke) > 6; }, 10));
    ExpectDrawn(CaptureFrame<Shot>("effects_drift.png"));

    DrivingControls::scripted = {};
    DrivingControls::scripted.throttle = 1;
    DrivingControls::scripted.nitro = true;
    ASSERT_TRUE(FramesUntil([&] { return CountOf(ParticleKind::Flame) > 6; }, 10));
    ExpectDrawn(CaptureFrame<Shot>("effects_nitro.png"));

    // Back to the start, 4 m over the road: wherever the nitro took the car.
    DrivingControls::scripted = {};
    body.Teleport(start + Vec3{0, 4, 0}, facing);
    body.SetVelocity({});
    body.SetAngularVelocity({});
    ASSERT_TRUE(FramesUntil([&] { return CountOf(ParticleKind::Dust) > 10; }, 10));
    ExpectDrawn(CaptureFrame<Shot>("effects_landing.png"));

    ColliderHit hit;
    hit.tag = "Sspikes";
    GetEngine().SendNotice(car, ContactNotice::TriggerEnter, hit);
    ASSERT_TRUE(FramesUntil([&] { return CountOf(ParticleKind::Debris) > 3; }, 5));
    // A few frames on, so the fireball has spread.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    while (std::chrono::steady_clock::now() < until) ASSERT_TRUE(loop->Frame());
    EXPECT_TRUE(car.GetComponent<VehicleEffects>()->Exploded());
    ExpectDrawn(CaptureFrame<Shot>("effects_wreck.png"));
}

}  // namespace
}  // namespace stuntway
