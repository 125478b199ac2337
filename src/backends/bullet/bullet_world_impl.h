// The Bullet world's insides, shared by its files: the records kept for body and collider
// components, the collision groups, conversions, and BulletWorld::Impl. Private to this folder.
//
// Files by role: bullet_world.cpp (the world and its step), bullet_bodies.cpp (building bodies
// and their state), bullet_colliders.cpp (collider records; joining and leaving the world),
// bullet_contacts.cpp (touching pairs into notices), bullet_queries.cpp (ray casts),
// bullet_shapes.cpp (shapes, static meshes shared by content), bullet_edges.cpp (inner edges of
// static meshes, worked out as contacts ask).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "backends/bullet/bullet_shapes.h"
#include "backends/bullet/bullet_world.h"
#include "platform/contact_pairs.h"
#include "platform/pose_interpolation.h"

namespace stuntway {

// The local poses of an object and its parents, as last seen. A world pose is worked out from
// these alone, so while they hold to the bit the world pose is the one worked out then.
class ChainStamp {
public:
    bool Matches(const Transform& t) const;
    void Take(const Transform& t);
    void Clear() { mValues.clear(); }

private:
    std::vector<float> mValues;       // 10 a level (position, rotation, scale), object first
};

// The world's record of one collider component.
struct BackendCollider {
    Handle<Collider> component;
    Collider* collider = nullptr;     // valid while the record exists (removal clears the slot)
    std::uint64_t id = 0;
    BackendBody* body = nullptr;      // the body it moves with, or nullptr (static)
    bullet::ShapeRecord shape;
    std::unique_ptr<btCollisionObject> object;   // static colliders and triggers on bodies
    btTransform localInBody = btTransform::getIdentity();   // frame in the body object's frame
    Vec3 placedPosition;              // static colliders: the object pose last pushed
    Quat placedRotation;
    ChainStamp placedChain;           // static colliders: set while the chain gives that pose
    bool pending = true;              // joined, shape not built yet (fields may still change)
};

// The world's record of one rigid body component.
struct BackendBody {
    Handle<RigidBody> component;
    RigidBody* body = nullptr;
    std::uint64_t id = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;   // shape of a body without solid colliders
    std::unique_ptr<btRigidBody> rb;
    std::vector<BackendCollider*> solids;          // compound children, in child order
    std::vector<BackendCollider*> triggers;        // own objects that follow the body
    bool dirty = true;
    bool inWorld = false;
    float builtMass = 0;
    bool builtKinematic = false;
    bool builtGravity = true;
    Vec3 builtGravityVector;
    Vec3 com;                         // centre of mass, body object frame
    bool comSet = false;
    Vec3 inertia{1, 1, 1};
    bool inertiaSet = false;
    Vec3 pendingForce, pendingTorque;
    InterpolatedPose pose;            // the object's simulated poses of the last two steps
    // Velocities before the step, for the impact speed of new contacts.
    btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};
};

