/*
 * Works out Bullet's internal-edge data one mesh triangle at a time, when a contact first needs
 * it. PrepareEdgeContact picks out triangles of a mesh shape that carries an EdgeMap and passes
 * them to Prepare, which queries the shape's tree with the triangle's own box. Connect then writes
 * an angle and flags for each neighbour found along a full edge. The mDone flags make each
 * triangle's work happen once, and the shape must outlive the map, which keeps a reference to it.
 */
#include "backends/bullet/bullet_edges.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletCollisionCommon.h>

#include <utility>

namespace stuntway::bullet {
namespace {

// Bullet's key of a triangle in the map.
int TriangleKey(int part, int triangle) {
    // The part sits above the triangle index: with Bullet's 10 part bits the shift is 21, so part
    // 1, triangle 5 gives 2097157. Bullet looks entries up by the same key, so the two must agree.
    return (part << (31 - MAX_NUM_PARTS_IN_BITS)) | triangle;
}

btVector3 FaceNormal(const btVector3& v0, const btVector3& v1, const btVector3& v2) {
    btVector3 n = (v1 - v0).cross(v2 - v0);
    n.normalize();
    return n;
}

// What Bullet's connectivity pass records in triangle a's entry for one triangle b of the
// query: the angle across their shared edge and whether it is convex.
void Connect(const btVector3* a, int key, const btVector3* b, btTriangleInfoMap& map) {
    // Degenerate triangles connect to nothing.
    if ((b[1] - b[0]).cross(b[2] - b[0]).length2() < map.m_equalVertexThreshold) return;
    if ((a[1] - a[0]).cross(a[2] - a[0]).length2() < map.m_equalVertexThreshold) return;
    int shared = 0;
    int sharedA[3] = {-1, -1, -1}, sharedB[3] = {-1, -1, -1};
    // Corners are matched by position, not by index, so triangles that repeat a vertex instead of
    // sharing it still connect. The threshold is held against a squared distance.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if ((a[i] - b[j]).length2() < map.m_equalVertexThreshold) {
                sharedA[shared] = i;
                sharedB[shared] = j;
                if (++shared >= 3) return;
            }
    // One common corner is only a point contact, and three mean the same or a doubled triangle;
    // neither has an edge to measure.
    if (shared != 2) return;
    // The edge as V2V0, not V0V2, so that the signs come out right.
    if (sharedA[0] == 0 && sharedA[1] == 2) {
        // The loop finds a's corners in rising order, so only the pair 0, 2 runs against the
        // winding. B's pair is swapped along with it to keep the matching corners together.
        sharedA[0] = 2;
        sharedA[1] = 0;
        std::swap(sharedB[0], sharedB[1]);
    }
    btTriangleInfo* info = map.find(key);
    if (!info) {
        map.insert(key, btTriangleInfo());
        info = map.find(key);
    }
    // Corner numbers add up to 3, so the third is 3 minus the sum. The sum also names the edge for
    // the switch below: 1 is V0V1, 2 is V2V0, 3 is V1V2.
    const int sumA = sharedA[0] + sharedA[1];
    const int otherA = 3 - sumA;
    const int otherB = 3 - (sharedB[0] + sharedB[1]);
    btVector3 edge = a[sharedA[1]] - a[sharedA[0]];
    const btVector3 normalA = FaceNormal(a[0], a[1], a[2]);
    // B's shared corners are taken in reverse, as a neighbour with matching winding would run
    // along the edge. Two halves of a flat quad thus get equal normals, whatever order b lists its
    // corners in.
    const btVector3 normalB = FaceNormal(b[sharedB[1]], b[sharedB[0]], b[otherB]);
    edge.normalize();
    btVector3 edgeCrossA = edge.cross(normalA).normalize();
    // Both cross vectors lie in their triangle's plane at right angles to the edge; the flip makes
    // each point from the edge into its triangle.
    if (edgeCrossA.dot(a[otherA] - a[sharedA[0]]) < 0) edgeCrossA *= -1;
    btVector3 edgeCrossB = edge.cross(normalB).normalize();
    if (edgeCrossB.dot(b[otherB] - b[sharedB[0]]) < 0) edgeCrossB *= -1;

