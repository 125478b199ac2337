#include "backends/bullet/bullet_world.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "backends/bullet/bullet_shapes.h"
#include "core/log.h"
#include "core/scene_object.h"
#include "core/time.h"

namespace stuntway {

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
    // Simulated object poses of the last two steps, and what was last written to the object.
    Vec3 prevPosition, currPosition, writtenPosition;
    Quat prevRotation, currRotation, writtenRotation;
    // Velocities before the step, for the impact speed of new contacts.
    btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};
};

namespace bullet {
namespace {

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
constexpr int kMaskStaticTrigger = kBodySolid | kBodyTrigger | kRay;
constexpr int kMaskBodyTrigger = kStaticSolid | kBodySolid | kStaticTrigger | kBodyTrigger | kRay;

// What a btCollisionObject stands for (user index); its record is in the user pointer.
enum Owner : int { kOwnerBody = 1, kOwnerCollider = 2 };

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform MakeTransform(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// The collider's frame in the world: its object's pose moved to the collider's centre.
btTransform ColliderFrame(const Collider& c) {
    const Transform& t = c.Pose();
    return MakeTransform(t.TransformPoint(c.center), t.Rotation());
}

struct PairKey {
    std::uint64_t a = 0, b = 0;       // collider ids, a < b
    auto operator<=>(const PairKey&) const = default;
};

struct Touch {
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
                           int indexA, const btCollisionObjectWrapper* b, int partB, int indexB) {
    // The utility looks for the triangle on its first object and leaves other pairs alone.
    btAdjustInternalEdgeContacts(cp, b, a, partB, indexB);
    btAdjustInternalEdgeContacts(cp, a, b, partA, indexA);
    return true;
}

// One shape's own ray test, for shapes other than boxes; a ray that starts inside a convex shape
// reports it at distance 0, which is not a hit.
struct ShapeRayCallback : btCollisionWorld::ClosestRayResultCallback {
    ShapeRayCallback(const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to) {}
    int triangleIndex = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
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

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (ignored && (o == ignored || (o->getUserIndex() == kOwnerCollider &&
                                         o->getUserIndex2() == ignored->getUserIndex2())))
            return false;
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        const_cast<RayCallback*>(this)->TestShape(o, o->getCollisionShape(), o->getWorldTransform(),
                                                  -1);
        return false;   // tested above
    }

    void Record(const btCollisionObject* o, btScalar fraction, const btVector3& normal, int child) {
        m_closestHitFraction = fraction;
        m_collisionObject = o;
        m_hitNormalWorld = normal;
        m_hitPointWorld.setInterpolate3(m_rayFromWorld, m_rayToWorld, fraction);
        childIndex = child;
    }

    void TestShape(const btCollisionObject* o, const btCollisionShape* shape,
                   const btTransform& frame, int child) {
        if (shape->isCompound()) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                TestShape(o, compound->getChildShape(i), frame * compound->getChildTransform(i), i);
            return;
        }
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            TestBox(o, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), frame,
                    child);
            return;
        }
        ShapeRayCallback sub(m_rayFromWorld, m_rayToWorld);
        sub.m_closestHitFraction = m_closestHitFraction;
        sub.m_flags = m_flags;
        btTransform from(btMatrix3x3::getIdentity(), m_rayFromWorld);
        btTransform to(btMatrix3x3::getIdentity(), m_rayToWorld);
        btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(o), shape, frame,
                                        sub);
        if (sub.hasHit() && sub.m_closestHitFraction < m_closestHitFraction)
            Record(o, sub.m_closestHitFraction, sub.m_hitNormalWorld,
                   child >= 0 ? child : sub.triangleIndex);
    }

    // Slabs in the box's frame.
    void TestBox(const btCollisionObject* o, const btVector3& half, const btTransform& frame,
                 int child) {
        const btVector3 a = frame.invXform(m_rayFromWorld);
        const btVector3 d = frame.invXform(m_rayToWorld) - a;
        btScalar enter = -1e30f, leave = 1e30f;
        int axis = -1;
        btScalar sign = 0;
        for (int i = 0; i < 3; ++i) {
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
            if (t0 > enter) {
                enter = t0;
                axis = i;
                sign = s;
            }
            leave = std::min(leave, t1);
        }
        if (axis < 0 || enter > leave || enter <= 0 || enter > 1) return;   // inside: no hit
        if (enter >= m_closestHitFraction) return;
        btVector3 n(0, 0, 0);
        n[axis] = sign;
        Record(o, enter, frame.getBasis() * n, child);
    }
};

}  // namespace

