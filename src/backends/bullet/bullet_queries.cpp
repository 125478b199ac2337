// Queries: the nearest hit of a ray, with our own narrow phase over the objects Bullet's broad
// phase proposes.
#include <algorithm>

#include "backends/bullet/bullet_world.h"
#include "backends/bullet/bullet_world_impl.h"
#include "core/scene_object.h"

namespace stuntway::bullet {
namespace {

// One shape's own ray test, for shapes other than boxes; a ray that starts inside a convex shape
// reports it at distance 0, which is not a hit.
struct ShapeRayCallback : btCollisionWorld::ClosestRayResultCallback {
    ShapeRayCallback(const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to) {}
    int triangleIndex = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // A triangle mesh has no inside, so a hit at the very start of the ray still counts there.
        // For the others, returning the unchanged fraction drops the hit and lets the search go
        // on.
        if (r.m_hitFraction <= 1e-6f && !r.m_collisionObject->getCollisionShape()->isConcave())
            return m_closestHitFraction;
        triangleIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

// Nearest ray hit, skipping one body's objects and shapes that contain the origin. The broad
// phase only proposes objects; the narrow phase is ours, because the generic convex cast loses
// centimetres on large boxes (a wheel's short ray over a long road slab).
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to) {}
    const btCollisionObject* ignored = nullptr;
    int childIndex = -1;

    // Does the whole narrow phase as a side effect and then returns false, so that Bullet never
    // runs its own cast on the object. The const_cast is needed because Bullet declares this hook
    // const while a hit has to be recorded.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Besides the body's own object, this skips separate collider objects that carry the same
        // second user index.
        if (ignored && (o == ignored || (o->getUserIndex() == kOwnerCollider &&
                                         o->getUserIndex2() == ignored->getUserIndex2())))
            return false;
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        const_cast<RayCallback*>(this)->TestShape(o, o->getCollisionShape(), o->getWorldTransform(),
                                                  -1);
        return false;   // tested above
    }

    // Lowering the closest fraction makes each later test accept only nearer hits, so the order in
    // which objects are proposed does not matter.
    void Record(const btCollisionObject* o, btScalar fraction, const btVector3& normal, int child) {
        m_closestHitFraction = fraction;
        m_collisionObject = o;
        m_hitNormalWorld = normal;
        m_hitPointWorld.setInterpolate3(m_rayFromWorld, m_rayToWorld, fraction);
        childIndex = child;
    }

    // Walks compounds down to single shapes, building up the world frame on the way. The child
    // number goes with the hit so that Raycast can find the collider within the compound.
    void TestShape(const btCollisionObject* o, const btCollisionShape* shape,
                   const btTransform& frame, int child) {
        if (shape->isCompound()) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                TestShape(o, compound->getChildShape(i), frame * compound->getChildTransform(i), i);
            return;
        }
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            // The half extents with margin are the box's full size; without the margin the faces
            // would lie too deep.
            TestBox(o, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), frame,
                    child);
            return;
        }
        ShapeRayCallback sub(m_rayFromWorld, m_rayToWorld);
        // Starting from the best fraction so far lets Bullet drop farther hits early.
        sub.m_closestHitFraction = m_closestHitFraction;
        sub.m_flags = m_flags;
        btTransform from(btMatrix3x3::getIdentity(), m_rayFromWorld);
        btTransform to(btMatrix3x3::getIdentity(), m_rayToWorld);
        btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(o), shape, frame,
                                        sub);
        // Only one index can be kept: the child's number wins, and the triangle's is used for a
        // shape outside a compound.
        if (sub.hasHit() && sub.m_closestHitFraction < m_closestHitFraction)
            Record(o, sub.m_closestHitFraction, sub.m_hitNormalWorld,
                   child >= 0 ? child : sub.triangleIndex);
    }

    // Slabs in the box's frame.
    void TestBox(const btCollisionObject* o, const btVector3& half, const btTransform& frame,
                 int child) {
        // The frame does not stretch the ray, so fractions found here hold in world space too.
        // With half 1 on x and a ray from x = -3 to 1, t0 is 0.5 and t1 is 1: the ray enters
        // halfway, with normal -x.
        const btVector3 a = frame.invXform(m_rayFromWorld);
        const btVector3 d = frame.invXform(m_rayToWorld) - a;
        btScalar enter = -1e30f, leave = 1e30f;
        int axis = -1;
        btScalar sign = 0;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to this pair of faces would divide by nearly zero. It either misses
            // the box altogether or the pair sets no limit.
            if (btFabs(d[i]) < 1e-12f) {
                if (a[i] < -half[i] || a[i] > half[i]) return;
                continue;
            }
            btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
            btScalar s = -1;
            if (t0 > t1) {
                std::swap(t0, t1);
                s = 1;
            }
            // On a tie, as at an exact corner, the lower axis keeps the normal.
            if (t0 > enter) {
                enter = t0;
                axis = i;
                sign = s;
            }
            leave = std::min(leave, t1);
        }
        // The axis is still -1 when the ray has no length. An entry at or below 0 means the origin
        // is inside, on the face or past the box, and one above 1 lies beyond the ray's end.
        if (axis < 0 || enter > leave || enter <= 0 || enter > 1) return;   // inside: no hit
        if (enter >= m_closestHitFraction) return;
        btVector3 n(0, 0, 0);
        n[axis] = sign;
        Record(o, enter, frame.getBasis() * n, child);
    }
};

}  // namespace

bool BulletWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                          RaycastHit* hit, bool hitTriggers, const RigidBody* ignoreBody) {
    mImpl->Sync();
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + direction * maxDistance);
    RayCallback cb(from, to);
    cb.m_collisionFilterGroup = kRay;
    cb.m_collisionFilterMask = kStaticSolid | kBodySolid;
    if (hitTriggers) cb.m_collisionFilterMask |= kStaticTrigger | kBodyTrigger;
    if (ignoreBody) {
        if (BackendBody* b = Slot(*ignoreBody)) cb.ignored = b->rb.get();
    }
    mImpl->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    // The collider can come back null; the ray still counts as a hit then, with empty handles for
    // object and body.
    BackendCollider* c = mImpl->Resolve(cb.m_collisionObject, cb.childIndex);
    if (hit) {
        hit->pointWorld = FromBt(cb.m_hitPointWorld);
        hit->normalWorld = FromBt(cb.m_hitNormalWorld.normalized());
        // The fraction is of the whole ray, so 0.25 with a maxDistance of 8 gives 2. This is a
        // world distance only if direction has length one.
        hit->distance = cb.m_closestHitFraction * maxDistance;
        hit->object = c ? Handle<SceneObject>(&c->collider->Object()) : Handle<SceneObject>();
        hit->body = c && c->body ? Handle<RigidBody>(c->body->body) : Handle<RigidBody>();
    }
    return true;
}

}  // namespace stuntway::bullet