    btVector3 calculatedEdge = edgeCrossA.cross(edgeCrossB);
    btScalar corrected = 0;
    bool convex = false;
    // In a flat pair the inward vectors are opposite and their cross product vanishes, so the
    // angle stays 0 and the edge is not convex.
    if (calculatedEdge.length2() >= map.m_planarEpsilon) {
        calculatedEdge.normalize();
        btVector3 calculatedNormalA = calculatedEdge.cross(edgeCrossA);
        calculatedNormalA.normalize();
        // The angle between the inward vectors is close to pi for a nearly flat pair, so what is
        // stored is the bend left over. A right-angled fold leaves pi/2, stored as -pi/2 when
        // convex and +pi/2 when concave.
        const btScalar angle =
            btAtan2(edgeCrossB.dot(calculatedNormalA), edgeCrossB.dot(edgeCrossA));
        convex = normalA.dot(edgeCrossB) < 0;
        const btScalar rest = SIMD_PI - angle;
        corrected = convex ? rest : -rest;
    }
    btVector3 along;
    btScalar* edgeAngle;
    int swapFlag, convexFlag;
    switch (sumA) {
        case 1:
            along = a[0] - a[1];
            edgeAngle = &info->m_edgeV0V1Angle;
            swapFlag = TRI_INFO_V0V1_SWAP_NORMALB;
            convexFlag = TRI_INFO_V0V1_CONVEX;
            break;
        case 2:
            along = a[2] - a[0];
            edgeAngle = &info->m_edgeV2V0Angle;
            swapFlag = TRI_INFO_V2V0_SWAP_NORMALB;
            convexFlag = TRI_INFO_V2V0_CONVEX;
            break;
        default:
            along = a[1] - a[2];
            edgeAngle = &info->m_edgeV1V2Angle;
            swapFlag = TRI_INFO_V1V2_SWAP_NORMALB;
            convexFlag = TRI_INFO_V1V2_CONVEX;
            break;
    }
    // Turning normalA by the stored angle should bring it onto normalB; if it ends up facing away,
    // the swap flag records that the result has to be negated.
    const btQuaternion turn(along, -corrected);
    if (quatRotate(turn, normalA).dot(normalB) < 0) info->m_flags |= swapFlag;
    *edgeAngle = -corrected;
    // Flags add up while the angle is overwritten, so when several triangles share one edge the
    // last one visited sets the angle. The result depends on the order of the visit.
    if (convex) info->m_flags |= convexFlag;
}

struct Neighbours : btTriangleCallback {
    const btVector3* a = nullptr;
    int part = 0, triangle = 0;
    btTriangleInfoMap* map = nullptr;
    void processTriangle(btVector3* b, int bPart, int bTriangle) override {
        // The query box is the triangle's own, so the tree reports the triangle itself as well.
        if (bPart == part && bTriangle == triangle) return;
        Connect(a, TriangleKey(part, triangle), b, *map);
    }
};

bool Readable(btStridingMeshInterface& mesh, int part, int& faces) {
    const unsigned char *vertices = nullptr, *indices = nullptr;
    int count = 0, vertexStride = 0, indexStride = 0;
    PHY_ScalarType vertexType, indexType;
    mesh.getLockedReadOnlyVertexIndexBase(&vertices, count, vertexType, vertexStride, &indices,
                                          indexStride, faces, indexType, part);
    mesh.unLockReadOnlyVertexBase(part);
    return vertexType == PHY_FLOAT && indexType == PHY_INTEGER;
}

}  // namespace

EdgeMap::EdgeMap(btBvhTriangleMeshShape& shape) : mShape(shape) {
    btStridingMeshInterface& mesh = *shape.getMeshInterface();
    bool readable = true;
    for (int part = 0; part < mesh.getNumSubParts(); ++part) {
        int faces = 0;
        // The call stands before && so that faces is filled for every part, even after one with
        // another layout.
        readable = Readable(mesh, part, faces) && readable;
        mDone.emplace_back(static_cast<std::size_t>(std::max(faces, 0)), false);
    }
    if (!readable) {
        // Layouts this backend never makes: Bullet's generator, all at once.
        btGenerateInternalEdgeInfo(&shape, this);
        // Marked as done, so that Prepare never runs its float and 32-bit index reads on these
        // layouts.
        for (auto& done : mDone) done.assign(done.size(), true);
        return;
    }
    shape.setTriangleInfoMap(this);
}

void EdgeMap::Prepare(int part, int triangle) {
    if (part < 0 || part >= static_cast<int>(mDone.size())) return;
    std::vector<bool>& done = mDone[static_cast<std::size_t>(part)];
    if (triangle < 0 || triangle >= static_cast<int>(done.size())) return;
    if (done[static_cast<std::size_t>(triangle)]) return;
    // The flag, not a lookup in the map, tells what is done: a triangle without neighbours never
    // gets an entry and would be queried again at each contact.
    done[static_cast<std::size_t>(triangle)] = true;
    ++mPrepared;

    btStridingMeshInterface& mesh = *mShape.getMeshInterface();
    const btVector3 scaling = mesh.getScaling();
    const unsigned char *vertexBase = nullptr, *indexBase = nullptr;
    int count = 0, vertexStride = 0, indexStride = 0, faces = 0;
    PHY_ScalarType vertexType, indexType;
    mesh.getLockedReadOnlyVertexIndexBase(&vertexBase, count, vertexType, vertexStride,
                                          &indexBase, indexStride, faces, indexType, part);
    const auto* index = reinterpret_cast<const unsigned int*>(indexBase + triangle * indexStride);
    btVector3 corners[3];
    for (int j = 0; j < 3; ++j) {
        const auto* v = reinterpret_cast<const float*>(vertexBase + index[j] * vertexStride);
        // The tree hands its triangles over already scaled, so these corners need the same scaling
        // to match them.
        corners[j] = btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
    }
    mesh.unLockReadOnlyVertexBase(part);

    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    for (const btVector3& c : corners) {
        lo.setMin(c);
        hi.setMax(c);
    }
    Neighbours visit;
    visit.a = corners;
    visit.part = part;
    visit.triangle = triangle;
    visit.map = this;
    mShape.processAllTriangles(&visit, lo, hi);
}

void EdgeMap::PrepareAll() {
    for (int part = 0; part < static_cast<int>(mDone.size()); ++part)
        for (int t = 0; t < static_cast<int>(mDone[static_cast<std::size_t>(part)].size()); ++t)
            Prepare(part, t);
}

void PrepareEdgeContact(const btCollisionObjectWrapper* wrapper, int part, int triangle) {
    if (wrapper->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE) return;
    const btCollisionShape* owner = wrapper->getCollisionObject()->getCollisionShape();
    if (owner->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return;
    auto* mesh = const_cast<btBvhTriangleMeshShape*>(static_cast<const btBvhTriangleMeshShape*>(owner));
    // A shape with no map, or with a map of another type, is left alone.
    if (auto* map = dynamic_cast<EdgeMap*>(mesh->getTriangleInfoMap())) map->Prepare(part, triangle);
}

}  // namespace stuntway::bullet