struct BulletWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<BackendBody>> bodies;        // join order
    std::vector<std::unique_ptr<BackendCollider>> colliders; // join order
    std::uint64_t nextId = 1;
    std::map<PairKey, Touch> touching;
    std::vector<Notice> notices;
    double accumulator = 0;           // mirrors the engine's fixed-step accumulator
    bool interpolatedThisFrame = false;

    Impl() {
        world.setGravity(ToBt(Physics::Gravity()));
        gContactAddedCallback = AdjustMeshEdgeContact;
        // Track pieces are many and still: their boxes are refreshed only when they move.
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        // Bodies and objects leave the world before it goes.
        for (auto& c : colliders)
            if (c->object) world.removeCollisionObject(c->object.get());
        for (auto& b : bodies)
            if (b->inWorld) world.removeRigidBody(b->rb.get());
    }

    // ---- bodies
    btTransform ObjectToBody(const BackendBody& b, const Vec3& p, const Quat& q) const {
        return MakeTransform(p, q) * btTransform(btQuaternion::getIdentity(), ToBt(b.com));
    }
    void BodyToObject(const BackendBody& b, const btTransform& t, Vec3& p, Quat& q) const {
        btTransform o = t * btTransform(btQuaternion::getIdentity(), ToBt(-b.com));
        p = FromBt(o.getOrigin());
        q = FromBt(o.getRotation()).Normalized();
    }
    void WritePose(BackendBody& b, const Vec3& p, const Quat& q) {
        Transform& t = b.body->Pose();
        t.SetPositionAndRotation(p, q);
        // Kept as read back, so the next comparison sees exactly what the transform returns.
        b.writtenPosition = t.Position();
        b.writtenRotation = t.Rotation();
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

    // ---- colliders
    BackendCollider& NewRecord(Collider& c);
    void AttachToBody(BackendCollider& c, BackendBody& b);
    void MakeStatic(BackendCollider& c);
    // Takes the collider out of the world and out of its body; the record stays. The body is
    // rebuilt at once, so its compound never keeps a shape that is about to go.
    void Detach(BackendCollider& c, bool rebuildBody = true);
    void Forget(std::uint64_t colliderId);
    BackendCollider* Resolve(const btCollisionObject* o, int childIndex) const;

    // Builds colliders that joined since, rebuilds changed bodies; before any step or query.
    void Sync();
    std::vector<BackendCollider*> pendingColliders;

    // ---- per step
    void PushPoses(float dt);
    void ReadPoses();
    void CollectPairs();
    void Interpolate(float alpha);
    void RestoreSimulatedPoses();
    void Deliver(const Notice& n);
};

// ---- bodies ---------------------------------------------------------------------------------

Vec3 BulletWorld::Impl::AutoCenterOfMass(const BackendBody& b) const {
    Vec3 sum;
    float weight = 0;
    for (auto* c : b.solids) {
        const btVector3& o = c->localInBody.getOrigin();
        sum += FromBt(o) * c->shape.volume;
        weight += c->shape.volume;
    }
    return weight > 0 ? sum / weight : Vec3{};
}

