/*
 * Adds up game time in mClock and places the hazard at its rest position plus a sine offset,
 * recomputed for each frame so that errors do not build up.
 */
#include "track/hazard_mover.h"

#include <cmath>

#include "core/time.h"
#include "core/transform.h"
#include "platform/physics3d.h"

namespace stuntway {

void HazardMover::Describe(Describer<HazardMover>& d) {
    d.Field("axis", &HazardMover::axis)
        .Field("amplitude", &HazardMover::amplitude)
        .Field("period", &HazardMover::period)
        .Field("phase", &HazardMover::phase);
}

void HazardMover::OnStart() { mRest = Pose().LocalPosition(); }

Vec3 HazardMover::OffsetAt(double seconds) const {
    // With period 2 and phase 0, 0.5 s is 0.25 turns, where the offset is the full amplitude. A
    // period of 0 or less holds the hazard at its phase.
    double turns = (period > 0 ? seconds / period : 0) + phase;
    float swing = amplitude * static_cast<float>(std::sin(2 * 3.14159265358979 * turns));
    Vec3 dir = axis == 1 ? Vec3::Up() : Vec3::Right();
    return Pose().LocalRotation() * dir * swing;
}

void HazardMover::OnFrame() {
    mClock += Time::DeltaTime();
    Vec3 local = mRest + OffsetAt(mClock);
    if (auto* body = mBody.On(&Object()); body && body->isKinematic) {
        // Teleport gets a world position, while mRest and the offset are in the parent's frame.
        Transform* parent = Pose().Parent();
        Vec3 world = parent ? parent->TransformPoint(local) : local;
        body->Teleport(world, Pose().Rotation());
    } else {
        Pose().SetLocalPosition(local);
    }
}

}  // namespace stuntway
