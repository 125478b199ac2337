/*
 * Eases its object into the target's pose. OnFrame measures the gaps in position and rotation anew
 * and passes a share of each to MoveTowards and MoveTowardsAngle as the most they may move, so the
 * motion itself keeps no state between frames.
 */
#include "bike/store_camera.h"

#include <cmath>

#include "core/log.h"
#include "core/time.h"

namespace stuntway {
namespace {

Vec3 MoveTowards(const Vec3& current, const Vec3& goal, float maxDelta) {
    Vec3 d = goal - current;
    float len = d.Length();
    if (len <= maxDelta || len == 0) return goal;
    return current + d / len * maxDelta;
}

// Along the shorter arc.
float MoveTowardsAngle(float current, float goal, float maxDelta) {
    float delta = WrapDegrees(goal - current);
    // A wrapped difference of 340 becomes -20, so going from 10 to 350 turns back through 0
    // instead of the long way round.
    if (delta > 180) delta -= 360;
    if (std::fabs(delta) <= maxDelta) return goal;
    return current + (delta > 0 ? maxDelta : -maxDelta);
}

}  // namespace

void StoreCamera::Describe(Describer<StoreCamera>& d) {
    d.Field("target", &StoreCamera::target).Field("distance", &StoreCamera::distance);
}

void StoreCamera::OnFrame() {
    if (!target) {
        // Set once and gone since: say so once, and hold still.
        if (target.Raw() && !mToldGone) {
            Log::Error("StoreCamera on " + Object().Name() +
                       ": its target is gone; the camera stays");
            mToldGone = true;
        }
        return;
    }
    mToldGone = false;
    Transform& goal = target->Pose();
    Transform& self = Pose();
    distance = Distance(self.Position(), goal.Position());
    float angle = std::fabs(Angle(self.Rotation(), goal.Rotation()));
    if (distance <= 0.01f && angle <= 0.1f) {
        self.SetPositionAndRotation(goal.Position(), goal.Rotation());
        return;
    }
    float dt = Time::DeltaTime();
    // At a 0.02 s frame this is 8% of the gap; from 0.25 s on it covers the whole gap and
    // MoveTowards stops at the goal.
    self.SetPosition(MoveTowards(self.Position(), goal.Position(), dt * distance * 4));
    Vec3 now = self.EulerAngles(), to = goal.EulerAngles();
    float step = angle * dt * 40;
    self.SetEulerAngles({MoveTowardsAngle(now.x, to.x, step), MoveTowardsAngle(now.y, to.y, step),
                         MoveTowardsAngle(now.z, to.z, step)});
}

}  // namespace stuntway