void BulletWorld::Impl::ApplyMassProps(BackendBody& b) {
    RigidBody& body = *b.body;
    if (body.isKinematic) {
        b.rb->setMassProps(0, btVector3(0, 0, 0));
        b.rb->setCollisionFlags(b.rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.rb->setActivationState(DISABLE_DEACTIVATION);
    } else {
        float mass = std::max(body.mass, 1e-4f);
        btVector3 inertia;
        if (b.inertiaSet) {
            inertia = ToBt(b.inertia);
        } else if (!b.solids.empty()) {
            b.compound->calculateLocalInertia(mass, inertia);
            b.inertia = FromBt(inertia);
        } else {
            inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;
            b.inertia = FromBt(inertia);
        }
        b.rb->setMassProps(mass, inertia);
        b.rb->setCollisionFlags(b.rb->getCollisionFlags() &
                                ~btCollisionObject::CF_KINEMATIC_OBJECT);
        if (b.rb->getActivationState() == DISABLE_DEACTIVATION)
            b.rb->forceActivationState(ACTIVE_TAG);
    }
    b.rb->updateInertiaTensor();
    b.builtMass = body.mass;
    b.builtKinematic = body.isKinematic;
}

void BulletWorld::Impl::Build(BackendBody& b) {
    RigidBody& body = *b.body;
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    if (b.rb) {
        linear = b.rb->getLinearVelocity();
        angular = b.rb->getAngularVelocity();
    }
    if (b.inWorld) world.removeRigidBody(b.rb.get());
    b.inWorld = false;

    // Children in the body object's frame, as the objects stand now.
    const Transform& pose = body.Pose();
    btTransform objectFrame = MakeTransform(pose.Position(), pose.Rotation());
    btTransform toObject = objectFrame.inverse();
    for (auto* c : b.solids) c->localInBody = toObject * ColliderFrame(*c->collider);
    for (auto* c : b.triggers) c->localInBody = toObject * ColliderFrame(*c->collider);
    if (!b.comSet) b.com = AutoCenterOfMass(b);

    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    btTransform shift(btQuaternion::getIdentity(), ToBt(-b.com));
    for (auto* c : b.solids) compound->addChildShape(shift * c->localInBody, c->shape.shape.get());
    if (b.solids.empty()) {
        if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.05f);
        compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
    }

    if (!b.rb) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound.get());
        info.m_friction = 0.6f;
        info.m_restitution = 0;
        info.m_linearDamping = 0;   // drag is applied by us, in our units
        info.m_angularDamping = 0;
        b.rb = std::make_unique<btRigidBody>(info);
        b.rb->setUserIndex(kOwnerBody);
        b.rb->setUserIndex2(static_cast<int>(b.id));
        b.rb->setUserPointer(&b);
    } else {
        b.rb->setCollisionShape(compound.get());
    }
    b.compound = std::move(compound);   // the old compound goes after the body has let go
    ApplyMassProps(b);
    b.rb->setWorldTransform(ObjectToBody(b, pose.Position(), pose.Rotation()));
    b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
    if (!body.isKinematic) {
        b.rb->setLinearVelocity(linear);
        b.rb->setAngularVelocity(angular);
    }
    // Triggers on the body never report the body itself.
    for (auto* t : b.triggers) {
        t->object->setIgnoreCollisionCheck(b.rb.get(), true);
        for (auto* other : b.triggers)
            if (other != t) t->object->setIgnoreCollisionCheck(other->object.get(), true);
    }
    int mask = b.solids.empty() ? 0 : kMaskBodySolid;
    world.addRigidBody(b.rb.get(), kBodySolid, mask);
    b.inWorld = true;
    b.builtGravityVector = Physics::Gravity();
    b.builtGravity = body.useGravity;
    b.rb->setGravity(body.useGravity ? ToBt(Physics::Gravity()) : btVector3(0, 0, 0));
    b.currPosition = b.prevPosition = pose.Position();
    b.currRotation = b.prevRotation = pose.Rotation();
    b.writtenPosition = pose.Position();
    b.writtenRotation = pose.Rotation();
    PlaceTriggers(b);
    b.dirty = false;
}

void BulletWorld::Impl::UpdateCenterOfMass(BackendBody& b, const Vec3& com) {
    Vec3 p;
    Quat q;
    BodyToObject(b, b.rb->getWorldTransform(), p, q);
    b.com = com;
    btTransform shift(btQuaternion::getIdentity(), ToBt(-com));
    for (int i = 0; i < static_cast<int>(b.solids.size()); ++i)
        b.compound->updateChildTransform(i, shift * b.solids[i]->localInBody, false);
    b.compound->recalculateLocalAabb();
    // The object stays where it is; the body's own frame moves to the new centre.
    btTransform t = ObjectToBody(b, p, q);
    b.rb->setWorldTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    if (!b.inertiaSet && !b.builtKinematic) ApplyMassProps(b);
    world.updateSingleAabb(b.rb.get());
}

// ---- colliders ------------------------------------------------------------------------------

BackendCollider& BulletWorld::Impl::NewRecord(Collider& c) {
    auto rec = std::make_unique<BackendCollider>();
    rec->component = Handle<Collider>(&c);
    rec->collider = &c;
    rec->id = nextId++;
    BackendCollider& ref = *rec;
    colliders.push_back(std::move(rec));
    return ref;
}

void BulletWorld::Impl::AttachToBody(BackendCollider& c, BackendBody& b) {
    c.body = &b;
    if (c.collider->isTrigger) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.shape.get());
        c.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
        c.object->setActivationState(DISABLE_DEACTIVATION);
        c.object->setUserIndex(kOwnerCollider);
        c.object->setUserIndex2(static_cast<int>(b.id));   // rays ignoring the body skip it
        c.object->setUserPointer(&c);
        world.addCollisionObject(c.object.get(), kBodyTrigger, kMaskBodyTrigger);
        b.triggers.push_back(&c);
    } else {
        b.solids.push_back(&c);
    }
    b.dirty = true;
}

void BulletWorld::Impl::MakeStatic(BackendCollider& c) {
    c.body = nullptr;
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.collider->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.shape.edges) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;   // inner edges
    c.object->setCollisionFlags(flags);
    c.object->setUserIndex(kOwnerCollider);
    c.object->setUserIndex2(0);
    c.object->setUserPointer(&c);
    c.object->setWorldTransform(ColliderFrame(*c.collider));
    // Still things sleep like Bullet's own static bodies: resting bodies keep their contacts.
    c.object->setActivationState(ISLAND_SLEEPING);
    const Transform& t = c.collider->Pose();
    c.placedPosition = t.Position();
    c.placedRotation = t.Rotation();
    if (c.collider->isTrigger)
        world.addCollisionObject(c.object.get(), kStaticTrigger, kMaskStaticTrigger);
    else
        world.addCollisionObject(c.object.get(), kStaticSolid, kMaskStaticSolid);
}

