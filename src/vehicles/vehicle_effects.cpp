/*
 * Turns a vehicle's motion into particles and skid marks, and answers a wreck with a one-off
 * blast. The late-frame step looks up the particle field, the car and its body, then either
 * handles the wreck or runs tyres, landing and flame in that order; sparks come separately, from
 * contacts. Smoke and flame carry a fractional debt between frames, so their rate follows elapsed
 * time and not frame rate. The effects share one random generator, so adding or reordering a draw
 * changes the look of those that follow.
 */
#include "vehicles/vehicle_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/engine.h"
#include "core/time.h"
#include "kits/vehicle/vehicle_controller.h"
#include "platform/physics3d.h"
#include "track/nitro.h"
#include "track/wreck.h"
#include "vehicles/driving_controls.h"
#include "vehicles/vehicle_wheels.h"

namespace stuntway {
namespace {

// Smoke and dust alphas are upper limits, scaled down by slide strength or landing hardness: the
// faintest tyre smoke has 0.32 * 0.35 = 0.112.
constexpr Color kSmoke{0.86f, 0.86f, 0.88f, 0.32f};
constexpr Color kDust{0.74f, 0.67f, 0.55f, 0.45f};
constexpr Color kFlameCore{0.35f, 0.7f, 1.0f, 0.9f};
constexpr Color kSpark{1.0f, 0.78f, 0.3f, 1.0f};
constexpr Color kFireHot{1.0f, 0.85f, 0.35f, 0.9f};
constexpr Color kFireDeep{1.0f, 0.38f, 0.06f, 0.85f};
constexpr Color kBlastSmoke{0.22f, 0.2f, 0.19f, 0.55f};
constexpr Color kDebris{0.1f, 0.1f, 0.11f, 1.0f};
// A frame never lays more than this many puffs per source: a long frame or a huge rate stays
// within the pool.
constexpr int kMaxPerFrame = 6;

Color Mix(const Color& a, const Color& b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace

// sideSlip and spinSlip are divisors in Tyres, which floors them at 0.001. smokeRate counts puffs
// per second per tyre at full strength; flameRate counts pairs, one flame for each pipe.
void VehicleEffects::Describe(Describer<VehicleEffects>& d) {
    d.Field("sideSlip", &VehicleEffects::sideSlip)
        .Field("spinSlip", &VehicleEffects::spinSlip)
        .Field("slideSpeed", &VehicleEffects::slideSpeed)
        .Field("smokeRate", &VehicleEffects::smokeRate)
        .Field("landingAirSeconds", &VehicleEffects::landingAirSeconds)
        .Field("landingSpeed", &VehicleEffects::landingSpeed)
        .Field("sparkSpeed", &VehicleEffects::sparkSpeed)
        .Field("flameRate", &VehicleEffects::flameRate);
}

void VehicleEffects::OnStart() {
    // The same spread every run, none of it from the game's generator.
    mRandom = EffectRandom(0x9E3779B97F4A7C15ull);
}

void VehicleEffects::OnLateFrame() {
    const float dt = Time::DeltaTime();
    ParticleField* field = ParticleField::Active();
    VehicleController* car = mCar.On(&Object());
    RigidBody* body = mBody.On(&Object());
    // Cleared before the early return, so a frame without a field, car, body or elapsed time
    // reports no sliding and no burning.
    mSliding = 0;
    mBurning = false;
    if (!field || !car || !body || !(dt > 0)) return;
    if (IsWrecked(Object())) {
        // mExploded holds the blast to one per wreck; the first frame that finds the vehicle whole
        // again rearms it.
        if (!mExploded) Explode(field->Pool(), *body);
        mExploded = true;
        // Without the break, the marks laid after a recovery would join on to those from before
        // the wreck.
        for (int trail : mTrails) field->Skids().Break(trail);
        return;
    }
    mExploded = false;
    Tyres(*field, *car, *body, dt);
    Landing(*field, *car, *body, dt);
    Flame(field->Pool(), *car, *body, dt);
}

void VehicleEffects::Tyres(ParticleField& field, VehicleController& car, const RigidBody& body,
                           float dt) {
    const Vec3 velocity = body.Velocity();
    const bool moving = velocity.Length() >= slideSpeed;
    for (int i = 0; i < 4; ++i) {
        if (mTrails[i] < 0) mTrails[i] = field.Skids().NewTrail();
        WheelCollider* wheel = car.Wheel(i);
        WheelHit hit;
        const bool grounded = wheel && wheel->GetGroundHit(hit);
        // Slip is measured in multiples of its threshold, so sideways and forward slip compare
        // directly and the worse one decides. Above 1 the tyre is sliding.
        const float side = std::abs(hit.sidewaysSlip) / std::max(sideSlip, 1e-3f);
        const float spin = std::abs(hit.forwardSlip) / std::max(spinSlip, 1e-3f);
        const float over = std::max(side, spin);
        if (!grounded || !moving || !(over > 1)) {
            // Ending the trail here makes the next slide start a fresh mark instead of drawing a
            // line across the gap.
            field.Skids().Break(mTrails[i]);
            mSmokeDue[i] = 0;
            continue;
        }
        ++mSliding;
        // Strength starts at 0.35 as a slide begins and is full at twice the threshold: over = 1.5
        // gives 0.35 + 0.5 * 0.65 = 0.675.
        const float strength = std::clamp(0.35f + (over - 1) * 0.65f, 0.35f, 1.0f);
        field.Skids().Extend(mTrails[i], hit.pointWorld, hit.normalWorld,
                             TyreWidth(wheel->radius), strength);
        // Whole units become puffs and the remainder waits: at 0.4 a frame, the first puff comes
        // on the third frame and 0.2 is carried on.
        mSmokeDue[i] += smokeRate * strength * dt;
        for (int n = 0; mSmokeDue[i] >= 1 && n < kMaxPerFrame; ++n, mSmokeDue[i] -= 1) {
            ParticleSpawn s;
            s.position = hit.pointWorld + hit.normalWorld * 0.15f +
                         Vec3{mRandom.Range(-0.1f, 0.1f), 0, mRandom.Range(-0.1f, 0.1f)};
            s.velocity = velocity * 0.15f + Vec3{0, 0.6f, 0} + mRandom.OnSphere() * 0.35f;
            s.color = kSmoke;
            s.color.a *= strength;
            s.size = mRandom.Range(0.45f, 0.7f);
            s.life = mRandom.Range(0.8f, 1.2f);
            s.kind = ParticleKind::Smoke;
            field.Pool().Emit(s);
        }
        // Drops the backlog left when the per-frame cap cut the loop short; otherwise one long
        // frame would keep smoking at the cap for several more.
        mSmokeDue[i] = std::min(mSmokeDue[i], 1.0f);
    }
}

void VehicleEffects::Landing(ParticleField& field, VehicleController& car, const RigidBody& body,
                             float dt) {
    if (car.GroundedWheelCount() == 0) {
        mAirSeconds += dt;
        // Overwritten on each airborne frame, so touchdown sees the last speed before contact,
        // which the landing itself may already have cut. Climbing counts as 0.
        mFallSpeed = std::max(0.0f, -body.Velocity().y);
        return;
    }
    const bool landed = mAirSeconds >= landingAirSeconds && mFallSpeed >= landingSpeed;
    const float hardness = Clamp01(mFallSpeed / 12);
    // Reset even when the landing is too soft or short to show, so small hops don't add up to a
    // big one.
    mAirSeconds = 0;
    mFallSpeed = 0;
    if (!landed) return;
    // A fall at 6 has hardness 0.5 and gives 3 + 3 = 6 puffs per touching tyre; from 12 upwards it
    // is 10.
    const int perTyre = 3 + static_cast<int>(hardness * 7);
    for (int i = 0; i < 4; ++i) {
        WheelCollider* wheel = car.Wheel(i);
        WheelHit hit;
        if (!wheel || !wheel->GetGroundHit(hit)) continue;
        for (int n = 0; n < perTyre; ++n) {
            Vec3 out = mRandom.OnSphere();
            // Folds the direction upwards and flattens it, so dust spreads outwards along the
            // ground.
            out.y = std::abs(out.y) * 0.4f;
            ParticleSpawn s;
            s.position = hit.pointWorld + hit.normalWorld * 0.1f;
            s.velocity = out * (1.5f + 4 * hardness) + body.Velocity() * 0.2f;
            s.color = kDust;
            s.color.a *= 0.5f + 0.5f * hardness;
            s.size = mRandom.Range(0.4f, 0.7f) * (0.8f + 0.6f * hardness);
            s.life = mRandom.Range(0.8f, 1.4f);
            s.kind = ParticleKind::Dust;
            field.Pool().Emit(s);
        }
    }
}

// The global flag decides first, for whichever vehicle asks. Otherwise the driving controls must
// be active with nitro held, and only the object tagged Player burns.
bool VehicleEffects::NitroBurns() {
    if (nos::NOS) return true;
    DrivingControls* controls = mControls.Find([] {
        return static_cast<DrivingControls*>(
            Engine::Current().FindComponentByClass(DrivingControls::kTypeName));
    });
    return controls && controls->IsActiveAndEnabled() && controls->Current().nitro &&
           Object().CompareTag("Player");
}

void VehicleEffects::Flame(ParticlePool& pool, const VehicleController& car, const RigidBody& body,
                           float dt) {
    mBurning = NitroBurns();
    if (!mBurning) {
        mFlameDue = 0;
        return;
    }
    const Transform& pose = Pose();
    const Vec3 size = car.spec.bodySize;
    const Vec3 back = -pose.Forward();
    mFlameDue += flameRate * dt;
    for (int n = 0; mFlameDue >= 1 && n < kMaxPerFrame; ++n, mFlameDue -= 1)
        for (float x : {-0.28f, 0.28f}) {
            // Pipe positions are fractions of the body box, just behind its rear face: a body 2
            // wide has them at x = -0.56 and 0.56.
            const Vec3 pipe{x * size.x, -0.3f * size.y, -0.5f * size.z - 0.05f};
            ParticleSpawn s;
            s.position = pose.TransformPoint(pipe) + mRandom.OnSphere() * 0.03f;
            // Starts from the body's own velocity, so the backward speed of 5 to 8 is relative to
            // the car and the flame stays at the pipes at any pace.
            s.velocity = body.Velocity() + back * mRandom.Range(5, 8) + mRandom.OnSphere() * 0.4f;
            s.color = kFlameCore;
            s.size = mRandom.Range(0.22f, 0.32f);
            s.life = mRandom.Range(0.14f, 0.22f);
            s.kind = ParticleKind::Flame;
            pool.Emit(s);
        }
    mFlameDue = std::min(mFlameDue, 1.0f);
}

void VehicleEffects::OnContact(const ColliderHit& hit) {
    ParticleField* field = ParticleField::Active();
    // The negated comparison also turns away a speed that is not a number.
    if (!field || !(hit.relativeSpeed >= sparkSpeed) || IsWrecked(Object())) return;
    // A near-zero normal can't be normalised, so up stands in; the mirroring below needs unit
    // length.
    const Vec3 normal = hit.normalWorld.LengthSquared() > 1e-6f ? hit.normalWorld.Normalized()
                                                                : Vec3::Up();
    // Clamped as a float: a blown-up speed past the int range must not wrap to few sparks.
    const int count = static_cast<int>(std::clamp(4 + hit.relativeSpeed * 0.5f, 4.0f, 20.0f));
    for (int n = 0; n < count; ++n) {
        // A direction pointing into the surface is mirrored across it: a dot product of -0.6
        // becomes 0.6, with the sideways part unchanged.
        Vec3 spread = mRandom.OnSphere();
        // Off the surface, never into it.
        if (Dot(spread, normal) < 0) spread = spread - normal * (2 * Dot(spread, normal));
        ParticleSpawn s;
        s.position = hit.pointWorld;
        s.velocity = (spread + normal * 0.5f) * mRandom.Range(3, 7);
        s.color = kSpark;
        s.size = mRandom.Range(0.06f, 0.11f);
        s.life = mRandom.Range(0.3f, 0.6f);
        s.kind = ParticleKind::Spark;
        field->Pool().Emit(s);
    }
}

// Emits 32 particles at once, outside the per-frame cap, in three layers: brief fire, slower smoke
// that outlasts it, and fast debris. Taking the absolute y keeps each layer in the upper half.
void VehicleEffects::Explode(ParticlePool& pool, const RigidBody& body) {
    const Vec3 centre = Pose().Position() + Vec3{0, 0.5f, 0};
    for (int n = 0; n < 14; ++n) {
        Vec3 out = mRandom.OnSphere();
        out.y = std::abs(out.y);
        ParticleSpawn s;
        s.position = centre + out * 0.6f;
        s.velocity = out * mRandom.Range(2, 5) + body.Velocity() * 0.1f;
        s.color = Mix(kFireHot, kFireDeep, mRandom.Value());
        s.size = mRandom.Range(1.1f, 1.9f);
        s.life = mRandom.Range(0.6f, 1.0f);
        s.kind = ParticleKind::Flame;
        pool.Emit(s);
    }
    for (int n = 0; n < 8; ++n) {
        Vec3 out = mRandom.OnSphere();
        out.y = std::abs(out.y);
        ParticleSpawn s;
        s.position = centre + out * 0.8f;
        s.velocity = out * mRandom.Range(1, 2.5f) + Vec3{0, 1.2f, 0};
        s.color = kBlastSmoke;
        s.size = mRandom.Range(1.2f, 1.8f);
        s.life = mRandom.Range(2.0f, 2.8f);
        s.kind = ParticleKind::Smoke;
        pool.Emit(s);
    }
    for (int n = 0; n < 10; ++n) {
        Vec3 out = mRandom.OnSphere();
        // The added 0.4 gives even a level throw some lift, so debris is tossed up before it
        // falls.
        out.y = 0.4f + std::abs(out.y);
        ParticleSpawn s;
        s.position = centre + out * 0.3f;
        s.velocity = out * mRandom.Range(5, 9);
        s.color = kDebris;
        s.size = mRandom.Range(0.14f, 0.28f);
        s.life = mRandom.Range(1.4f, 2.2f);
        s.kind = ParticleKind::Debris;
        pool.Emit(s);
    }
}

}  // namespace stuntway
