/*
 * Holds the longer angle and rotation routines. Euler multiplies three AngleAxis turns, and
 * EulerAngles recovers the angles from entries of the equivalent rotation matrix. LookRotation
 * builds matrix columns first and converts them to a quaternion. Rounding can carry a sine or
 * cosine just past 1, where asin and acos give NaN, so such values are limited first.
 */
#include "core/math.h"

#include <algorithm>
#include <cstdio>

namespace stuntway {

float WrapDegrees(float degrees) {
    // fmod keeps the sign of its input: -90 stays -90 here and becomes 270 below.
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // fmod of a tiny negative value can round up to exactly 360.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Quat Quat::AngleAxis(float degrees, const Vec3& axis) {
    Vec3 n = axis.Normalized();
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(const Vec3& d) {
    // Applied to a vector: z first, then x, then y; so the product is qy * qx * qz.
    return AngleAxis(d.y, Vec3::Up()) * AngleAxis(d.x, Vec3::Right()) *
           AngleAxis(d.z, Vec3::Forward());
}

Vec3 Quat::EulerAngles() const {
    // Rotation matrix entries of R = Ry * Rx * Rz that the decomposition needs.
    float m02 = 2 * (x * z + w * y);
    float m22 = 1 - 2 * (x * x + y * y);
    float m12 = 2 * (y * z - w * x);
    float m10 = 2 * (x * y + w * z);
    float m11 = 1 - 2 * (x * x + z * z);
    float m00 = 1 - 2 * (y * y + z * z);
    float m20 = 2 * (x * z - w * y);
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // Near a pitch of 90 degrees up or down, yaw and roll turn about the same axis, so roll is set
    // to 0 and yaw takes both: Euler(90, 30, 10) reads back as about (90, 20, 0).
    if (std::fabs(sx) > 0.99999f) {
        ex = std::asin(sx);
        ey = std::atan2(-m20, m00);
        ez = 0;
    } else {
        ex = std::asin(sx);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    }
    return {WrapDegrees(ex * kRad2Deg), WrapDegrees(ey * kRad2Deg), WrapDegrees(ez * kRad2Deg)};
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = forward.Normalized();
    if (f.LengthSquared() < 1e-12f) return Identity();
    Vec3 r = Cross(up, f);
    // Forward is parallel to up, so +z stands in for up; with the default up, looking straight up
    // or down leaves the result's +y along +z.
    if (r.LengthSquared() < 1e-12f) r = Cross(Vec3::Forward(), f);
    r = r.Normalized();
    Vec3 u = Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times a component that is well away from zero. A half turn about
    // y has trace -1 and m11 = 1, so s = 4 and q = (0, 1, 0, 0).
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::Slerp(const Quat& a, const Quat& bIn, float t) {
    Quat b = bIn;
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping b takes the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // sin(th) nears 0 here, so a normalised lerp avoids dividing by it.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
               a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float th = std::acos(d);
    float s0 = std::sin((1 - t) * th) / std::sin(th);
    float s1 = std::sin(t * th) / std::sin(th);
    return Quat{a.x * s0 + b.x * s1, a.y * s0 + b.y * s1, a.z * s0 + b.z * s1, a.w * s0 + b.w * s1}
        .Normalized();
}

float Angle(const Quat& a, const Quat& b) {
    // fabs makes q and -q count as equal, so the angle lies between 0 and 180.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

std::string ToString(const Vec3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

}  // namespace stuntway