namespace bullet {

// Collision groups: static colliders never test each other; rays hit what their mask names.
enum Group : int {
    kStaticSolid = 1,
    kBodySolid = 2,
    kStaticTrigger = 4,
    kBodyTrigger = 8,
    kRay = 16,
};
constexpr int kMaskStaticSolid = kBodySolid | kBodyTrigger | kRay;
constexpr int kMaskBodySolid = kStaticSolid | kBodySolid | kStaticTrigger | kBodyTrigger | kRay;
constexpr int kMaskKinematicSolid = kMaskBodySolid & ~kStaticSolid;
constexpr int kMaskStaticTrigger = kBodySolid | kBodyTrigger | kRay;
constexpr int kMaskBodyTrigger = kStaticSolid | kBodySolid | kStaticTrigger | kBodyTrigger | kRay;

// What a btCollisionObject stands for (user index); its record is in the user pointer.
enum Owner : int { kOwnerBody = 1, kOwnerCollider = 2 };

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform MakeTransform(const Vec3& p, const Quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

// The collider's frame in the world: its object's pose moved to the collider's centre.
inline btTransform ColliderFrame(const Collider& c) {
    const Transform& t = c.Pose();
    return MakeTransform(t.TransformPoint(c.center), t.Rotation());
}

// Two colliders in touch after a step, at their deepest point.
struct Touch {
    IdPair key;                       // collider ids
    std::uint32_t order = 0;          // where the pair first showed in the step's scan
    bool trigger = false;
    Handle<Collider> a, b;            // a has the smaller id
    btVector3 point{0, 0, 0};
    btVector3 normalOnB{0, 1, 0};     // from b towards a
    float depth = 1e30f;
    float relativeSpeed = 0;
};

struct Notice {
    ContactNotice kind = ContactNotice::Contact;
    Handle<Collider> a, b;
    Vec3 point;
    Vec3 normalOnB;
    float relativeSpeed = 0;
};

// New contacts on a static mesh's triangle take the face normal at inner edges.
bool AdjustMeshEdgeContact(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA,
                           int indexA, const btCollisionObjectWrapper* b, int partB, int indexB);

struct BulletWorld::Impl {
    // The default pools (4096 contact manifolds and pair algorithms, some 4 MB written through
    // when made) dwarf what a level pairs at once; past a pool's end Bullet takes from the heap.
    static btDefaultCollisionConstructionInfo Pools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    btDefaultCollisionConfiguration config{Pools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    MeshShapeCache meshShapes;   // outlives the colliders that share its shapes

    std::vector<std::unique_ptr<BackendBody>> bodies;        // join order
    std::vector<std::unique_ptr<BackendCollider>> colliders; // join order
    std::vector<BackendCollider*> pendingColliders;
    std::uint64_t nextId = 1;
    ContactPairs pairs;
    std::vector<Touch> touches, lastTouches;         // by key; this step's, the last's
    std::vector<Notice> notices, delivering;
    bool interpolatedThisFrame = false;

    Impl();
    ~Impl();

    // ---- bodies (bullet_bodies.cpp)
    btTransform ObjectToBody(const BackendBody& b, const Vec3& p, const Quat& q) const {
        return MakeTransform(p, q) * btTransform(btQuaternion::getIdentity(), ToBt(b.com));
    }
    void BodyToObject(const BackendBody& b, const btTransform& t, Vec3& p, Quat& q) const {
        btTransform o = t * btTransform(btQuaternion::getIdentity(), ToBt(-b.com));
        p = FromBt(o.getOrigin());
        q = FromBt(o.getRotation()).Normalized();
    }
    void PlaceTriggers(BackendBody& b) {
        btTransform objectFrame =
            b.rb->getWorldTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-b.com));
        for (auto* t : b.triggers) {
            t->object->setWorldTransform(objectFrame * t->localInBody);
            world.updateSingleAabb(t->object.get());
        }
    }
    void Build(BackendBody& b);
    void UpdateCenterOfMass(BackendBody& b, const Vec3& com);
    Vec3 AutoCenterOfMass(const BackendBody& b) const;
    void ApplyMassProps(BackendBody& b);

    // ---- colliders (bullet_colliders.cpp)
    BackendCollider& NewRecord(Collider& c);
    void AttachToBody(BackendCollider& c, BackendBody& b);
    void MakeStatic(BackendCollider& c);
    // Takes the collider out of the world and out of its body; the record stays. The body is
    // rebuilt at once, so its compound never keeps a shape that is about to go.
    void Detach(BackendCollider& c, bool rebuildBody = true);
    BackendCollider* Resolve(const btCollisionObject* o, int childIndex) const;
    // Builds colliders that joined since, rebuilds changed bodies; before any step or query.
    void Sync();

    // ---- per step (bullet_world.cpp)
    void PushPoses(float dt);
    void ReadPoses();
    void Interpolate(float fraction);
    void RestoreSimulatedPoses();

    // ---- contacts (bullet_contacts.cpp)
    void CollectPairs();
    // The collider left: its pairs end without notices.
    void Forget(std::uint64_t colliderId) { pairs.Forget(colliderId); }
    void Deliver(const Notice& n);
};

}  // namespace bullet
}  // namespace stuntway
