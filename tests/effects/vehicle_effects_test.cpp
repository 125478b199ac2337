// A player car's effects on the kit's flat road: what sets off smoke and skid marks, dust,
// flame, sparks and the wreck's burst, and that none of it changes how the car drives.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "kits/vehicle_fixture.h"
#include "platform/particles.h"
#include "track/nitro.h"
#include "track/wreck.h"
#include "vehicles/driving_controls.h"
#include "vehicles/vehicle_effects.h"

namespace stuntway::testing {
namespace {

// A player car is put on a flat road, stepped, and judged by the live particles of each kind and
// the skid segments it leaves. Effects are set off through driving inputs, the nitro flags,
// contact notices and a wreck mark, and the particle field is created before the car. The closing
// test builds two separate worlds, drives the same inputs with and without effects, and compares
// where the cars end.
int CountOf(const ParticlePool& pool, ParticleKind kind) {
    const auto live = pool.Live();
    return static_cast<int>(
        std::count_if(live.begin(), live.end(), [kind](const Particle& p) { return p.kind == kind; }));
}

class VehicleEffectsTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        field = &engine.CreateObject("Effects").AddComponent<ParticleField>();
    }
    // The nitro flag and the scripted controls are static, so a value left set would carry over
    // into the next test.
    void TearDown() override {
        nos::NOS = false;
        DrivingControls::scripted = {};
        VehicleTest::TearDown();
    }
    // A car with its effects, standing `height` m up, settled when it stands on the road.
    VehicleController& EffectsCar(float height = 0.9f) {
        SceneObject& o = engine.CreateObject("Car");
        o.SetTag("Player");
        // The car stays inactive until its tag, position and both components are in place, so it
        // never runs half built.
        o.SetActive(false);
        o.Pose().SetPosition({0, height, 0});
        auto& car = o.AddComponent<VehicleController>();
        // Each call points effects at the newest car; the pointer to an earlier one is lost.
        effects = &o.AddComponent<VehicleEffects>();
        o.SetActive(true);
        return car;
    }
    // Drives on full throttle until the car goes `speed` m/s.
    void SpeedUp(VehicleController& car, float speed) {
        car.throttleInput = 1;
        // The limit of 1000 steps ends the loop for a car that never gets up to speed, so the test
        // fails instead of hanging.
        for (int i = 0; i < 1000 && Body(car).Velocity().Length() < speed; ++i) Step();
        car.throttleInput = 0;
    }
    // Steps `steps` times, noting the most of `kind` alive at once.
    int MostOf(ParticleKind kind, int steps) {
        // Keeps the peak and not the final count, since particles may appear and burn out within
        // the steps.
        int most = 0;
        for (int i = 0; i < steps; ++i) {
            Step();
            most = std::max(most, CountOf(field->Pool(), kind));
        }
        return most;
    }
    ParticleField* field = nullptr;
    VehicleEffects* effects = nullptr;
};

TEST_F(VehicleEffectsTest, ASlidingTyreSmokesAndMarksTheRoadAStraightRollDoesNot) {
    VehicleController& car = EffectsCar();
    Settle(car);
    SpeedUp(car, 16);
    // Settling and full throttle may have left smoke or marks; clearing them makes the zeros below
    // speak for the straight roll alone.
    field->Pool().Clear();
    field->Skids().Clear();
    EXPECT_EQ(MostOf(ParticleKind::Smoke, 100), 0) << "rolling straight on";
    EXPECT_EQ(field->Skids().Count(), 0);
    EXPECT_EQ(effects->SlidingTyres(), 0);

    car.handbrakeInput = true;
    car.steerInput = 1;
    // The most tyres sliding at once is kept, because the slide need not last through all 60
    // steps.
    int sliding = 0;
    for (int i = 0; i < 60; ++i) {
        Step();
        sliding = std::max(sliding, effects->SlidingTyres());
    }
    EXPECT_GE(sliding, 2) << "the locked rear tyres at least";
    EXPECT_GT(CountOf(field->Pool(), ParticleKind::Smoke), 5);
    EXPECT_LT(CountOf(field->Pool(), ParticleKind::Smoke), 120) << "a few puffs, not a wall";
    EXPECT_GT(field->Skids().Count(), 4);
    for (const Particle& p : field->Pool().Live())
        EXPECT_LT(p.position.y, 3.0f) << "smoke starts at the tyres";
}

