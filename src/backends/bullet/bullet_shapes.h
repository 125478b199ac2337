// Bullet shapes for our collider components, in the collider's own frame (its object's rotation,
// origin at its centre), sized by the object's scale.
#pragma once

#include <memory>

#include "platform/physics3d.h"

class btCollisionShape;
class btStridingMeshInterface;

namespace stuntway::bullet {

class EdgeMap;

struct ShapeRecord {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btStridingMeshInterface> mesh;   // triangles a mesh shape reads
    std::unique_ptr<EdgeMap> edges;                  // static meshes: which edges are inner
    std::shared_ptr<const TriangleMesh> source;      // kept alive while `mesh` points into it
    std::vector<Vec3> scaledVertices;                // when the object is scaled
    float volume = 0;                                // m^3, weighs the centre of mass

    ShapeRecord();
    ~ShapeRecord();
    ShapeRecord(ShapeRecord&&) noexcept;
    ShapeRecord& operator=(ShapeRecord&&) noexcept;
};

// False (with one log line) when the collider has nothing to collide with, such as an empty mesh.
// `moving`: the shape belongs to a body, so meshes become their convex hull.
bool MakeShape(const Collider& collider, bool moving, ShapeRecord& out);

}  // namespace stuntway::bullet
