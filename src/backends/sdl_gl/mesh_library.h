// GPU meshes: the unit shapes, built once, and code-made triangle meshes, uploaded on first
// use and dropped when the mesh they came from is gone. Each keeps its local bounds for culling
// and takes per-instance poses and colours from the bound instance buffer (InstanceLayout).
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "backends/sdl_gl/culling.h"
#include "platform/physics3d.h"
#include "platform/render.h"

namespace stuntway::sdl_gl {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei vertexCount = 0;         ///< corners: three per triangle
    GLenum indexType = GL_UNSIGNED_SHORT;   ///< of the corners' indices in ibo
    Bounds bounds;                   ///< local frame
};

// One instance in the instance buffer: the model matrix (column-major), the RGBA colour, then
// the surface (pattern 0 plain, 1 asphalt, 2 ice, 3 metal; emission 0..1), at attribute
// locations 2-5, 6 and 7.
struct InstanceLayout {
    static constexpr int kFloats = 22;
    static constexpr GLuint kFirstLocation = 2;
    static constexpr GLuint kAttributes = 6;
    // Points the bound mesh's instance attributes at the instances from `first` on in the
    // buffer bound to GL_ARRAY_BUFFER.
    static void Point(std::size_t first);
    // Appends one instance of `renderer` posed by `model`: an emission out of 0..1 is clamped
    // (0 when not a number), an unknown pattern is plain.
    static void Append(std::vector<float>& out, const Mat4& model, const MeshRenderer& renderer);
};

// Positions and normals, three vertices per triangle (flat where faces meet at edges). Uploaded,
// the corners that are the same vertex share one, drawn by index.
struct MeshData {
    std::vector<float> interleaved;  ///< x y z nx ny nz per vertex
};

// The corners that are the same vertex (position and normal, bit for bit) as one: a software
// rasteriser shades each vertex of a draw once, not once per corner. `indices` lists the corners
// in their order.
struct SharedCorners {
    std::vector<float> vertices;     ///< x y z nx ny nz per vertex
    std::vector<std::uint32_t> indices;
};
SharedCorners ShareCorners(const MeshData& data);

// The unit shape's triangles (render.h gives the sizes); empty for Custom. The closed shapes
// (box, ramp, cylinder, sphere) wind every triangle to face outwards (render.h); the plane is
// seen from both sides.
MeshData BuildShape(MeshShape shape);
// Whether the unit shape is closed, so its back faces never show.
bool ShapeIsClosed(MeshShape shape);
// Flat-shaded triangles of `mesh`; indices out of range are skipped.
MeshData BuildTriangles(const TriangleMesh& mesh);

class MeshLibrary {
public:
    MeshLibrary() = default;
    ~MeshLibrary();
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;

    // Nullptr when there is nothing to draw (a custom renderer without a mesh).
    const GpuMesh* For(const MeshRenderer& renderer);
    // Frees the uploads of meshes that no longer exist.
    void DropExpired();

private:
    static GpuMesh Upload(const MeshData& data);
    static void Free(GpuMesh& mesh);

    std::map<MeshShape, GpuMesh> mShapes;
    struct CustomEntry {
        std::weak_ptr<const TriangleMesh> source;
        GpuMesh mesh;
    };
    std::map<const TriangleMesh*, CustomEntry> mCustom;
};

}  // namespace stuntway::sdl_gl
