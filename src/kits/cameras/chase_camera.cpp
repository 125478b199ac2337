#include "kits/cameras/chase_camera.h"

#include <cmath>

#include "core/scene_object.h"
#include "core/time.h"

namespace stuntway {

void ChaseCamera::Describe(Describer<ChaseCamera>& d) {
    d.Field("target", &ChaseCamera::target)
        .Field("distance", &ChaseCamera::distance)
        .Field("height", &ChaseCamera::height)
        .Field("stiffness", &ChaseCamera::stiffness)
        .Field("lookHeight", &ChaseCamera::lookHeight)
        .Field("lookBack", &ChaseCamera::lookBack);
}

void ChaseCamera::OnEnable() { mPlaced = false; }

void ChaseCamera::OnLateFrame() {
    if (!target) return;
    const Transform& t = target->Pose();
    Vec3 forward = t.Forward();
    forward.y = 0;
    if (forward.LengthSquared() < 1e-4f) forward = mLastForward;
    forward = forward.Normalized();
    mLastForward = forward;
    if (lookBack) forward = forward * -1.0f;
    Vec3 focus = t.Position() + Vec3::Up() * lookHeight;
    Vec3 desired = t.Position() - forward * distance + Vec3::Up() * height;
    Transform& self = Pose();
    if (!mPlaced) {
        self.SetPosition(desired);
        mPlaced = true;
    } else {
        float follow = 1 - std::exp(-stiffness * Time::DeltaTime());
        self.SetPosition(Lerp(self.Position(), desired, follow));
    }
    self.LookAt(focus);
}

}  // namespace stuntway
