/*
 * Turns unit shapes and custom triangle lists into indexed GPU meshes and hands them out per
 * renderer. For is the way in: it returns a cached upload or makes one, with BuildShape or
 * BuildTriangles producing plain corners, ShareCorners merging the equal ones and Upload filling
 * the buffers. Corner data is six floats a vertex and three vertices a triangle throughout. Upload
 * only enables the instance attributes, so InstanceLayout::Point must aim them at the floats
 * written by Append before an instanced draw. Uploading, pointing and freeing need the GL context
 * current.
 */
#include "backends/sdl_gl/mesh_library.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "core/fnv1a.h"

namespace stuntway::sdl_gl {
namespace {

void Push(MeshData& d, const Vec3& p, const Vec3& n) {
    d.interleaved.insert(d.interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// The order of the corners sets the normal: swapping b and c turns it the other way.
void Tri(MeshData& d, const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 n = Cross(b - a, c - a).Normalized();
    Push(d, a, n);
    Push(d, b, n);
    Push(d, c, n);
}

// Splits along the diagonal a-c, so the corners must go round the outline in order, and lie in one
// plane if both halves are to get the same normal.
void QuadFace(MeshData& d, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& e) {
    Tri(d, a, b, c);
    Tri(d, a, c, e);
}

Vec3 At(const MeshData& d, std::size_t vertex) {
    const float* p = &d.interleaved[vertex * 6];
    return {p[0], p[1], p[2]};
}

// Turns every triangle of a convex solid to face away from its inside, by the game's rule: a
// triangle (a, b, c) faces along Cross(b - a, c - a).
void FaceOutwards(MeshData& d) {
    const std::size_t vertices = d.interleaved.size() / 6;
    Vec3 inside{};
    for (std::size_t v = 0; v < vertices; ++v) inside += At(d, v);
    // The mean counts a corner once for each triangle using it, but any such weighted mean still
    // lies inside a convex solid, which is all the test below needs.
    if (vertices) inside = inside / static_cast<float>(vertices);
    for (std::size_t t = 0; t + 2 < vertices; t += 3) {
        Vec3 a = At(d, t), b = At(d, t + 1), c = At(d, t + 2);
        Vec3 out = (a + b + c) * (1.0f / 3) - inside;
        // The box's first triangle, p0 p1 p2 on the -z side, has its cross product along +z while
        // out has z = -0.5. The dot product is negative, so its second and third vertices trade
        // places, normals included. BuildShape may therefore list the faces of closed shapes in
        // either winding.
        if (Dot(Cross(b - a, c - a), out) < 0)
            std::swap_ranges(&d.interleaved[(t + 1) * 6], &d.interleaved[(t + 2) * 6],
                             &d.interleaved[(t + 2) * 6]);
        // Normals point out too: a one-sided face is lit as it is seen.
        for (std::size_t v = t; v < t + 3; ++v) {
            float* n = &d.interleaved[v * 6 + 3];
            // Tested per vertex and apart from the winding, because the cylinder's sides and the
            // sphere carry radial normals that do not come from the triangle's corner order.
            if (n[0] * out.x + n[1] * out.y + n[2] * out.z < 0)
                for (int k = 0; k < 3; ++k) n[k] = -n[k];
        }
    }
}

}  // namespace

MeshData BuildShape(MeshShape shape) {
    MeshData d;
    const float h = 0.5f;
    switch (shape) {
        case MeshShape::Box: {
            Vec3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                         {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
            QuadFace(d, p[0], p[1], p[2], p[3]);   // -z
            QuadFace(d, p[5], p[4], p[7], p[6]);   // +z
            QuadFace(d, p[4], p[0], p[3], p[7]);   // -x
            QuadFace(d, p[1], p[5], p[6], p[2]);   // +x
            QuadFace(d, p[3], p[2], p[6], p[7]);   // +y
            QuadFace(d, p[4], p[5], p[1], p[0]);   // -y
            break;
        }
        case MeshShape::Ramp: {
            Vec3 b0{-h, -h, -h}, b1{h, -h, -h}, b2{h, -h, h}, b3{-h, -h, h};
            Vec3 t2{h, h, h}, t3{-h, h, h};
            QuadFace(d, b0, b1, b2, b3);           // bottom
            // The slope climbs from the bottom edge at -z to the top edge at +z.
            QuadFace(d, b0, t3, t2, b1);           // slope
            QuadFace(d, b3, b2, t2, t3);           // back
            Tri(d, b0, b3, t3);                    // -x side
            Tri(d, b1, t2, b2);                    // +x side
            break;
        }
        case MeshShape::Plane:
            // FaceOutwards does not run on the plane, so this corner order itself has to give the
            // +y normal.
            QuadFace(d, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h});
            break;
        case MeshShape::Cylinder: {
            const int n = 32;
            for (int i = 0; i < n; ++i) {
                // The last step ends at 2 pi, not back at 0, and the sine of the rounded 2 pi is
                // not exactly zero. The seam's two columns thus differ in their bits and
                // ShareCorners keeps both.
                float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
                Vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
                Vec3 l0 = d0 * h + Vec3{0, -h, 0}, l1 = d1 * h + Vec3{0, -h, 0};
                Vec3 u0 = d0 * h + Vec3{0, h, 0}, u1 = d1 * h + Vec3{0, h, 0};
                // Smooth sides: each vertex keeps its own radial normal.
                Push(d, l0, d0); Push(d, u0, d0); Push(d, u1, d1);
                Push(d, l0, d0); Push(d, u1, d1); Push(d, l1, d1);
                Push(d, {0, h, 0}, {0, 1, 0}); Push(d, u1, {0, 1, 0}); Push(d, u0, {0, 1, 0});
                Push(d, {0, -h, 0}, {0, -1, 0}); Push(d, l0, {0, -1, 0}); Push(d, l1, {0, -1, 0});
            }
            break;
        }
        case MeshShape::Sphere: {
            const int rings = 16, segs = 28;
            auto at = [&](int r, int s) {
                float th = kPi * r / rings, ph = 2 * kPi * s / segs;
                return Vec3{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
            };
            for (int r = 0; r < rings; ++r)
                for (int s = 0; s < segs; ++s) {
                    // At r = 0 both a and e are the pole, so the triangle a c e has no area. Its
                    // cross product is zero and FaceOutwards leaves its order alone.
                    Vec3 a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), e = at(r, s + 1);
                    Push(d, a * h, a); Push(d, b * h, b); Push(d, c * h, c);
                    Push(d, a * h, a); Push(d, c * h, c); Push(d, e * h, e);
                }
            break;
        }
        case MeshShape::Custom:
            break;
    }
    // Has to follow the switch: it needs the whole solid to find a point inside it.
    if (ShapeIsClosed(shape)) FaceOutwards(d);
    return d;
}

bool ShapeIsClosed(MeshShape shape) {
    return shape == MeshShape::Box || shape == MeshShape::Ramp || shape == MeshShape::Cylinder ||
           shape == MeshShape::Sphere;
}

// Moving the pointers stands in for a base instance, which draws in GL 3.3 and ES 3.0 do not take.
// The pointers are stored in the bound vertex array, so bind the mesh first and call this again
// for each batch.
void InstanceLayout::Point(std::size_t first) {
    const GLsizei stride = kFloats * sizeof(float);
    const std::size_t base = first * kFloats * sizeof(float);
    // Five attributes of four floats and a last one of two make up the 22 floats, or 88 bytes. For
    // first = 10 the base is 880, and the colour (i = 4) starts at byte 944.
    for (GLuint i = 0; i < kAttributes; ++i)
        glVertexAttribPointer(kFirstLocation + i, i + 1 < kAttributes ? 4 : 2, GL_FLOAT, GL_FALSE,
                              stride, reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
}

// The order and count written here, 16 + 4 + 2 floats, must match what Point describes; a change
// to one needs the other and kFloats changed too.
void InstanceLayout::Append(std::vector<float>& out, const Mat4& model, const MeshRenderer& r) {
    out.insert(out.end(), model.m.begin(), model.m.end());
    out.insert(out.end(), {r.color.r, r.color.g, r.color.b, r.color.a});
    float pattern = 0;
    switch (r.pattern) {
        case SurfacePattern::Plain: pattern = 0; break;
        case SurfacePattern::Asphalt: pattern = 1; break;
        case SurfacePattern::Ice: pattern = 2; break;
        case SurfacePattern::Metal: pattern = 3; break;
    }
    // The finite test comes first because std::clamp passes a NaN through. Infinity also ends up
    // as 0, not 1.
    const float emission = std::isfinite(r.emission) ? std::clamp(r.emission, 0.0f, 1.0f) : 0.0f;
    out.insert(out.end(), {pattern, emission});
}

MeshData BuildTriangles(const TriangleMesh& mesh) {
    MeshData d;
    const auto& v = mesh.vertices;
    // One or two indices left over at the end form no triangle and are ignored.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        auto a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        // One bad index drops the whole triangle, so the result may be empty even when the mesh
        // has indices.
        if (a >= v.size() || b >= v.size() || c >= v.size()) continue;
        Tri(d, v[a], v[b], v[c]);
    }
    return d;
}

namespace {
// A corner by the bits of its position and normal.
using Corner = std::array<std::uint32_t, 6>;
struct CornerHash {
    std::size_t operator()(const Corner& k) const {
        Fnv1a hash;
        hash.Bytes(k.data(), sizeof k);
        return static_cast<std::size_t>(hash.Value());
    }
};
// Records the attribute setup in the bound vertex array. The mesh's vertex buffer must already be
// bound to GL_ARRAY_BUFFER, since each pointer call captures that binding.
void PointVertices() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    // Divisor 1 steps these once per instance instead of once per vertex.
    for (GLuint i = 0; i < InstanceLayout::kAttributes; ++i) {
        glEnableVertexAttribArray(InstanceLayout::kFirstLocation + i);
        glVertexAttribDivisor(InstanceLayout::kFirstLocation + i, 1);
    }
}
}  // namespace

SharedCorners ShareCorners(const MeshData& data) {
    SharedCorners out;
    const std::vector<float>& corners = data.interleaved;
    const std::size_t count = corners.size() / 6;
    out.indices.reserve(count);
    std::unordered_map<Corner, std::uint32_t, CornerHash> seen;
    seen.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Corner key;
        std::memcpy(key.data(), &corners[i * 6], sizeof key);
        // The value offered is the index the corner would get if new; for a known corner emplace
        // keeps the earlier index. The plane's six corners become four vertices with indices 0 1 2
        // 0 2 3.
        auto [it, added] = seen.emplace(key, static_cast<std::uint32_t>(out.vertices.size() / 6));
        if (added) out.vertices.insert(out.vertices.end(), &corners[i * 6], &corners[i * 6] + 6);
        out.indices.push_back(it->second);
    }
    return out;
}

GpuMesh MeshLibrary::Upload(const MeshData& data) {
    GpuMesh m;
    // Counts corners before sharing, which is also the number of indices, so draws pass it as
    // their element count.
    m.vertexCount = static_cast<GLsizei>(data.interleaved.size() / 6);
    const SharedCorners shared = ShareCorners(data);
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shared.vertices.size() * sizeof(float)),
                 shared.vertices.data(), GL_STATIC_DRAW);
    PointVertices();
    // The vertex array remembers its index buffer, so this bind must come while m.vao is bound,
    // and the buffer must stay bound until the array is released.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    // With 65536 vertices the highest index is 65535, the last that fits in 16 bits.
    if (shared.vertices.size() / 6 <= 65536) {
        std::vector<std::uint16_t> narrow(shared.indices.begin(), shared.indices.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrow.size() * 2),
                     narrow.data(), GL_STATIC_DRAW);
        m.indexType = GL_UNSIGNED_SHORT;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shared.indices.size() * 4),
                     shared.indices.data(), GL_STATIC_DRAW);
        m.indexType = GL_UNSIGNED_INT;
    }
    glBindVertexArray(0);
    m.bounds = Bounds::Around(data.interleaved.data(), static_cast<std::size_t>(m.vertexCount), 6);
    return m;
}

