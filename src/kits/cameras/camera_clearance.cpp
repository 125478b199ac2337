#include "kits/cameras/camera_clearance.h"

#include <algorithm>
#include <cmath>

#include "platform/physics3d.h"

namespace stuntway {

float ClearLength(const Vec3& focus, const Vec3& wanted, float radius,
                  const RigidBody* ignoreBody) {
    Vec3 line = wanted - focus;
    float length = line.Length();
    if (!std::isfinite(length) || length < 1e-4f) return 0;
    if (!std::isfinite(radius) || radius < 0) radius = 0;
    Vec3 dir = line * (1 / length);
    // Two axes across the line; world up unless the line is nearly vertical.
    Vec3 side = Cross(std::fabs(dir.y) > 0.95f ? Vec3::Forward() : Vec3::Up(), dir).Normalized();
    Vec3 across = Cross(dir, side);
    const Vec3 offsets[] = {Vec3::Zero(), side, side * -1.0f, across, across * -1.0f};
    float clear = length;
    for (const Vec3& o : offsets) {
        // Each ray runs a radius past the place, so a surface just behind it counts too.
        Vec3 end = wanted + o * radius + dir * radius;
        Vec3 ray = end - focus;
        float rayLength = ray.Length();
        RaycastHit hit;
        if (!Physics::Raycast(focus, ray * (1 / rayLength), rayLength, &hit, false, ignoreBody))
            continue;
        // The fan's rays are longer than the line; scale the hit back onto it.
        clear = std::min(clear, hit.distance * (length + radius) / rayLength - radius);
    }
    return std::max(clear, 0.0f);
}

Vec3 CameraClearance::Place(const Vec3& focus, const Vec3& wanted, const RigidBody* ignoreBody,
                            float dt, float* clearOut) {
    Vec3 line = wanted - focus;
    float length = line.Length();
    float clear = ClearLength(focus, wanted, radius, ignoreBody);
    if (clearOut) *clearOut = clear;
    if (!std::isfinite(length) || length < 1e-4f) return wanted;
    if (!std::isfinite(mShort)) mShort = 0;
    float need = length - clear;
    if (need >= mShort)
        mShort = need;   // never through a surface, not even for one frame
    else
        mShort = Lerp(mShort, need, Clamp01(1 - std::exp(-easeOut * std::max(dt, 0.0f))));
    mShort = Clamp(mShort, 0, length);
    return focus + line * ((length - mShort) / length);
}

}  // namespace stuntway