TEST_F(VehicleEffectsTest, ALandingAfterTimeInTheAirRaisesDust) {
    struct Case {
        const char* what;
        float height;                // m the car starts at; 0.9 stands on the road
        bool dust;
    };
    for (Case c : {Case{"standing", 0.9f, false}, Case{"a hop", 1.15f, false},
                   Case{"a drop", 4.5f, true}}) {
        VehicleController& car = EffectsCar(c.height);
        field->Pool().Clear();
        // From 4.5 m the car falls 3.6 m to its standing height, about 0.86 s at 9.81 m/s². The
        // hop falls 0.25 m in about 0.23 s, too short a time in the air to count.
        EXPECT_EQ(MostOf(ParticleKind::Dust, 120) > 0, c.dust) << c.what;
        // The old car is switched off and destroyed, and a step is run, before the next one is
        // placed over the same spot.
        car.Object().SetActive(false);
        engine.Destroy(car.Object());
        Step();
    }
}

TEST_F(VehicleEffectsTest, NitroBurnsAFlameAtTheExhausts) {
    SceneObject& panel = engine.CreateObject("Controls");
    panel.AddComponent<DrivingControls>();
    VehicleController& car = EffectsCar();
    Settle(car, 0.5f);
    EXPECT_EQ(MostOf(ParticleKind::Flame, 20), 0);
    EXPECT_FALSE(effects->Burning());

    struct Case {
        const char* what;
        bool held, pad;
    };
    // Each source is tried with the other one off, so either must be enough to light the flame.
    for (Case c : {Case{"the nitro held", true, false}, Case{"a nitro pad's boost", false, true}}) {
        DrivingControls::scripted.nitro = c.held;
        nos::NOS = c.pad;
        EXPECT_GT(MostOf(ParticleKind::Flame, 20), 3) << c.what;
        EXPECT_TRUE(effects->Burning()) << c.what;
        // Behind the car, low down: at the exhausts.
        const Vec3 back = Body(car).Position() - Body(car).Rotation() * Vec3::Forward() * 2.2f;
        for (const Particle& p : field->Pool().Live())
            if (p.kind == ParticleKind::Flame) {
                EXPECT_LT(Distance(p.position, back), 2.0f);
            }
        // Both sources go off before the pool is cleared, so any flame counted in the next ten
        // steps would be a new one.
        DrivingControls::scripted = {};
        nos::NOS = false;
        field->Pool().Clear();
        EXPECT_EQ(MostOf(ParticleKind::Flame, 10), 0) << c.what << " ended";
    }
}

TEST_F(VehicleEffectsTest, StrikesAtSpeedThrowSparks) {
    VehicleController& car = EffectsCar();
    Settle(car, 0.5f);
    struct Case {
        float speed;
        bool sparks;
    };
    for (Case c : {Case{1.5f, false}, Case{12, true}}) {
        field->Pool().Clear();
        ColliderHit hit;
        hit.pointWorld = Body(car).Position() + Vec3{0, -0.6f, 2};
        hit.normalWorld = Vec3::Up();
        hit.relativeSpeed = c.speed;
        // The count is read with no step in between, so the sparks must be thrown while the notice
        // is being handled.
        engine.SendNotice(car.Object(), ContactNotice::Contact, hit);
        const int sparks = CountOf(field->Pool(), ParticleKind::Spark);
        EXPECT_EQ(sparks > 0, c.sparks) << c.speed << " m/s";
        for (const Particle& p : field->Pool().Live())
            EXPECT_GE(p.velocity.y, 0) << "off the surface, not into it";
    }
    // A blown-up contact speed, past what an int holds, throws the most sparks, not the fewest.
    auto sparksAt = [&](float speed) {
        // Each strike starts from an empty pool, so the counts of different speeds can be
        // compared.
        field->Pool().Clear();
        ColliderHit hit;
        hit.pointWorld = Body(car).Position() + Vec3{0, -0.6f, 2};
        hit.normalWorld = Vec3::Up();
        hit.relativeSpeed = speed;
        engine.SendNotice(car.Object(), ContactNotice::Contact, hit);
        return CountOf(field->Pool(), ParticleKind::Spark);
    };
    // A 60 m/s strike sets the mark. Converting 1e12 or infinity straight to int is undefined in
    // C++, so the speed has to be limited while it is still a float.
    const int hard = sparksAt(60);
    for (float speed : {1e12f, std::numeric_limits<float>::infinity()})
        EXPECT_GE(sparksAt(speed), hard) << speed << " m/s";
}

