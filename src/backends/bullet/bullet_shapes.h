// Bullet shapes for our collider components, in the collider's own frame (its object's rotation,
// origin at its centre), sized by the object's scale. Static meshes are shared by content
// through a cache, so that a level switched off and on, or loaded again, keeps its tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "platform/physics3d.h"

class btCollisionShape;

namespace stuntway::bullet {

class EdgeMap;

// Bullet's view of our triangle arrays, in place (no copy): they must outlive its use.
btIndexedMesh IndexedMeshOf(const std::vector<Vec3>& vertices,
                            const std::vector<std::uint32_t>& indices);
// A static mesh's shape with its own copy of the triangles, its tree and its edge map.
struct MeshShape;

// Static mesh shapes by their triangles (bit for bit). Shapes in use live while colliders hold
// them; of the rest the most recently used are kept, up to a budget of triangles.
class MeshShapeCache {
public:
    explicit MeshShapeCache(std::size_t keptTriangles = 200000);
    ~MeshShapeCache();
    MeshShapeCache(const MeshShapeCache&) = delete;
    MeshShapeCache& operator=(const MeshShapeCache&) = delete;

    // The shape of these triangles, built if no equal one is alive. Indices must be in range.
    std::shared_ptr<MeshShape> Get(const std::vector<Vec3>& vertices,
                                   const std::vector<std::uint32_t>& indices);
    int Builds() const { return mBuilds; }   ///< trees built so far

private:
    std::unordered_multimap<std::uint64_t, std::weak_ptr<MeshShape>> mByContent;
    std::list<std::shared_ptr<MeshShape>> mRecent;   // most recent first
    std::size_t mKeptTriangles;
    int mBuilds = 0;
};

struct ShapeRecord {
    std::unique_ptr<btCollisionShape> own;   // primitives and hulls
    std::shared_ptr<MeshShape> mesh;         // static meshes
    float volume = 0;                        // m^3, weighs the centre of mass

    btCollisionShape* Shape() const;
    EdgeMap* Edges() const;                  // static meshes: which edges are inner
};

// False (with one log line) when the collider has nothing to collide with, such as an empty mesh
// or one with vertices that are not finite. `moving`: the shape belongs to a body, so meshes
// become their convex hull. Static meshes come from `cache`.
bool MakeShape(const Collider& collider, bool moving, MeshShapeCache& cache, ShapeRecord& out);

}  // namespace stuntway::bullet