void BulletWorld::Impl::Detach(BackendCollider& c, bool rebuildBody) {
    if (c.object) {
        world.removeCollisionObject(c.object.get());
        c.object.reset();
    }
    if (BackendBody* b = c.body) {
        c.body = nullptr;
        bool solid = std::find(b->solids.begin(), b->solids.end(), &c) != b->solids.end();
        std::erase(b->solids, &c);
        std::erase(b->triggers, &c);
        b->dirty = true;
        if (solid && rebuildBody) Build(*b);
    }
}

void BulletWorld::Impl::Forget(std::uint64_t id) {
    std::erase_if(touching, [id](const auto& kv) { return kv.first.a == id || kv.first.b == id; });
}

BackendCollider* BulletWorld::Impl::Resolve(const btCollisionObject* o, int childIndex) const {
    if (o->getUserIndex() == kOwnerCollider) return static_cast<BackendCollider*>(o->getUserPointer());
    if (o->getUserIndex() != kOwnerBody) return nullptr;
    auto* b = static_cast<BackendBody*>(o->getUserPointer());
    if (b->solids.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) childIndex = 0;
    return b->solids[childIndex];
}

// ---- the step -------------------------------------------------------------------------------

void BulletWorld::Impl::Sync() {
    if (!pendingColliders.empty()) {
        std::vector<BackendCollider*> batch;
        batch.swap(pendingColliders);
        for (BackendCollider* c : batch) {
            c->pending = false;
            bool moving = false;
            RigidBody* body = c->collider->AttachedRigidBody();
            BackendBody* b = body ? BulletWorld::Slot(*body) : nullptr;
            moving = b != nullptr;
            // A collider without a shape (an empty mesh) stays in the books and collides with
            // nothing.
            if (!MakeShape(*c->collider, moving, c->shape)) continue;
            if (b)
                AttachToBody(*c, *b);
            else
                MakeStatic(*c);
        }
    }
    for (auto& bp : bodies) {
        BackendBody& b = *bp;
        RigidBody& body = *b.body;
        if (b.dirty || body.isKinematic != b.builtKinematic) Build(b);
        if (body.mass != b.builtMass && !body.isKinematic) ApplyMassProps(b);
    }
}