TEST_F(VehicleEffectsTest, AWreckBurstsOnceWithFireSmokeAndChunks) {
    VehicleController& car = EffectsCar();
    Settle(car, 0.5f);
    field->Pool().Clear();
    MarkWrecked(car.Object());
    Step();
    EXPECT_TRUE(effects->Exploded());
    // Taken right after the burst, before any chunk has had time to expire, so a second burst
    // would push the later peak above it.
    const int debris = CountOf(field->Pool(), ParticleKind::Debris);
    EXPECT_GT(debris, 3);
    EXPECT_GT(CountOf(field->Pool(), ParticleKind::Flame), 5);
    EXPECT_GT(CountOf(field->Pool(), ParticleKind::Smoke), 3);
    EXPECT_LE(field->Pool().Count(), 64) << "a short burst";
    // These 150 steps also give the burst time to burn out, which the check for an empty pool
    // relies on.
    EXPECT_LE(MostOf(ParticleKind::Debris, 150), debris) << "no second burst";
    EXPECT_EQ(field->Pool().Count(), 0) << "it has all burned out";
    // A wreck throws nothing more: no smoke from its tyres, no sparks, no flame.
    nos::NOS = true;
    ColliderHit hit;
    // Faster than the 12 m/s that drew sparks from an undamaged car, so only the wreck can explain
    // their absence.
    hit.relativeSpeed = 20;
    engine.SendNotice(car.Object(), ContactNotice::Contact, hit);
    EXPECT_EQ(MostOf(ParticleKind::Flame, 10) + CountOf(field->Pool(), ParticleKind::Spark), 0);
}

// The same drive with and without the effects ends at the same pose, to the bit.
struct Drive {
    // Declared before the engine and therefore destroyed after it, so the physics world is still
    // there while the engine's objects go.
    bullet::BulletWorld world;
    Engine engine;
    Vec3 Run(bool withEffects) {
        Physics::SetGravity({0, -9.81f, 0});
        world.Install(engine);
        engine.RegisterScene("Test", 0, [](Engine&) {});
        engine.LoadScene(0);
        engine.RunFrame(0);
        SceneObject& road = engine.CreateObject("Road");
        road.Pose().SetPosition({0, -0.5f, 0});
        // The box is 1 m thick and centred at y = -0.5, so its top lies at y = 0. At 4000 m a side
        // the car does not reach an edge.
        road.AddComponent<BoxCollider>().size = {4000, 1, 4000};
        if (withEffects) engine.CreateObject("Effects").AddComponent<ParticleField>();
        SceneObject& o = engine.CreateObject("Car");
        o.SetTag("Player");
        o.SetActive(false);
        o.Pose().SetPosition({0, 2.5f, 0});   // a drop first: dust
        auto& car = o.AddComponent<VehicleController>();
        if (withEffects) o.AddComponent<VehicleEffects>();
        o.SetActive(true);
        // The flag is on only in the run with effects, so that the flame takes part too. Equal end
        // positions therefore also require the flag itself to leave the drive alone.
        nos::NOS = withEffects;
        // 250 steps of full throttle build up speed, then 150 with handbrake and full steer make
        // the car slide and lay marks.
        for (int i = 0; i < 400; ++i) {
            car.throttleInput = i < 250 ? 1.0f : 0.0f;
            car.handbrakeInput = i >= 250;
            car.steerInput = i >= 250 ? 1.0f : 0.0f;
            // Each frame lasts exactly one fixed step, so both runs advance the physics in the
            // same way.
            engine.RunFrame(Time::FixedDeltaTime());
        }
        nos::NOS = false;
        if (withEffects) {
            EXPECT_GT(ParticleField::Active()->Skids().Count(), 0) << "the effects ran";
        }
        return o.Pose().Position();
    }
};

TEST(VehicleEffectsDrive, TheEffectsChangeNothingInTheDrive) {
    Vec3 with, without;
    {
        // The inner block ends this world and engine before the second drive builds its own.
        Drive d;
        with = d.Run(true);
    }
    {
        Drive d;
        without = d.Run(false);
    }
    EXPECT_EQ(with, without);
    // Two cars that never moved would also end at equal positions; this rules that out.
    EXPECT_GT(with.Length(), 50) << "the car went somewhere";
}

}  // namespace
}  // namespace stuntway::testing
