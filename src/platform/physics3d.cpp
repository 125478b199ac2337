/*
 * Passes physics calls to the installed backend, and keeps a body's state in its own fields while
 * the body is out of a world. For bodies and colliders mBackend picks the path: when set, the call
 * goes to gBackend without a further check; when null, a body uses its kept fields or its object's
 * transform. OnEnable hands a component over, OnDisable and OnDestroy take it back. The backend
 * has to be installed before components are enabled, because Use adds none by itself.
 */
#include "platform/physics3d.h"

#include "core/scene_object.h"

namespace stuntway {
namespace {
// Not owned. It has to stay installed while a component still has its mBackend set, since those
// paths use this pointer unchecked.
PhysicsBackend* gBackend = nullptr;
// Kept here rather than in the backend, so gravity can be read and set before one is installed.
Vec3 gGravity{0, -9.81f, 0};
}  // namespace

// ---- Physics --------------------------------------------------------------------------------

bool Physics::Raycast(const Vec3& originWorld, const Vec3& directionWorld, float maxDistance,
                      RaycastHit* hit, bool hitTriggers, const RigidBody* ignoreBody) {
    // The limit is on the squared length, so directions shorter than about 1e-6 are refused before
    // Normalized would divide by almost nothing. `hit` is left as it was.
    if (!gBackend || maxDistance <= 0 || directionWorld.LengthSquared() < 1e-12f) return false;
    // With a unit direction maxDistance is in metres whatever length the caller gave: (0, 0, 5)
    // with a maximum of 10 looks 10 m ahead, not 50.
    return gBackend->Raycast(originWorld, directionWorld.Normalized(), maxDistance, hit,
                             hitTriggers, ignoreBody);
}

Vec3 Physics::Gravity() { return gGravity; }

void Physics::SetGravity(const Vec3& gravity) {
    // Stored before the notice: GravityChanged carries no value, so a backend that asks Gravity()
    // inside that call has to find the new one.
    gGravity = gravity;
    if (gBackend) gBackend->GravityChanged();
}

void Physics::Use(PhysicsBackend* backend) { gBackend = backend; }
PhysicsBackend* Physics::Backend() { return gBackend; }

PhysicsBackend::OfflineState PhysicsBackend::TakeOffline(RigidBody& body) {
    // Filled by position, so the order here must match the members of OfflineState; two swapped
    // vectors would still compile.
    OfflineState s{body.mVelocity,     body.mAngularVelocity, body.mCenterOfMassLocal,
                   body.mInertia,      body.mPendingForce,    body.mPendingTorque,
                   body.mCenterOfMassSet, body.mInertiaSet};
    // The waiting forces now exist only in the returned state, so they cannot be handed over a
    // second time.
    body.mPendingForce = body.mPendingTorque = Vec3{};
    return s;
}

void PhysicsBackend::KeepOffline(RigidBody& body, const OfflineState& s) {
    // Overwrites every kept field, so the state passed in must be complete: a member left at its
    // default replaces what the body held.
    body.mVelocity = s.velocity;
    body.mAngularVelocity = s.angularVelocity;
    body.mCenterOfMassLocal = s.centerOfMassLocal;
    body.mInertia = s.inertia;
    body.mPendingForce = s.pendingForce;
    body.mPendingTorque = s.pendingTorque;
    body.mCenterOfMassSet = s.centerOfMassSet;
    body.mInertiaSet = s.inertiaSet;
}

// ---- RigidBody ------------------------------------------------------------------------------

void RigidBody::Describe(Describer<RigidBody>& d) {
    // Velocities are offered as handlers, not fields: SetVelocity does not update mVelocity while
    // the body is in a world, so only the accessors give the current value.
    d.Field("mass", &RigidBody::mass)
        .Field("drag", &RigidBody::drag)
        .Field("angularDrag", &RigidBody::angularDrag)
        .Field("useGravity", &RigidBody::useGravity)
        .Field("isKinematic", &RigidBody::isKinematic)
        .Field("interpolate", &RigidBody::interpolate)
        .Handler("Velocity", &RigidBody::Velocity)
        .Handler("SetVelocity", &RigidBody::SetVelocity)
        .Handler("AngularVelocity", &RigidBody::AngularVelocity)
        .Handler("SetAngularVelocity", &RigidBody::SetAngularVelocity)
        .Handler("Sleep", &RigidBody::Sleep)
        .Handler("WakeUp", &RigidBody::WakeUp)
        .Handler("IsSleeping", &RigidBody::IsSleeping);
}

// The last argument picks the kind of velocity: false for linear, true for angular.
Vec3 RigidBody::Velocity() const { return mBackend ? gBackend->Velocity(*this, false) : mVelocity; }

void RigidBody::SetVelocity(const Vec3& world) {
    if (mBackend)
        gBackend->SetVelocity(*this, world, false);
    else
        mVelocity = world;
}

Vec3 RigidBody::AngularVelocity() const {
    return mBackend ? gBackend->Velocity(*this, true) : mAngularVelocity;
}

void RigidBody::SetAngularVelocity(const Vec3& world) {
    if (mBackend)
        gBackend->SetVelocity(*this, world, true);
    else
        mAngularVelocity = world;
}

Vec3 RigidBody::CenterOfMassLocal() const {
    return mBackend ? gBackend->CenterOfMassLocal(*this) : mCenterOfMassLocal;
}

void RigidBody::SetCenterOfMassLocal(const Vec3& local) {
    // Unlike a velocity, this is stored even while in a world, and the flag marks it as chosen
    // rather than computed from the colliders.
    mCenterOfMassLocal = local;
    mCenterOfMassSet = true;
    if (mBackend) gBackend->SetCenterOfMassLocal(*this, local);
}

Vec3 RigidBody::InertiaTensor() const {
    return mBackend ? gBackend->InertiaTensor(*this) : mInertia;
}

void RigidBody::SetInertiaTensor(const Vec3& moments) {
    mInertia = moments;
    mInertiaSet = true;
    if (mBackend) gBackend->SetInertiaTensor(*this, moments);
}

namespace {
// Out of the world, impulses and velocity changes act on the kept velocity at once; forces
// wait for the first step in a world.
void AddOffline(Vec3& velocity, Vec3& pending, const Vec3& v, ForceMode mode, float mass) {
    // A mass of zero or less counts as 1, which keeps the impulse division finite.
    float m = mass > 0 ? mass : 1;
    switch (mode) {
        case ForceMode::Force: pending += v; break;
        // The pending sum is in newtons, so the acceleration is turned into a force with the mass
        // of this moment: 4 m/s^2 on 2 kg waits as 8 N. A later change of mass does not rescale
        // it.
        case ForceMode::Acceleration: pending += v * m; break;
        // 6 N s on 2 kg adds 3 m/s.
        case ForceMode::Impulse: velocity += v / m; break;
        case ForceMode::VelocityChange: velocity += v; break;
    }
}
}  // namespace

void RigidBody::AddForce(const Vec3& world, ForceMode mode) {
    if (mBackend)
        gBackend->AddForce(*this, world, mode, false, nullptr);
    else
        AddOffline(mVelocity, mPendingForce, world, mode, mass);
}

void RigidBody::AddRelativeForce(const Vec3& local, ForceMode mode) {
    // Only the direction is turned; Rotation() gives the simulated pose in a world and the
    // object's own pose otherwise.
    AddForce(Rotation() * local, mode);
}

void RigidBody::AddTorque(const Vec3& world, ForceMode mode) {
    if (mBackend) {
        gBackend->AddForce(*this, world, mode, true, nullptr);
    } else {
        // Without a world the inertia is the kept one; good enough for a body that is not moving.
        Vec3 scaled{world.x / (mInertia.x > 0 ? mInertia.x : 1),
                    world.y / (mInertia.y > 0 ? mInertia.y : 1),
                    world.z / (mInertia.z > 0 ? mInertia.z : 1)};
        // An impulse is divided by the moment about its axis, so 6 about y with a moment of 2 adds
        // 3 rad/s; a moment of zero or less counts as 1. An acceleration is multiplied by the
        // moments instead, because it waits as a torque.
        switch (mode) {
            case ForceMode::Force: mPendingTorque += world; break;
            case ForceMode::Acceleration: mPendingTorque += Scale(world, mInertia); break;
            case ForceMode::Impulse: mAngularVelocity += scaled; break;
            case ForceMode::VelocityChange: mAngularVelocity += world; break;
        }
    }
}

void RigidBody::AddForceAtPosition(const Vec3& forceWorld, const Vec3& pointWorld,
                                   ForceMode mode) {
    if (mBackend) {
        // This is the address of the caller's argument, so the backend may use it only during the
        // call.
        gBackend->AddForce(*this, forceWorld, mode, false, &pointWorld);
    } else {
        AddOffline(mVelocity, mPendingForce, forceWorld, mode, mass);
    }
}

Vec3 RigidBody::PointVelocity(const Vec3& pointWorld) const {
    if (mBackend) return gBackend->PointVelocity(*this, pointWorld);
    Vec3 com = Pose().TransformPoint(mCenterOfMassLocal);
    // Adds the spin's share, which grows with the distance from the centre of mass: at 2 rad/s, a
    // point 3 m off the axis gains 6 m/s.
    return mVelocity + Cross(mAngularVelocity, pointWorld - com);
}

void RigidBody::Sleep() {
    // Out of a world this does nothing and is not remembered: the body does not join asleep
    // because of it.
    if (mBackend) gBackend->SetSleeping(*this, true);
}

void RigidBody::WakeUp() {
    if (mBackend) gBackend->SetSleeping(*this, false);
}

bool RigidBody::IsSleeping() const { return mBackend ? gBackend->IsSleeping(*this) : false; }

void RigidBody::Teleport(const Vec3& positionWorld, const Quat& rotationWorld) {
    if (mBackend)
        gBackend->Teleport(*this, positionWorld, rotationWorld);
    else
        Pose().SetPositionAndRotation(positionWorld, rotationWorld);
}

Vec3 RigidBody::Position() const {
    if (!mBackend) return Pose().Position();
    Vec3 p;
    Quat q;
    gBackend->Pose(*this, p, q);
    return p;
}

Quat RigidBody::Rotation() const {
    if (!mBackend) return Pose().Rotation();
    Vec3 p;
    Quat q;
    gBackend->Pose(*this, p, q);
    return q;
}

void RigidBody::OnEnable() {
    if (gBackend) gBackend->AddBody(*this);
}

void RigidBody::OnDisable() {
    // Tests the record, not gBackend, as a body enabled without a backend was never added. Since
    // removal clears the record, OnDestroy after OnDisable does nothing.
    if (mBackend) gBackend->RemoveBody(*this);
}

void RigidBody::OnDestroy() {
    if (mBackend) gBackend->RemoveBody(*this);
}

// ---- colliders ------------------------------------------------------------------------------

RigidBody* RigidBodyAbove(SceneObject& object) {
    // Starts at the object itself. A disabled body does not end the search: with one on an arm and
    // an enabled one on the car above it, the car's is returned.
    for (SceneObject* o = &object; o; o = o->Parent())
        for (const auto& c : o->Components())
            if (auto* body = dynamic_cast<RigidBody*>(c.get()); body && body->IsActiveAndEnabled())
                return body;
    return nullptr;
}

RigidBody* Collider::AttachedRigidBody() const {
    // Searched anew at each call, so a new parent or a body switched off shows at once.
    return Attached() ? RigidBodyAbove(Object()) : nullptr;
}

void Collider::Refresh() {
    if (!mBackend) return;
    // Removal comes first so the new record is built from the current fields into an empty slot. A
    // collider that is no longer active is removed and stays out.
    gBackend->RemoveCollider(*this);
    if (IsActiveAndEnabled()) gBackend->AddCollider(*this);
}

void Collider::OnEnable() {
    if (gBackend) gBackend->AddCollider(*this);
}

void Collider::OnDisable() {
    if (mBackend) gBackend->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    if (mBackend) gBackend->RemoveCollider(*this);
}

void BoxCollider::Describe(Describer<BoxCollider>& d) {
    // Changing these fields by name does not alter the shape in the world; Refresh is offered
    // beside them for that.
    d.Field("isTrigger", &BoxCollider::isTrigger)
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size)
        .Handler("Refresh", &BoxCollider::Refresh);
}

void SphereCollider::Describe(Describer<SphereCollider>& d) {
    d.Field("isTrigger", &SphereCollider::isTrigger)
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius)
        .Handler("Refresh", &SphereCollider::Refresh);
}

void CapsuleCollider::Describe(Describer<CapsuleCollider>& d) {
    d.Field("isTrigger", &CapsuleCollider::isTrigger)
        .Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction)
        .Handler("Refresh", &CapsuleCollider::Refresh);
}

void MeshCollider::Describe(Describer<MeshCollider>& d) {
    // The mesh is not among the registered fields; code sets it, then calls Refresh if the
    // collider is already in a world.
    d.Field("isTrigger", &MeshCollider::isTrigger)
        .Field("center", &MeshCollider::center)
        .Handler("Refresh", &MeshCollider::Refresh);
}

}  // namespace stuntway
