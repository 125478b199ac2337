// Colliders and membership: the record of each collider (static, a child of a body's compound,
// or a trigger that follows its body), and bodies and colliders joining and leaving the world.
#include <algorithm>

#include "backends/bullet/bullet_world.h"
#include "backends/bullet/bullet_world_impl.h"
#include "core/scene_object.h"

namespace stuntway::bullet {

// Ids come from the one counter that AddBody uses too, so a body and a collider do not share one.
// The record lives on the heap, so the reference stays good while the vector grows.
BackendCollider& BulletWorld::Impl::NewRecord(Collider& c) {
    auto rec = std::make_unique<BackendCollider>();
    rec->component = Handle<Collider>(&c);
    rec->collider = &c;
    rec->id = nextId++;
    BackendCollider& ref = *rec;
    colliders.push_back(std::move(rec));
    return ref;
}

// Ties a collider to a body: a trigger gets a collision object of its own, a solid becomes a child
// of the compound. Either way the dirty flag makes Sync build the body, which works out
// localInBody and puts the triggers in place.
void BulletWorld::Impl::AttachToBody(BackendCollider& c, BackendBody& b) {
    c.body = &b;
    if (c.collider->isTrigger) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.Shape());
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

// Puts a collider without a body into the world where it stands now, and notes that pose in
// placedPosition and placedRotation.
void BulletWorld::Impl::MakeStatic(BackendCollider& c) {
    c.body = nullptr;
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.Shape());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.collider->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.shape.Edges()) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;   // inner edges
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
    c.placedChain.Clear();
    if (c.collider->isTrigger)
        world.addCollisionObject(c.object.get(), kStaticTrigger, kMaskStaticTrigger);
    else
        world.addCollisionObject(c.object.get(), kStaticSolid, kMaskStaticSolid);
}

// Takes a collider out of the world and off its body. The compound points at a child's shape
// rather than holding a copy, so after losing a solid it is rebuilt at once, before RemoveCollider
// erases the record; a trigger leaves only the dirty flag for the next Sync.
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

// Finds the collider behind a Bullet object. Build adds children in the order of solids, so the
// child index picks the solid directly; an index out of range, such as -1, gives the first.
BackendCollider* BulletWorld::Impl::Resolve(const btCollisionObject* o, int childIndex) const {
    if (o->getUserIndex() == kOwnerCollider)
        return static_cast<BackendCollider*>(o->getUserPointer());
    if (o->getUserIndex() != kOwnerBody) return nullptr;
    auto* b = static_cast<BackendBody*>(o->getUserPointer());
    if (b->solids.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) childIndex = 0;
    return b->solids[childIndex];
}

// Brings Bullet up to date with the changes since the last call: first the waiting colliders get
// shapes and join a body or stand alone, then bodies are rebuilt. In that order, five colliders
// added to one body cost one rebuild.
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
            if (!MakeShape(*c->collider, moving, meshShapes, c->shape)) continue;
            if (b)
                AttachToBody(*c, *b);
            else
                MakeStatic(*c);
        }
    }
    for (auto& bp : bodies) {
        BackendBody& b = *bp;
        RigidBody& body = *b.body;
        // A kinematic switch needs the full Build, since the mask changes with it; a new mass
        // alone needs only ApplyMassProps. Build notes the mass as well, so the second test fails
        // after it.
        if (b.dirty || body.isKinematic != b.builtKinematic) Build(b);
        if (body.mass != b.builtMass && !body.isKinematic) ApplyMassProps(b);
    }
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
    // Adopted colliders are taken out and queued again. The slot has to be filled once more before
    // Sync runs, which looks there to tell a body's collider from a static one.
    Slot(body) = nullptr;
    for (Collider* c : adopt) RemoveCollider(*c);
    Slot(body) = &b;
    for (Collider* c : adopt) AddCollider(*c);
    // Makes the Bullet body, for now on the placeholder, as its solids are still queued; Sync then
    // attaches them and builds again. The velocities come last because a new body starts at rest.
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
    // No rebuild, as the body itself goes next. Detach erases from the body's own lists, so the
    // loop runs over a copy.
    for (auto* c : orphans) mImpl->Detach(*c, false);
    Slot(body) = nullptr;
    std::erase_if(mImpl->bodies,
                  [b](const std::unique_ptr<BackendBody>& p) { return p.get() == b; });
    // An orphan that is still enabled gets a new record and id; comp is read first because the old
    // record is gone by the time AddCollider runs.
    for (auto* c : orphans) {
        Collider* comp = c->collider;
        mImpl->Forget(c->id);
        Slot(*comp) = nullptr;
        std::erase_if(mImpl->colliders,
                      [c](const std::unique_ptr<BackendCollider>& p) { return p.get() == c; });
        if (comp->IsActiveAndEnabled()) AddCollider(*comp);
    }
}

// Only queues the collider: its shape and its place in the world come with the next Sync. Adding
// one twice does nothing.
void BulletWorld::AddCollider(Collider& collider) {
    if (Slot(collider)) return;
    BackendCollider& c = mImpl->NewRecord(collider);
    Slot(collider) = &c;
    mImpl->pendingColliders.push_back(&c);
}

void BulletWorld::RemoveCollider(Collider& collider) {
    BackendCollider* c = Slot(collider);
    if (!c) return;
    // A record still queued must leave the list, or Sync would use it after it is freed.
    std::erase(mImpl->pendingColliders, c);
    mImpl->Detach(*c);
    mImpl->Forget(c->id);
    Slot(collider) = nullptr;
    std::erase_if(mImpl->colliders,
                  [c](const std::unique_ptr<BackendCollider>& p) { return p.get() == c; });
}

}  // namespace stuntway::bullet