void MeshLibrary::Free(GpuMesh& m) {
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    // Zeroed names make a second Free of the same mesh do nothing.
    m = {};
}

MeshLibrary::~MeshLibrary() {
    for (auto& [s, m] : mShapes) Free(m);
    for (auto& [p, e] : mCustom) Free(e.mesh);
}

// Callers may hold the returned pointer while other meshes are added, because std::map does not
// move its entries; it ends when its own entry is erased. A custom mesh is looked up by address
// alone, so changes to its vertices after the upload do not reach the GPU.
const GpuMesh* MeshLibrary::For(const MeshRenderer& r) {
    if (r.shape != MeshShape::Custom) {
        auto it = mShapes.find(r.shape);
        if (it == mShapes.end()) it = mShapes.emplace(r.shape, Upload(BuildShape(r.shape))).first;
        return &it->second;
    }
    if (!r.mesh) return nullptr;
    auto it = mCustom.find(r.mesh.get());
    // An expired source locks to null, which cannot equal r.mesh here, so a dead entry is caught
    // even before DropExpired has run.
    if (it != mCustom.end() && it->second.source.lock() != r.mesh) {
        // The address was reused by a new mesh.
        Free(it->second.mesh);
        mCustom.erase(it);
        it = mCustom.end();
    }
    if (it == mCustom.end())
        it = mCustom.emplace(r.mesh.get(), CustomEntry{r.mesh, Upload(BuildTriangles(*r.mesh))}).first;
    // An empty mesh keeps its entry, so it is not built again on every call.
    return it->second.mesh.vertexCount ? &it->second.mesh : nullptr;
}

// Erasing ends the pointers For gave out, so SceneRenderer::Draw calls this after the frame's
// items are drawn.
void MeshLibrary::DropExpired() {
    for (auto it = mCustom.begin(); it != mCustom.end();) {
        if (it->second.source.expired()) {
            Free(it->second.mesh);
            it = mCustom.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace stuntway::sdl_gl
