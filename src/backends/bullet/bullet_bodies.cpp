// Bodies: building a body's compound from its solid colliders, its mass, centre of mass and
// inertia, and the body state that components read and write between steps.
#include <algorithm>

#include "backends/bullet/bullet_world.h"
#include "backends/bullet/bullet_world_impl.h"

namespace stuntway::bullet {

// Averages the origins of the solids' frames, weighted by shape volume; triggers do not count. A
// volume of 1 at x = 0 and one of 3 at x = 4 give 12 / 4 = 3. Build must have set localInBody
// first. With no volume at all the centre is the object's origin.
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

// Gives Bullet the mass and inertia that fit the component's present state, and notes the mass and
// the kinematic flag in builtMass and builtKinematic, which Sync compares to see whether they have
// changed since.
void BulletWorld::Impl::ApplyMassProps(BackendBody& b) {
    RigidBody& body = *b.body;
    if (body.isKinematic) {
        b.rb->setMassProps(0, btVector3(0, 0, 0));
        b.rb->setCollisionFlags(b.rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.rb->setActivationState(DISABLE_DEACTIVATION);
    } else {
        // Bullet takes a mass of 0 as immovable, so a dynamic body keeps at least this little.
        float mass = std::max(body.mass, 1e-4f);
        btVector3 inertia;
        // Moments set by hand win; otherwise the compound gives them. Without solids each unit of
        // mass counts 0.1, so a mass of 5 gets 0.5 about each axis.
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
        // Only a body still in the kinematic state is changed here; a sleeping one stays asleep.
        // setActivationState would not leave DISABLE_DEACTIVATION, so the state is forced.
        if (b.rb->getActivationState() == DISABLE_DEACTIVATION)
            b.rb->forceActivationState(ACTIVE_TAG);
    }
    b.rb->updateInertiaTensor();
    b.builtMass = body.mass;
    b.builtKinematic = body.isKinematic;
}

// Rebuilds the body from its present solids, triggers and kinematic flag. It is out of the world
// meanwhile, since Bullet takes the collision group and mask when a body is added. The btRigidBody
// itself is kept across rebuilds, and a dynamic body keeps its velocities.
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
    // Bullet has a body's centre of mass at the origin of its shape, so each child moves by minus
    // the centre: with the centre at x = 0.5, a child at x = 2 goes to 1.5.
    btTransform shift(btQuaternion::getIdentity(), ToBt(-b.com));
    for (auto* c : b.solids) compound->addChildShape(shift * c->localInBody, c->shape.Shape());
    if (b.solids.empty()) {
        // A body needs some shape even with no solids; a mask of 0 goes with it below, and Resolve
        // names no collider for it.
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
    // Placed after the centre of mass is settled, because the body's frame sits at that centre and
    // not at the object's origin.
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
    // A kinematic body and a static solid push nothing: their pair never reaches the narrow
    // phase (a hazard sliding along a road mesh would test its triangles every step).
    int mask = b.solids.empty() ? 0 : body.isKinematic ? kMaskKinematicSolid : kMaskBodySolid;
    world.addRigidBody(b.rb.get(), kBodySolid, mask);
    b.inWorld = true;
    b.builtGravityVector = Physics::Gravity();
    b.builtGravity = body.useGravity;
    // addRigidBody gives a dynamic body the world's own gravity, so this has to come after it.
    b.rb->setGravity(body.useGravity ? ToBt(Physics::Gravity()) : btVector3(0, 0, 0));
    b.pose.Reset(pose.Position(), pose.Rotation());
    PlaceTriggers(b);
    b.dirty = false;
}

// Moves the centre without making the compound again. The object's pose is read back through the
// old centre before com changes. Children stand in the order of solids, so index i means the same
// part in both, provided Sync has run first.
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
    // A zero velocity does not wake a sleeping body.
    if (world != Vec3{}) b.rb->activate();
}

Vec3 BulletWorld::CenterOfMassLocal(const RigidBody& body) const {
    mImpl->Sync();
    return Slot(body)->com;
}

// From now on Build keeps this centre instead of averaging the solids, even when the value equals
// the present one. Sync comes first so that the comparison and the child transforms use the
// current solids.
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
    // Kept for a kinematic body too, which gets the moments from ApplyMassProps once it turns
    // dynamic.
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
            case ForceMode::VelocityChange:
                rb.setAngularVelocity(rb.getAngularVelocity() + f);
                break;
        }
        return;
    }
    // Mass-free modes at a point act as the matching force on this body's mass.
    if (mode == ForceMode::Acceleration) f *= mass, mode = ForceMode::Force;
    // On a mass of 1200 a velocity change of 2 becomes an impulse of 2400, which, applied off the
    // centre, can also turn the body.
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

// Adds the turning part to the linear velocity: at a spin of 2 rad/s, a point 3 units from the
// axis through the centre gains a speed of 6.
Vec3 BulletWorld::PointVelocity(const RigidBody& body, const Vec3& pointWorld) const {
    const btRigidBody& rb = *Slot(body)->rb;
    return FromBt(rb.getVelocityInLocalPoint(ToBt(pointWorld) - rb.getCenterOfMassPosition()));
}

void BulletWorld::SetSleeping(RigidBody& body, bool sleeping) {
    btRigidBody& rb = *Slot(body)->rb;
    if (body.isKinematic) return;
    // Velocities are cleared so that the body does not move off with its old motion when it wakes.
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

// Moves the body and its triggers at once, without waiting for a step, and keeps its velocities.
// The body's box in the broadphase is refreshed so that queries before the next step find it in
// its new place.
void BulletWorld::Teleport(RigidBody& body, const Vec3& position, const Quat& rotation) {
    mImpl->Sync();
    BackendBody& b = Rec(body, Slot(body));
    btTransform t = mImpl->ObjectToBody(b, position, rotation.Normalized());
    b.rb->setWorldTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    b.pose.Place(b.body->Pose(), position, rotation.Normalized());
    mImpl->world.updateSingleAabb(b.rb.get());
    mImpl->PlaceTriggers(b);
    b.rb->activate();
}

void BulletWorld::Pose(const RigidBody& body, Vec3& position, Quat& rotation) const {
    const BackendBody& b = *Slot(body);
    // Until the next step a moved object is where the body will be.
    const Transform& t = b.body->Pose();
    if (body.isKinematic || b.pose.Moved(t)) {
        position = t.Position();
        rotation = t.Rotation();
        return;
    }
    position = b.pose.Position();
    rotation = b.pose.Rotation();
}

}  // namespace stuntway::bullet

