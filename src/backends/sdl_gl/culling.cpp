#include "backends/sdl_gl/culling.h"

#include <algorithm>
#include <cmath>

namespace stuntway::sdl_gl {

Bounds Bounds::Around(const float* xyz, std::size_t count, std::size_t stride) {
    if (count == 0 || !xyz) return {};
    Vec3 lo{xyz[0], xyz[1], xyz[2]}, hi = lo;
    for (std::size_t i = 1; i < count; ++i) {
        const float* p = xyz + i * stride;
        lo = {std::min(lo.x, p[0]), std::min(lo.y, p[1]), std::min(lo.z, p[2])};
        hi = {std::max(hi.x, p[0]), std::max(hi.y, p[1]), std::max(hi.z, p[2])};
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

Bounds Bounds::Transformed(const Mat4& model) const {
    Bounds out;
    float c[3] = {centre.x, centre.y, centre.z}, e[3] = {extents.x, extents.y, extents.z};
    float oc[3], oe[3];
    for (int row = 0; row < 3; ++row) {
        oc[row] = model.At(row, 3);
        oe[row] = 0;
        for (int col = 0; col < 3; ++col) {
            oc[row] += model.At(row, col) * c[col];
            oe[row] += std::fabs(model.At(row, col)) * e[col];
        }
    }
    out.centre = {oc[0], oc[1], oc[2]};
    out.extents = {oe[0], oe[1], oe[2]};
    return out;
}

float Bounds::DistanceTo(const Vec3& p) const {
    Vec3 d = p - centre;
    Vec3 outside{std::max(std::fabs(d.x) - extents.x, 0.0f),
                 std::max(std::fabs(d.y) - extents.y, 0.0f),
                 std::max(std::fabs(d.z) - extents.z, 0.0f)};
    return outside.Length();
}

ViewVolume::ViewVolume(const Mat4& vp) {
    // Each clip plane is the last row of the matrix plus or minus one of the others.
    auto row = [&](int r) {
        return std::array<float, 4>{vp.At(r, 0), vp.At(r, 1), vp.At(r, 2), vp.At(r, 3)};
    };
    const auto w = row(3);
    for (int axis = 0; axis < 3; ++axis) {
        const auto a = row(axis);
        for (int side = 0; side < 2; ++side) {
            float s = side == 0 ? 1.0f : -1.0f;
            Plane& p = mPlanes[axis * 2 + side];
            p.normal = {w[0] + s * a[0], w[1] + s * a[1], w[2] + s * a[2]};
            p.offset = w[3] + s * a[3];
        }
    }
}

bool ViewVolume::Touches(const Bounds& b) const {
    for (const Plane& p : mPlanes) {
        float reach = std::fabs(p.normal.x) * b.extents.x + std::fabs(p.normal.y) * b.extents.y +
                      std::fabs(p.normal.z) * b.extents.z;
        if (Dot(p.normal, b.centre) + p.offset < -reach) return false;
    }
    return true;
}

ShadowBox FitShadowBox(const ShadowBoxInput& in) {
    const float nearZ = std::max(0.01f, in.nearClip);
    const float farZ = std::max(nearZ + 1.0f, in.shadowDistance);
    const float tanHalf = std::tan(std::clamp(in.fieldOfView, 1.0f, 179.0f) * 0.5f * kDeg2Rad);
    const float aspect = std::max(0.01f, in.aspect);
    // Squared spread of the view's corner rays per metre of depth.
    const float k2 = tanHalf * tanHalf * (1 + aspect * aspect);
    // The smallest sphere through the near and far corners has its centre on the view axis;
    // past the far plane the far corners alone bound it.
    float centreZ = (farZ + nearZ) * (1 + k2) * 0.5f;
    float radius;
    if (centreZ >= farZ) {
        centreZ = farZ;
        radius = farZ * std::sqrt(k2);
    } else {
        radius = std::sqrt((farZ - centreZ) * (farZ - centreZ) + farZ * farZ * k2);
    }
    Vec3 centre = in.cameraPosition + in.cameraForward * centreZ;
    const float viewRadius = radius;
    radius *= in.radiusScale >= 1 ? std::min(in.radiusScale, 8.0f) : 1.0f;

    Vec3 dir = in.lightDirection;
    Quat lightRot = Quat::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0});
    Mat4 lightView = Mat4::ViewFromCamera({0, 0, 0}, lightRot);
    Vec3 c = lightView.TransformPoint(centre);
    const float texel = 2 * radius / static_cast<float>(std::max(1, in.mapSize));
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // Eye space looks down -z: the light is behind +z. Casters above the sphere still shade it.
    const float nearPlane = -c.z - radius - std::max(0.0f, in.casterReach);
    const float farPlane = -c.z + radius;
    Mat4 proj = Mat4::Orthographic(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                   nearPlane, farPlane);
    return {proj * lightView, radius, centre, viewRadius, farPlane - nearPlane};
}

ShadowBox FitCasterBox(const Bounds& casters, const Vec3& lightDirection, int mapSize,
                       float minRadius, float step, float below, float reach) {
    const Vec3& e = casters.extents;
    float sphere = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
    if (!std::isfinite(sphere) || sphere > 1e5f) sphere = 1e5f;
    step = step > 0.01f ? step : 0.01f;
    // Half a step of room at least: casters a little off the poses the map was drawn with stay
    // inside it.
    float radius =
        std::max(minRadius > 0 ? minRadius : step, std::ceil(sphere / step + 0.5f) * step);
    if (!std::isfinite(radius) || radius > 1e5f) radius = 1e5f;
    below = std::isfinite(below) ? std::clamp(below, 0.0f, 1e4f) : 0.0f;
    reach = std::isfinite(reach) ? std::clamp(reach, 0.0f, 1e4f) : 0.0f;
    Vec3 dir = lightDirection;
    const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    Quat lightRot = Quat::LookRotation(dir, up);
    Mat4 lightView = Mat4::ViewFromCamera({0, 0, 0}, lightRot);
    Vec3 c = lightView.TransformPoint(casters.centre);
    const float texel = 2 * radius / static_cast<float>(std::max(1, mapSize));
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // The depth range by the rounded radius too: a map keeps its depth scale as the casters turn.
    const float nearPlane = -c.z - radius - 1 - reach;
    const float farPlane = -c.z + radius + below;
    Mat4 proj = Mat4::Orthographic(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                   nearPlane, farPlane);
    return {proj * lightView, radius, casters.centre, sphere, farPlane - nearPlane};
}

}  // namespace stuntway::sdl_gl