void BulletWorld::Impl::PushPoses(float dt) {
    const Vec3 gravity = Physics::Gravity();
    Sync();
    for (auto& bp : bodies) {
        BackendBody& b = *bp;
        RigidBody& body = *b.body;
        if (body.useGravity != b.builtGravity || gravity != b.builtGravityVector) {
            b.builtGravity = body.useGravity;
            b.builtGravityVector = gravity;
            b.rb->setGravity(body.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
            b.rb->activate();
        }
        const Transform& t = body.Pose();
        Vec3 p = t.Position();
        Quat q = t.Rotation();
        if (body.isKinematic) {
            // Bullet derives the kinematic velocity from the change of pose over the step.
            b.rb->setWorldTransform(ObjectToBody(b, p, q));
        } else if (p != b.writtenPosition || q != b.writtenRotation) {
            btTransform moved = ObjectToBody(b, p, q);
            b.rb->setWorldTransform(moved);
            b.rb->setInterpolationWorldTransform(moved);
            b.prevPosition = b.currPosition = b.writtenPosition = p;
            b.prevRotation = b.currRotation = b.writtenRotation = q;
            b.rb->activate();
        }
        if (!body.isKinematic) {
            if (b.pendingForce != Vec3{} || b.pendingTorque != Vec3{}) {
                b.rb->applyCentralForce(ToBt(b.pendingForce));
                b.rb->applyTorque(ToBt(b.pendingTorque));
                b.pendingForce = b.pendingTorque = Vec3{};
                b.rb->activate();
            }
            // Drag as 1/s, applied the way our tuning expects: v /= 1 + drag * dt.
            if (body.drag > 0)
                b.rb->setLinearVelocity(b.rb->getLinearVelocity() / (1 + body.drag * dt));
            if (body.angularDrag > 0)
                b.rb->setAngularVelocity(b.rb->getAngularVelocity() / (1 + body.angularDrag * dt));
        }
        b.preLinear = b.rb->getLinearVelocity();
        b.preAngular = b.rb->getAngularVelocity();
        world.updateSingleAabb(b.rb.get());
        PlaceTriggers(b);
    }
    for (auto& cp : colliders) {
        BackendCollider& c = *cp;
        if (c.body || !c.object) continue;
        const Transform& t = c.collider->Pose();
        Vec3 p = t.Position();
        Quat q = t.Rotation();
        if (p == c.placedPosition && q == c.placedRotation) continue;
        c.placedPosition = p;
        c.placedRotation = q;
        c.object->setWorldTransform(ColliderFrame(*c.collider));
        world.updateSingleAabb(c.object.get());
        c.object->activate();
    }
}

void BulletWorld::Impl::ReadPoses() {
    for (auto& bp : bodies) {
        BackendBody& b = *bp;
        if (!b.inWorld) continue;
        if (b.body->isKinematic) {
            b.prevPosition = b.currPosition;
            b.prevRotation = b.currRotation;
            b.currPosition = b.body->Pose().Position();
            b.currRotation = b.body->Pose().Rotation();
            continue;
        }
        Vec3 p;
        Quat q;
        BodyToObject(b, b.rb->getWorldTransform(), p, q);
        b.prevPosition = b.currPosition;
        b.prevRotation = b.currRotation;
        b.currPosition = p;
        b.currRotation = q;
        WritePose(b, p, q);
        PlaceTriggers(b);
    }
}

void BulletWorld::Impl::CollectPairs() {
    std::map<PairKey, Touch> now;
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(m);
        const int points = pm->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = pm->getBody0();
        const btCollisionObject* o1 = pm->getBody1();
        for (int i = 0; i < points; ++i) {
            const btManifoldPoint& pt = pm->getContactPoint(i);
            BackendCollider* c0 = Resolve(o0, pt.m_index0);
            BackendCollider* c1 = Resolve(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            if (c0->body && c0->body == c1->body) continue;
            bool swap = c0->id > c1->id;
            BackendCollider* a = swap ? c1 : c0;
            BackendCollider* b = swap ? c0 : c1;
            Touch& t = now[PairKey{a->id, b->id}];
            if (!t.a.Exists()) {
                t.a = a->component;
                t.b = b->component;
                t.trigger = a->collider->isTrigger || b->collider->isTrigger;
            }
            float depth = pt.getDistance();
            if (depth < t.depth) {
                t.depth = depth;
                // Bullet's normal points from body1 towards body0.
                btVector3 n = pt.m_normalWorldOnB;
                bool aIsBody0 = !swap;
                t.normalOnB = aIsBody0 ? n : -n;
                t.point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
                auto pointVelocity = [&](const BackendCollider* c) {
                    if (!c->body) return btVector3(0, 0, 0);
                    const BackendBody& body = *c->body;
                    btVector3 r = t.point - body.rb->getCenterOfMassPosition();
                    return body.preLinear + body.preAngular.cross(r);
                };
                t.relativeSpeed = (pointVelocity(a) - pointVelocity(b)).length();
            }
        }
    }
    for (auto& [key, t] : now)
        if (!touching.count(key))
            notices.push_back(Notice{t.trigger ? ContactNotice::TriggerEnter : ContactNotice::Contact,
                                     t.a, t.b, FromBt(t.point), FromBt(t.normalOnB),
                                     t.relativeSpeed});
    for (auto& [key, t] : touching)
        if (t.trigger && !now.count(key))
            notices.push_back(Notice{ContactNotice::TriggerExit, t.a, t.b, {}, {}, 0});
    touching = std::move(now);
}

void BulletWorld::Impl::Deliver(const Notice& n) {
    Collider* a = n.a.TryGet();
    Collider* b = n.b.TryGet();
    // A collider that left the world since (disabled, deactivated, destroyed) hears nothing.
    if (!a || !b || !BulletWorld::Slot(*a) || !BulletWorld::Slot(*b)) return;
    const bool contact = n.kind == ContactNotice::Contact;
    auto describe = [&](Collider& other, const Vec3& normal) {
        ColliderHit hit;
        hit.object = Handle<SceneObject>(&other.Object());
        BackendCollider* rec = BulletWorld::Slot(other);
        hit.root = Handle<SceneObject>(rec && rec->body ? &rec->body->body->Object()
                                                        : &other.Object().Root());
        hit.tag = other.Object().Tag();
        if (contact) {
            hit.pointWorld = n.point;
            hit.normalWorld = normal;
            hit.relativeSpeed = n.relativeSpeed;
        }
        return hit;
    };
    auto send = [&](Collider& self, Collider& other, const Vec3& normal) {
        BackendCollider* rec = BulletWorld::Slot(self);
        if (!rec) return;
        SceneObject* bodyObject = rec->body ? &rec->body->body->Object() : nullptr;
        Handle<SceneObject> selfObject(&self.Object());
        Handle<SceneObject> bodyHandle(bodyObject);
        ColliderHit hit = describe(other, normal);
        Engine& engine = Engine::Current();
        if (selfObject) engine.SendNotice(*selfObject, n.kind, hit);
        if (bodyObject && bodyHandle && bodyHandle.TryGet() != selfObject.TryGet())
            engine.SendNotice(*bodyHandle, n.kind, hit);
    };
    send(*a, *b, n.normalOnB);
    // The first side's handlers may have switched the second off.
    a = n.a.TryGet();
    b = n.b.TryGet();
    if (!a || !b || !BulletWorld::Slot(*b)) return;
    send(*b, *a, -n.normalOnB);
}

void BulletWorld::Impl::Interpolate(float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    for (auto& bp : bodies) {
        BackendBody& b = *bp;
        if (!b.inWorld || b.body->isKinematic || !b.body->interpolate) continue;
        const Transform& t = b.body->Pose();
        // Game code moved the object since: that pose wins, the body follows it next step.
        if (t.Position() != b.writtenPosition || t.Rotation() != b.writtenRotation) continue;
        WritePose(b, Lerp(b.prevPosition, b.currPosition, alpha),
                  Quat::Slerp(b.prevRotation, b.currRotation, alpha));
    }
}

void BulletWorld::Impl::RestoreSimulatedPoses() {
    for (auto& bp : bodies) {
        BackendBody& b = *bp;
        if (!b.inWorld || b.body->isKinematic || !b.body->interpolate) continue;
        const Transform& t = b.body->Pose();
        if (t.Position() != b.writtenPosition || t.Rotation() != b.writtenRotation) continue;
        if (b.writtenPosition == b.currPosition && b.writtenRotation == b.currRotation) continue;
        WritePose(b, b.currPosition, b.currRotation);
    }
}

// ---- BulletWorld ----------------------------------------------------------------------------

BulletWorld::BulletWorld() : mImpl(std::make_unique<Impl>()) {}

BulletWorld::~BulletWorld() {
    Uninstall();
    // Components outliving the world forget their records.
    for (auto& c : mImpl->colliders)
        if (Collider* comp = c->component.TryGet()) Slot(*comp) = nullptr;
    for (auto& b : mImpl->bodies)
        if (RigidBody* comp = b->component.TryGet()) Slot(*comp) = nullptr;
}

void BulletWorld::Install(Engine& engine) {
    mEngine = &engine;
    engine.AddSystem(this);
    Physics::Use(this);
    mImpl->accumulator = 0;
}

void BulletWorld::Uninstall() {
    if (mEngine && Engine::Exists() && &Engine::Current() == mEngine) mEngine->RemoveSystem(this);
    mEngine = nullptr;
    if (Physics::Backend() == this) Physics::Use(nullptr);
}

int BulletWorld::BodyCount() const { return static_cast<int>(mImpl->bodies.size()); }

int BulletWorld::StaticColliderCount() const {
    mImpl->Sync();
    int n = 0;
    for (auto& c : mImpl->colliders)
        if (!c->body && c->object) ++n;
    return n;
}

void BulletWorld::BeginFrame() {
    mImpl->interpolatedThisFrame = false;
    mImpl->accumulator += Time::DeltaTime();
    const double step = Time::FixedDeltaTime();
    if (mImpl->accumulator + 1e-7 >= step) {
        // Steps follow: OnPhysicsStep reads the simulated poses.
        mImpl->RestoreSimulatedPoses();
    } else {
        mImpl->Interpolate(static_cast<float>(mImpl->accumulator / step));
        mImpl->interpolatedThisFrame = true;
    }
}

void BulletWorld::StepPhysics(float dt) {
    mImpl->accumulator -= dt;
    mImpl->PushPoses(dt);
    mImpl->world.stepSimulation(dt, 0, dt);
    mImpl->ReadPoses();
    mImpl->CollectPairs();
}

void BulletWorld::DeliverEvents() {
    std::vector<Notice> batch;
    batch.swap(mImpl->notices);
    for (const Notice& n : batch) mImpl->Deliver(n);
    const double step = Time::FixedDeltaTime();
    if (mImpl->accumulator + 1e-7 < step) {
        mImpl->Interpolate(static_cast<float>(mImpl->accumulator / step));
        mImpl->interpolatedThisFrame = true;
    }
}

void BulletWorld::Render() {
    if (!mImpl->interpolatedThisFrame)
        mImpl->Interpolate(static_cast<float>(mImpl->accumulator / Time::FixedDeltaTime()));
}

// ---- membership -------------------------------------------------------------------------------

void BulletWorld::AddBody(RigidBody& body) {
    if (Slot(body)) return;
    auto rec = std::make_unique<BackendBody>();
    rec->component = Handle<RigidBody>(&body);
    rec->body = &body;
    rec->id = mImpl->nextId++;
    OfflineState s = TakeOffline(body);
    rec->comSet = s.centerOfMassSet;
    rec->com = s.centerOfMassLocal;
    rec->inertiaSet = s.inertiaSet;
    rec->inertia = s.inertia;
    rec->pendingForce = s.pendingForce;
    rec->pendingTorque = s.pendingTorque;
    BackendBody& b = *rec;
    mImpl->bodies.push_back(std::move(rec));
    Slot(body) = &b;

    // Colliders already in the world below this body now move with it (with their shapes made
    // again: a static mesh becomes a hull on a body).
    std::vector<Collider*> below;
    body.Object().GetComponentsInChildren(below);
    std::vector<Collider*> adopt;
    for (Collider* c : below)
        if (Slot(*c) && c->AttachedRigidBody() == &body) adopt.push_back(c);
    Slot(body) = nullptr;
    for (Collider* c : adopt) RemoveCollider(*c);
    Slot(body) = &b;
    for (Collider* c : adopt) AddCollider(*c);
    mImpl->Build(b);
    mImpl->Sync();
    b.rb->setLinearVelocity(ToBt(s.velocity));
    b.rb->setAngularVelocity(ToBt(s.angularVelocity));
}

void BulletWorld::RemoveBody(RigidBody& body) {
    BackendBody* b = Slot(body);
    if (!b) return;
    OfflineState s;
    s.velocity = FromBt(b->rb->getLinearVelocity());
    s.angularVelocity = FromBt(b->rb->getAngularVelocity());
    s.centerOfMassLocal = b->com;
    s.centerOfMassSet = b->comSet;
    s.inertia = b->inertia;
    s.inertiaSet = b->inertiaSet;
    KeepOffline(body, s);
    if (b->inWorld) mImpl->world.removeRigidBody(b->rb.get());
    b->inWorld = false;
    // Its colliders stay in the world on their own (static, or with a body further up) while
    // they are still enabled; the others go.
    std::vector<BackendCollider*> orphans = b->solids;
    orphans.insert(orphans.end(), b->triggers.begin(), b->triggers.end());
    for (auto* c : orphans) mImpl->Detach(*c, false);
    Slot(body) = nullptr;
    std::erase_if(mImpl->bodies, [b](const std::unique_ptr<BackendBody>& p) { return p.get() == b; });
    for (auto* c : orphans) {
        Collider* comp = c->collider;
        mImpl->Forget(c->id);
        Slot(*comp) = nullptr;
        std::erase_if(mImpl->colliders,
                      [c](const std::unique_ptr<BackendCollider>& p) { return p.get() == c; });
        if (comp->IsActiveAndEnabled()) AddCollider(*comp);
    }
}

void BulletWorld::AddCollider(Collider& collider) {
    if (Slot(collider)) return;
    BackendCollider& c = mImpl->NewRecord(collider);
    Slot(collider) = &c;
    mImpl->pendingColliders.push_back(&c);
}

void BulletWorld::RemoveCollider(Collider& collider) {
    BackendCollider* c = Slot(collider);
    if (!c) return;
    std::erase(mImpl->pendingColliders, c);
    mImpl->Detach(*c);
    mImpl->Forget(c->id);
    Slot(collider) = nullptr;
    std::erase_if(mImpl->colliders,
                  [c](const std::unique_ptr<BackendCollider>& p) { return p.get() == c; });
}

// ---- body state -------------------------------------------------------------------------------

namespace {
BackendBody& Rec(const RigidBody& body, BackendBody* slot) {
    (void)body;
    return *slot;
}
}  // namespace

Vec3 BulletWorld::Velocity(const RigidBody& body, bool angular) const {
    BackendBody& b = Rec(body, Slot(body));
    return FromBt(angular ? b.rb->getAngularVelocity() : b.rb->getLinearVelocity());
}

void BulletWorld::SetVelocity(RigidBody& body, const Vec3& world, bool angular) {
    BackendBody& b = Rec(body, Slot(body));
    if (body.isKinematic) return;
    if (angular)
        b.rb->setAngularVelocity(ToBt(world));
    else
        b.rb->setLinearVelocity(ToBt(world));
    if (world != Vec3{}) b.rb->activate();
}

Vec3 BulletWorld::CenterOfMassLocal(const RigidBody& body) const {
    mImpl->Sync();
    return Slot(body)->com;
}

void BulletWorld::SetCenterOfMassLocal(RigidBody& body, const Vec3& local) {
    mImpl->Sync();
    BackendBody& b = Rec(body, Slot(body));
    b.comSet = true;
    if (local != b.com) {
        mImpl->UpdateCenterOfMass(b, local);
    }
}

Vec3 BulletWorld::InertiaTensor(const RigidBody& body) const {
    mImpl->Sync();
    return Slot(body)->inertia;
}

void BulletWorld::SetInertiaTensor(RigidBody& body, const Vec3& moments) {
    mImpl->Sync();
    BackendBody& b = Rec(body, Slot(body));
    b.inertiaSet = true;
    b.inertia = moments;
    if (!body.isKinematic) {
        b.rb->setMassProps(std::max(body.mass, 1e-4f), ToBt(moments));
        b.rb->updateInertiaTensor();
    }
}

void BulletWorld::AddForce(RigidBody& body, const Vec3& v, ForceMode mode, bool torque,
                           const Vec3* pointWorld) {
    mImpl->Sync();
    BackendBody& b = Rec(body, Slot(body));
    if (body.isKinematic) return;
    btRigidBody& rb = *b.rb;
    btVector3 f = ToBt(v);
    if (f.isZero()) return;
    rb.activate();
    const float mass = std::max(body.mass, 1e-4f);
    if (torque) {
        btMatrix3x3 inertiaWorld = rb.getInvInertiaTensorWorld().inverse();
        switch (mode) {
            case ForceMode::Force: rb.applyTorque(f); break;
            case ForceMode::Acceleration: rb.applyTorque(inertiaWorld * f); break;
            case ForceMode::Impulse: rb.applyTorqueImpulse(f); break;
            case ForceMode::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + f); break;
        }
        return;
    }
    // Mass-free modes at a point act as the matching force on this body's mass.
    if (mode == ForceMode::Acceleration) f *= mass, mode = ForceMode::Force;
    if (mode == ForceMode::VelocityChange) f *= mass, mode = ForceMode::Impulse;
    if (!pointWorld) {
        if (mode == ForceMode::Force)
            rb.applyCentralForce(f);
        else
            rb.applyCentralImpulse(f);
        return;
    }
    btVector3 r = ToBt(*pointWorld) - rb.getCenterOfMassPosition();
    if (mode == ForceMode::Force)
        rb.applyForce(f, r);
    else
        rb.applyImpulse(f, r);
}

