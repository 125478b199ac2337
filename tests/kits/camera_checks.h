// Checks on where a camera stands: a surface too near it or in its view of the target, and how
// tall a box shows on a 16:9 screen.
#pragma once

#include <algorithm>
#include <string>

#include "core/math.h"
#include "core/scene_object.h"
#include "platform/physics3d.h"

namespace stuntway::testing {

// Empty when the camera at `eye` sees `focus` with nothing nearer than `margin` (its near
// plane); otherwise what is wrong. The view is cast from the focus out, past the eye, so a
// camera standing inside a solid box counts as blocked too.
inline std::string CameraFault(const Vec3& eye, const Vec3& focus, const RigidBody* ignore,
                               float margin = 0.3f) {
    RaycastHit hit;
    Vec3 out = eye - focus;
    float length = out.Length();
    if (length > 1e-3f &&
        Physics::Raycast(focus, out * (1 / length), length + margin, &hit, false, ignore))
        return "the view is cut by " + (hit.object ? hit.object->Name() : std::string("?")) +
               " at " + std::to_string(hit.distance) + " of " + std::to_string(length) + " m";
    const Vec3 axes[] = {Vec3::Up(), Vec3::Up() * -1.0f, Vec3::Right(), Vec3::Right() * -1.0f,
                         Vec3::Forward(), Vec3::Forward() * -1.0f};
    for (const Vec3& a : axes)
        if (Physics::Raycast(eye, a, margin, &hit, false, ignore))
            return "a surface of " + (hit.object ? hit.object->Name() : std::string("?")) +
                   " within " + std::to_string(hit.distance) + " m";
    return "";
}

// The share of the screen height that a box (full `size`, centred at `centre`, turned by
// `rotation`) covers, seen by `camera` with a vertical field of view of `fov` degrees; -1 when
// part of it is behind the camera.
inline float ScreenHeightShare(const Transform& camera, float fov, const Vec3& centre,
                               const Quat& rotation, const Vec3& size) {
    const Quat toCamera = camera.Rotation().Conjugate();
    const float tanHalf = std::tan(fov * 0.5f * kDeg2Rad);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 8; ++i) {
        Vec3 corner{(i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y,
                    (i & 4 ? 0.5f : -0.5f) * size.z};
        Vec3 v = toCamera * (centre + rotation * corner - camera.Position());
        if (v.z < 0.1f) return -1;
        float y = v.y / (v.z * tanHalf);
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    return (hi - lo) / 2;
}

}  // namespace stuntway::testing
