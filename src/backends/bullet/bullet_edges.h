// The edge map of a static triangle mesh shape: for each triangle, the angle to its neighbour
// across each edge, which lets contacts on inner edges take the face's normal.
// Bullet's generator fills it for every triangle when the shape is made, which costs more than
// the shape's tree; most of a track is never touched by a solid, so this map fills a triangle's
// entry when a contact first asks for it. The entry is the one Bullet's generator makes: the
// same neighbours (the tree's query over the triangle's box), met in the same order, with the
// same arithmetic.
#pragma once

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <vector>

class btBvhTriangleMeshShape;
struct btCollisionObjectWrapper;

namespace stuntway::bullet {

class EdgeMap : public btTriangleInfoMap {
public:
    // Attaches itself to `shape`, whose tree must be built and which must have no map yet.
    explicit EdgeMap(btBvhTriangleMeshShape& shape);
    EdgeMap(const EdgeMap&) = delete;
    EdgeMap& operator=(const EdgeMap&) = delete;

    // Fills the entry of one triangle (if it has neighbours) unless that was done; indices out
    // of the mesh are ignored.
    void Prepare(int part, int triangle);
    void PrepareAll();
    // Triangles whose entries were worked out so far.
    int PreparedCount() const { return mPrepared; }

private:
    btBvhTriangleMeshShape& mShape;
    std::vector<std::vector<bool>> mDone;   // by part, by triangle
    int mPrepared = 0;
};

// Before Bullet adjusts a contact on a mesh triangle: prepares that triangle's entry when the
// wrapper is a triangle of a mesh shape with one of our maps.
void PrepareEdgeContact(const btCollisionObjectWrapper* wrapper, int part, int triangle);

}  // namespace stuntway::bullet
