/*
 * Condenses the running game into five separate hashes, so that two runs can be compared and a
 * mismatch traced to one area. HashState walks the scene once, feeding physics bodies and wheels
 * into their hashes as it meets them, then adds car health, checkpoint progress and clocks.
 * DifferingParts turns two such results into a readable list.
 */
#include "automation/state_hash.h"

#include <bit>
#include <cstring>

#include "core/engine.h"
#include "core/time.h"
#include "kits/vehicle/wheel_collider.h"
#include "platform/physics3d.h"
#include "platform/ui.h"
#include "track/checkpoint.h"
#include "vehicles/driving_hud.h"
#include "vehicles/player_car.h"

namespace stuntway::automation {

namespace {

void HashVec(Fnv1a& h, const Vec3& v) {
    h.F32(v.x);
    h.F32(v.y);
    h.F32(v.z);
}

// The length goes first so that neighbouring names cannot run together: "ab" then "c" differs from
// "a" then "bc".
void HashName(Fnv1a& h, const SceneObject& o) {
    h.U64(o.Name().size());
    h.Bytes(o.Name().data(), o.Name().size());
}

void HashBody(Fnv1a& h, const SceneObject& o, const RigidBody& body) {
    HashName(h, o);
    HashVec(h, body.Position());
    const Quat q = body.Rotation();
    h.F32(q.x);
    h.F32(q.y);
    h.F32(q.z);
    h.F32(q.w);
    HashVec(h, body.Velocity());
    HashVec(h, body.AngularVelocity());
    // A sleeping body differs from one that is awake but motionless.
    h.U64(body.IsSleeping());
}

void HashWheel(Fnv1a& h, const SceneObject& o, const WheelCollider& wheel) {
    HashName(h, o);
    h.F32(wheel.Compression());
    h.F32(wheel.SpinDegrees());
    h.F32(wheel.Rpm());
    h.F32(wheel.steerAngle);
    h.U64(wheel.IsGrounded());
    WheelHit hit;
    // Contact values are added only when there is a hit; the grounded flag above is hashed either
    // way.
    if (wheel.GetGroundHit(hit)) {
        HashVec(h, hit.pointWorld);
        h.F32(hit.force);
        h.F32(hit.forwardSlip);
        h.F32(hit.sidewaysSlip);
    }
}

}  // namespace

StateHash HashState(const Engine& engine) {
    Fnv1a bodies, wheels, health, checkpoint, time;
    const DrivingHud* hud = nullptr;
    // The hashes depend on order, so the same objects visited in another sequence give a different
    // result.
    engine.ForEachObject([&](SceneObject& o) {
        for (const auto& c : o.Components()) {
            if (const auto* body = dynamic_cast<const RigidBody*>(c.get()); body && body->InWorld())
                HashBody(bodies, o, *body);
            else if (const auto* wheel = dynamic_cast<const WheelCollider*>(c.get()))
                HashWheel(wheels, o, *wheel);
            else if (const auto* h = dynamic_cast<const DrivingHud*>(c.get()); h && !hud)
                hud = h;
        }
    });
    // An absent part hashes differently from any value it could hold.
    const player_Car* car = player_Car::inst.TryGet();
    const Slider* bar = car ? car->carhealth.TryGet() : nullptr;
    health.U64(bar != nullptr);
    if (bar) health.F32(bar->Value());
    if (car) health.U64(car->OTP);
    checkpoint.U64(hud != nullptr);
    if (hud) checkpoint.U64(static_cast<std::uint64_t>(hud->Reached()));
    const cpgetter* last = cpgetter::inst.TryGet();
    checkpoint.U64(last != nullptr);
    // Identifies the checkpoint by its object's name, so two checkpoints sharing a name hash
    // alike.
    if (last) HashName(checkpoint, last->Object());
    time.F64(Time::GameTime());
    time.U64(hud != nullptr);
    if (hud) time.F64(hud->Elapsed());
    return {bodies.Value(), wheels.Value(), health.Value(), checkpoint.Value(), time.Value()};
}

// Returns the names in a fixed order, such as "bodies, time", or an empty string when all five
// hashes match.
std::string DifferingParts(const StateHash& a, const StateHash& b) {
    std::string parts;
    auto add = [&](bool differs, const char* name) {
        if (!differs) return;
        if (!parts.empty()) parts += ", ";
        parts += name;
    };
    add(a.bodies != b.bodies, "bodies");
    add(a.wheels != b.wheels, "wheels");
    add(a.health != b.health, "health");
    add(a.checkpoint != b.checkpoint, "checkpoint");
    add(a.time != b.time, "time");
    return parts;
}

}  // namespace stuntway::automation
