#include "backends/bullet/bullet_shapes.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "backends/bullet/bullet_edges.h"
#include "core/log.h"
#include "core/scene_object.h"

namespace stuntway::bullet {

ShapeRecord::ShapeRecord() = default;
ShapeRecord::~ShapeRecord() {
    // The shape reads the mesh interface, which reads the vertices: drop them in that order.
    shape.reset();
    edges.reset();
    mesh.reset();
}
ShapeRecord::ShapeRecord(ShapeRecord&&) noexcept = default;
ShapeRecord& ShapeRecord::operator=(ShapeRecord&&) noexcept = default;

namespace {
Vec3 AbsScale(const Collider& c) {
    Vec3 s = c.Pose().LossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}
}  // namespace

bool MakeShape(const Collider& collider, bool moving, ShapeRecord& out) {
    const Vec3 s = AbsScale(collider);
    if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        Vec3 half = Scale(box->size, s) * 0.5f;
        half = {std::max(half.x, 0.001f), std::max(half.y, 0.001f), std::max(half.z, 0.001f)};
        out.shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
        out.volume = 8 * half.x * half.y * half.z;
        return true;
    }
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        float r = std::max(sphere->radius * std::max({s.x, s.y, s.z}), 0.001f);
        out.shape = std::make_unique<btSphereShape>(r);
        out.volume = 4.18879f * r * r * r;
        return true;
    }
    if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        int axis = std::clamp(capsule->direction, 0, 2);
        float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
        float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z)
                                                                  : std::max(s.x, s.y);
        float r = std::max(capsule->radius * across, 0.001f);
        float cylinder = std::max(capsule->height * along - 2 * r, 0.0f);
        if (axis == 0)
            out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
        else if (axis == 1)
            out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
        else
            out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
        out.volume = 3.14159f * r * r * cylinder + 4.18879f * r * r * r;
        return true;
    }
    if (auto* meshCollider = dynamic_cast<const MeshCollider*>(&collider)) {
        const auto& mesh = meshCollider->mesh;
        if (!mesh || mesh->indices.size() < 3 || mesh->vertices.empty()) {
            Log::Error("MeshCollider on " + collider.Object().Name() + " has no triangles");
            return false;
        }
        for (std::uint32_t i : mesh->indices)
            if (i >= mesh->vertices.size()) {
                Log::Error("MeshCollider on " + collider.Object().Name() +
                           " has an index past its vertices");
                return false;
            }
        out.source = mesh;
        const std::vector<Vec3>* vertices = &mesh->vertices;
        if (s != Vec3::One()) {
            out.scaledVertices.reserve(mesh->vertices.size());
            for (const Vec3& v : mesh->vertices) out.scaledVertices.push_back(Scale(v, s));
            vertices = &out.scaledVertices;
        }
        btVector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
        for (const Vec3& v : *vertices) {
            lo.setMin(btVector3(v.x, v.y, v.z));
            hi.setMax(btVector3(v.x, v.y, v.z));
        }
        btVector3 ext = hi - lo;
        out.volume = std::max(ext.x() * ext.y() * ext.z(), 1e-6f);
        if (moving) {
            auto hull = std::make_unique<btConvexHullShape>(&(*vertices)[0].x,
                                                            static_cast<int>(vertices->size()),
                                                            static_cast<int>(sizeof(Vec3)));
            hull->optimizeConvexHull();
            out.shape = std::move(hull);
            return true;
        }
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(mesh->indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
        part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
        part.m_numVertices = static_cast<int>(vertices->size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(&(*vertices)[0].x);
        part.m_vertexStride = sizeof(Vec3);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        auto array = std::make_unique<btTriangleIndexVertexArray>();
        array->addIndexedMesh(part, PHY_INTEGER);
        auto shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
        // A box sliding over the mesh would catch on the edges between triangles of a flat
        // road; the edge map lets contacts there take the face's normal instead.
        out.edges = std::make_unique<EdgeMap>(*shape);
        out.shape = std::move(shape);
        out.mesh = std::move(array);
        return true;
    }
    Log::Error(std::string("no physics shape for ") + collider.TypeName());
    return false;
}

}  // namespace stuntway::bullet
