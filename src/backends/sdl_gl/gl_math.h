// Column-major 4x4 matrices for the GL passes, and the one place where the game's left-handed
// frame (+z forward) meets OpenGL's right-handed eye space (looking down -z).
#pragma once

#include <array>

#include "core/math.h"

namespace stuntway::sdl_gl {

struct Mat4 {
    std::array<float, 16> m{};       // column-major: m[column * 4 + row]

    static Mat4 Identity();
    // World from local: translation, rotation, then scale.
    static Mat4 Pose(const Vec3& position, const Quat& rotation, const Vec3& scale);
    // Game-frame view (camera +z forward, left-handed) to GL eye space (right-handed, -z
    // forward): a flip of z. Every view matrix goes through here.
    static Mat4 ViewFromCamera(const Vec3& cameraPosition, const Quat& cameraRotation);
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
    static Mat4 Orthographic(float left, float right, float bottom, float top, float nearClip,
                             float farClip);

    Mat4 operator*(const Mat4& o) const;
    Vec3 TransformPoint(const Vec3& p) const;   // with the perspective divide
    Mat4 Inverse() const;
    const float* Data() const { return m.data(); }
    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }
};

}  // namespace stuntway::sdl_gl