Vec3 BulletWorld::PointVelocity(const RigidBody& body, const Vec3& pointWorld) const {
    const btRigidBody& rb = *Slot(body)->rb;
    return FromBt(rb.getVelocityInLocalPoint(ToBt(pointWorld) - rb.getCenterOfMassPosition()));
}

void BulletWorld::SetSleeping(RigidBody& body, bool sleeping) {
    btRigidBody& rb = *Slot(body)->rb;
    if (body.isKinematic) return;
    if (sleeping) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.forceActivationState(ISLAND_SLEEPING);
    } else {
        rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
}

bool BulletWorld::IsSleeping(const RigidBody& body) const {
    return Slot(body)->rb->getActivationState() == ISLAND_SLEEPING;
}

void BulletWorld::Teleport(RigidBody& body, const Vec3& position, const Quat& rotation) {
    mImpl->Sync();
    BackendBody& b = Rec(body, Slot(body));
    btTransform t = mImpl->ObjectToBody(b, position, rotation.Normalized());
    b.rb->setWorldTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    mImpl->WritePose(b, position, rotation.Normalized());
    b.prevPosition = b.currPosition = b.writtenPosition;
    b.prevRotation = b.currRotation = b.writtenRotation;
    mImpl->world.updateSingleAabb(b.rb.get());
    mImpl->PlaceTriggers(b);
    b.rb->activate();
}

void BulletWorld::Pose(const RigidBody& body, Vec3& position, Quat& rotation) const {
    const BackendBody& b = *Slot(body);
    // Until the next step a moved object is where the body will be.
    const Transform& t = b.body->Pose();
    if (body.isKinematic || t.Position() != b.writtenPosition || t.Rotation() != b.writtenRotation) {
        position = t.Position();
        rotation = t.Rotation();
        return;
    }
    position = b.currPosition;
    rotation = b.currRotation;
}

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
    BackendCollider* c = mImpl->Resolve(cb.m_collisionObject, cb.childIndex);
    if (hit) {
        hit->pointWorld = FromBt(cb.m_hitPointWorld);
        hit->normalWorld = FromBt(cb.m_hitNormalWorld.normalized());
        hit->distance = cb.m_closestHitFraction * maxDistance;
        hit->object = c ? Handle<SceneObject>(&c->collider->Object()) : Handle<SceneObject>();
    }
    return true;
}

void BulletWorld::GravityChanged() {
    mImpl->world.setGravity(ToBt(Physics::Gravity()));
    // Bodies pick the new gravity up at the next step.
}

}  // namespace bullet
}  // namespace stuntway
