/*
 * Builds and combines the matrices that carry a column vector from local space through world and
 * eye space to clip space, so a full chain multiplies right to left: projection * view * pose. The
 * builders write through At(row, col), which hides the column-major storage, while Inverse works
 * on the raw array. Callers must pass a non-zero aspect and bounds that differ, since the
 * projections divide by them.
 */
#include "backends/sdl_gl/gl_math.h"

#include <cmath>

namespace stuntway::sdl_gl {

Mat4 Mat4::Identity() {
    Mat4 r;
    for (int i = 0; i < 4; ++i) r.At(i, i) = 1;
    return r;
}

Mat4 Mat4::Pose(const Vec3& p, const Quat& q, const Vec3& s) {
    Vec3 x = q * Vec3{1, 0, 0}, y = q * Vec3{0, 1, 0}, z = q * Vec3{0, 0, 1};
    Mat4 r = Identity();
    // Each column is a rotated axis times its own scale, so a point is scaled, then rotated, then
    // moved by column 3. With no rotation, scale (2,1,1) and position (5,0,0), local (1,0,0) lands
    // at (7,0,0).
    const Vec3 axes[3] = {x * s.x, y * s.y, z * s.z};
    for (int c = 0; c < 3; ++c) {
        r.At(0, c) = axes[c].x;
        r.At(1, c) = axes[c].y;
        r.At(2, c) = axes[c].z;
    }
    r.At(0, 3) = p.x;
    r.At(1, 3) = p.y;
    r.At(2, 3) = p.z;
    return r;
}

Mat4 Mat4::ViewFromCamera(const Vec3& position, const Quat& rotation) {
    // Inverse of the camera pose (rotation transposed), then z flipped.
    Vec3 x = rotation * Vec3{1, 0, 0}, y = rotation * Vec3{0, 1, 0}, z = rotation * Vec3{0, 0, 1};
    Mat4 r = Identity();
    // The camera's axes become rows, which transposes the rotation. A camera at (0,0,-10) with no
    // rotation has third row (0,0,-1) and offset -10, so the world origin lands at eye z = -10, in
    // front for OpenGL.
    const Vec3 rows[3] = {x, y, z * -1.0f};
    for (int row = 0; row < 3; ++row) {
        r.At(row, 0) = rows[row].x;
        r.At(row, 1) = rows[row].y;
        r.At(row, 2) = rows[row].z;
        r.At(row, 3) = -Dot(rows[row], position);
    }
    return r;
}

Mat4 Mat4::Perspective(float fovY, float aspect, float n, float f) {
    float t = 1.0f / std::tan(fovY * 0.5f * kDeg2Rad);
    // Starts from zeros, not Identity: element (3,3) must stay 0 so that w is exactly -z from the
    // -1 below. Depth then divides to -1 at z = -n and +1 at z = -f.
    Mat4 r;
    r.At(0, 0) = t / aspect;
    r.At(1, 1) = t;
    r.At(2, 2) = (f + n) / (n - f);
    r.At(2, 3) = 2 * f * n / (n - f);
    r.At(3, 2) = -1;
    return r;
}

Mat4 Mat4::Orthographic(float l, float rt, float b, float t, float n, float f) {
    Mat4 r = Identity();
    // Maps l..rt to -1..1: for 0 to 800 the scale is 0.0025 and the offset -1, so 800 gives 1.
    // Passing b larger than t turns y upside down.
    r.At(0, 0) = 2 / (rt - l);
    r.At(1, 1) = 2 / (t - b);
    r.At(2, 2) = -2 / (f - n);
    r.At(0, 3) = -(rt + l) / (rt - l);
    r.At(1, 3) = -(t + b) / (t - b);
    r.At(2, 3) = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    // The product applies `o` first, then this matrix.
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float v = 0;
            for (int k = 0; k < 4; ++k) v += At(row, k) * o.At(k, c);
            r.At(row, c) = v;
        }
    return r;
}

Vec3 Mat4::TransformPoint(const Vec3& p) const {
    float v[4] = {p.x, p.y, p.z, 1}, out[4];
    for (int row = 0; row < 4; ++row)
        out[row] = At(row, 0) * v[0] + At(row, 1) * v[1] + At(row, 2) * v[2] + At(row, 3) * v[3];
    // A w near zero is replaced so the division stays finite and gives a huge coordinate. Larger
    // negative w is kept, so a point behind a perspective camera comes back mirrored.
    float w = std::fabs(out[3]) > 1e-12f ? out[3] : 1e-12f;
    return {out[0] / w, out[1] / w, out[2] / w};
}

Mat4 Mat4::Inverse() const {
    // Cofactor expansion; the matrices here are small in number, not in size.
    const float* a = m.data();
    // The formula is the same for row-major and column-major storage, because inverting a
    // transpose gives the transpose of the inverse.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] +
             a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] +
             a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] -
              a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] +
              a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // A singular matrix yields Identity with no signal to the caller. The limit is absolute: a
    // uniform scale of 1e-7 has determinant 1e-21 and already counts as singular.
    if (std::fabs(det) < 1e-20f) return Identity();
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

}  // namespace stuntway::sdl_gl
