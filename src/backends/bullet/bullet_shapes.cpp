/*
 * Turns a collider into a Bullet shape and a volume. MakeShape bakes the object's scale into the
 * sizes or vertices; boxes, spheres, capsules and the hulls of moving meshes belong to the one
 * record, while static meshes come from MeshShapeCache, which shares one shape among equal vertex
 * and index data. The cache finds shapes by a hash of their content, confirms them byte by byte,
 * and holds the latest ones within a triangle budget.
 */
#include "backends/bullet/bullet_shapes.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "backends/bullet/bullet_edges.h"
#include "core/log.h"
#include "core/scene_object.h"

namespace stuntway::bullet {

// A static mesh shape with all that it reads. Bullet keeps bare pointers into the two vectors, so
// they must not change or move once the array is built.
struct MeshShape {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;   // reads the two above
    std::unique_ptr<btBvhTriangleMeshShape> shape;       // reads the array
    std::unique_ptr<EdgeMap> edges;                      // reads the shape

    // Each reader goes before what it reads, whatever order the fields are declared in.
    ~MeshShape() {
        edges.reset();
        shape.reset();
        array.reset();
    }
    std::size_t Triangles() const { return indices.size() / 3; }
};

// A record holds either a shared mesh or a shape of its own; with neither, this returns null.
btCollisionShape* ShapeRecord::Shape() const {
    return mesh ? static_cast<btCollisionShape*>(mesh->shape.get()) : own.get();
}
EdgeMap* ShapeRecord::Edges() const { return mesh ? mesh->edges.get() : nullptr; }

namespace {

// Takes eight bytes at a time and the rest singly: 20 bytes are two words and four bytes. memcpy
// avoids any demand on alignment, and mixing in the size tells apart inputs that differ only in
// length.
std::uint64_t HashBytes(std::uint64_t h, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    for (; i < size; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h ^ size;
}

std::uint64_t ContentKey(const std::vector<Vec3>& vertices,
                         const std::vector<std::uint32_t>& indices) {
    std::uint64_t h = HashBytes(0xCBF29CE484222325ull, vertices.data(), vertices.size() * sizeof(Vec3));
    return HashBytes(h, indices.data(), indices.size() * sizeof(std::uint32_t));
}

// Guards against two meshes with the same hash. The sizes are compared first so that memcmp stays
// within both buffers. The test is on bytes, so 0.0 and -0.0 count as different and merely cost a
// second build.
bool SameContent(const MeshShape& m, const std::vector<Vec3>& vertices,
                 const std::vector<std::uint32_t>& indices) {
    return m.vertices.size() == vertices.size() && m.indices.size() == indices.size() &&
           std::memcmp(m.vertices.data(), vertices.data(), vertices.size() * sizeof(Vec3)) == 0 &&
           std::memcmp(m.indices.data(), indices.data(), indices.size() * sizeof(std::uint32_t)) == 0;
}

std::shared_ptr<MeshShape> Build(const std::vector<Vec3>& vertices,
                                 const std::vector<std::uint32_t>& indices) {
    auto m = std::make_shared<MeshShape>();
    // The copies come first, because the array must point into this record's vectors and not into
    // the caller's, which may soon be gone.
    m->vertices = vertices;
    m->indices = indices;
    m->array = std::make_unique<btTriangleIndexVertexArray>();
    m->array->addIndexedMesh(IndexedMeshOf(m->vertices, m->indices), PHY_INTEGER);
    // This builds the tree too, which the edge map below needs to be in place.
    m->shape = std::make_unique<btBvhTriangleMeshShape>(m->array.get(), true);
    // A box sliding over the mesh would catch on the edges between triangles of a flat road;
    // the edge map lets contacts there take the face's normal instead.
    m->edges = std::make_unique<EdgeMap>(*m->shape);
    return m;
}

}  // namespace

// Describes the two vectors to Bullet without copying them, so the result is good only while they
// live unchanged. Indices left over after the last full triangle are ignored: 8 indices make 2
// triangles.
btIndexedMesh IndexedMeshOf(const std::vector<Vec3>& vertices,
                            const std::vector<std::uint32_t>& indices) {
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
    // The stride is for a whole triangle, three indices or 12 bytes, not for one index.
    part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
    part.m_numVertices = static_cast<int>(vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    return part;
}

MeshShapeCache::MeshShapeCache(std::size_t keptTriangles) : mKeptTriangles(keptTriangles) {}
MeshShapeCache::~MeshShapeCache() = default;

// Returns the live shape with this content or builds one, and makes it the most recent.
std::shared_ptr<MeshShape> MeshShapeCache::Get(const std::vector<Vec3>& vertices,
                                               const std::vector<std::uint32_t>& indices) {
    const std::uint64_t key = ContentKey(vertices, indices);
    std::shared_ptr<MeshShape> found;
    auto [from, to] = mByContent.equal_range(key);
    // The map does not keep shapes alive. Entries whose shape is gone are erased on the way, which
    // is why the walk goes on after a match.
    for (auto it = from; it != to;) {
        std::shared_ptr<MeshShape> live = it->second.lock();
        if (!live) {
            it = mByContent.erase(it);
            continue;
        }
        if (!found && SameContent(*live, vertices, indices)) found = std::move(live);
        ++it;
    }
    if (found) {
        // Taken out here and put back at the front below. A shape that had left the list but is
        // still used by a collider is simply not found by remove.
        mRecent.remove(found);
    } else {
        found = Build(vertices, indices);
        ++mBuilds;
        mByContent.emplace(key, found);
    }
    mRecent.push_front(found);
    // Keep what fits the budget; shapes in use stay alive through their colliders anyway.
    std::size_t kept = 0;
    // Dropped shapes stay in the sum, so everything behind the first one over budget goes too.
    // With a budget of 100 and sizes 60, 50 and 10, only the 60 stays. The newest is kept even if
    // it is over budget alone.
    for (auto it = mRecent.begin(); it != mRecent.end();) {
        kept += (*it)->Triangles();
        if (kept > mKeptTriangles && it != mRecent.begin())
            it = mRecent.erase(it);
        else
            ++it;
    }
    return found;
}

namespace {
// The tree keys a triangle by 21 bits of index.
constexpr std::size_t kMaxMeshTriangles = std::size_t{1} << 21;

Vec3 AbsScale(const Collider& c) {
    Vec3 s = c.Pose().LossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}
}  // namespace

// On failure the reason is logged and out is left untouched.
bool MakeShape(const Collider& collider, bool moving, MeshShapeCache& cache, ShapeRecord& out) {
    const Vec3 s = AbsScale(collider);
    if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        Vec3 half = Scale(box->size, s) * 0.5f;
        // A size of zero on some axis still gives a thin box with a volume above zero: size (2, 0,
        // 4) at scale 1 has a half height of 0.001 and a volume of 0.016.
        half = {std::max(half.x, 0.001f), std::max(half.y, 0.001f), std::max(half.z, 0.001f)};
        out.own = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
        out.volume = 8 * half.x * half.y * half.z;
        return true;
    }
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        // A sphere cannot stretch, so the largest axis decides: radius 0.5 under scale (1, 2, 3)
        // becomes 1.5.
        float r = std::max(sphere->radius * std::max({s.x, s.y, s.z}), 0.001f);
        out.own = std::make_unique<btSphereShape>(r);
        out.volume = 4.18879f * r * r * r;
        return true;
    }
    if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        int axis = std::clamp(capsule->direction, 0, 2);
        float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
        float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z)
                                                                  : std::max(s.x, s.y);
        float r = std::max(capsule->radius * across, 0.001f);
        // The collider's height includes the round ends, Bullet's does not. Height 2 with radius
        // 0.5 leaves a cylinder of 1; a height below twice the radius leaves 0, which is a sphere.
        float cylinder = std::max(capsule->height * along - 2 * r, 0.0f);
        if (axis == 0)
            out.own = std::make_unique<btCapsuleShapeX>(r, cylinder);
        else if (axis == 1)
            out.own = std::make_unique<btCapsuleShape>(r, cylinder);
        else
            out.own = std::make_unique<btCapsuleShapeZ>(r, cylinder);
        out.volume = 3.14159f * r * r * cylinder + 4.18879f * r * r * r;
        return true;
    }
    if (auto* meshCollider = dynamic_cast<const MeshCollider*>(&collider)) {
        const auto& mesh = meshCollider->mesh;
        if (!mesh || mesh->indices.size() < 3 || mesh->vertices.empty()) {
            Log::Error("MeshCollider on " + collider.Object().Name() + " has no triangles");
            return false;
        }
        // Bullet reads vertices through a bare pointer, so an index past the end would read
        // foreign memory.
        for (std::uint32_t i : mesh->indices)
            if (i >= mesh->vertices.size()) {
                Log::Error("MeshCollider on " + collider.Object().Name() +
                           " has an index past its vertices");
                return false;
            }
        // Triangles count from 0, so exactly 2097152 still fit; one more would spill into the bits
        // of the part number.
        if (mesh->indices.size() / 3 > kMaxMeshTriangles) {
            Log::Error("MeshCollider on " + collider.Object().Name() + " has more than " +
                       std::to_string(kMaxMeshTriangles) + " triangles");
            return false;
        }
        for (const Vec3& v : mesh->vertices)
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
                Log::Error("MeshCollider on " + collider.Object().Name() +
                           " has a vertex that is not a finite point");
                return false;
            }
        std::vector<Vec3> scaled;
        const std::vector<Vec3>* vertices = &mesh->vertices;
        // The scale goes into the vertices and so into the cache's key: one mesh at two scales
        // makes two shapes. At scale one the copy is spared.
        if (s != Vec3::One()) {
            scaled.reserve(mesh->vertices.size());
            for (const Vec3& v : mesh->vertices) scaled.push_back(Scale(v, s));
            vertices = &scaled;
        }
        btVector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
        for (const Vec3& v : *vertices) {
            lo.setMin(btVector3(v.x, v.y, v.z));
            hi.setMax(btVector3(v.x, v.y, v.z));
        }
        btVector3 ext = hi - lo;
        // This is the volume of the bounding box, not of the mesh; the lower limit keeps a flat
        // mesh from having none.
        out.volume = std::max(ext.x() * ext.y() * ext.z(), 1e-6f);
        // Bullet's triangle mesh shape is meant for static objects, so a moving mesh becomes its
        // convex hull, with dents and holes filled. The hull copies its points, so scaled may go
        // away afterwards.
        if (moving) {
            auto hull = std::make_unique<btConvexHullShape>(&(*vertices)[0].x,
                                                            static_cast<int>(vertices->size()),
                                                            static_cast<int>(sizeof(Vec3)));
            hull->optimizeConvexHull();
            out.own = std::move(hull);
            return true;
        }
        out.mesh = cache.Get(*vertices, mesh->indices);
        return true;
    }
    Log::Error(std::string("no physics shape for ") + collider.TypeName());
    return false;
}

}  // namespace stuntway::bullet
