// 3D physics: rigid bodies, colliders, triggers, contacts and ray casts.
// Frame +y up, +z forward (left-handed); metres, kilograms, seconds. Bodies step with the fixed
// step; trigger and contact notices are buffered during a step and delivered after it to the
// components of both objects (and of the rigid body's object when the collider sits on a child),
// once per entry. A deactivated object leaves the world and comes back when activated.
//
// The backend (src/backends/bullet) is installed by the app; without one (pure logic tests)
// bodies keep their fields and ray casts hit nothing.
//
// Colliders may sit on the body's object or on its children: they join the nearest enabled
// RigidBody above them; colliders without one are static. Objects of interpolated bodies show a
// pose blended between the last two steps during frames; inside OnPhysicsStep every body's
// object holds its simulated pose. Moving a body's object through its Transform moves the body
// (as Teleport does); kinematic bodies follow their object every step, and pass through static
// colliders that are not triggers without a contact (neither would move). A collider that
// leaves the world (disabled, deactivated, destroyed) sends no exit notice.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/describe.h"
#include "core/math.h"

namespace stuntway {

enum class ForceMode {
    Force,           // N, scaled by the step and divided by the mass
    Acceleration,    // m/s^2, scaled by the step, mass ignored
    Impulse,         // N s, divided by the mass
    VelocityChange,  // m/s, mass ignored
};

class PhysicsBackend;
struct BackendBody;
struct BackendCollider;

class RigidBody : public Component {
    SW_COMPONENT(RigidBody)
public:
    static void Describe(Describer<RigidBody>& d);

    float mass = 1;                  ///< kg
    float drag = 0;                  ///< linear damping, 1/s
    float angularDrag = 0.05f;       ///< angular damping, 1/s
    bool useGravity = true;
    bool isKinematic = false;
    bool interpolate = true;         ///< render pose blends between steps

    Vec3 Velocity() const;                         ///< world, m/s
    void SetVelocity(const Vec3& world);
    Vec3 AngularVelocity() const;                  ///< world, rad/s
    void SetAngularVelocity(const Vec3& world);
    Vec3 CenterOfMassLocal() const;                ///< local frame, m
    void SetCenterOfMassLocal(const Vec3& local);
    Vec3 InertiaTensor() const;                    ///< principal moments, kg m^2
    void SetInertiaTensor(const Vec3& moments);
    // Forces act during the next step (or at once for impulses and velocity changes).
    void AddForce(const Vec3& world, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& local, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& world, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& forceWorld, const Vec3& pointWorld,
                            ForceMode mode = ForceMode::Force);
    Vec3 PointVelocity(const Vec3& pointWorld) const;   ///< world, m/s
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    // Puts the body and its object at a new pose at once (no sweep, velocities kept).
    void Teleport(const Vec3& positionWorld, const Quat& rotationWorld);
    // The simulated pose of the body's object (not the interpolated one); the object's own pose
    // while the body is not in a world.
    Vec3 Position() const;
    Quat Rotation() const;
    // In a backend's world right now (enabled, active and a backend installed).
    bool InWorld() const { return mBackend != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsBackend;
    BackendBody* mBackend = nullptr;   // owned by the backend, which clears it on removal
    // State kept while the body is not in a world; handed to the backend when it joins.
    Vec3 mVelocity, mAngularVelocity, mCenterOfMassLocal, mInertia{1, 1, 1};
    Vec3 mPendingForce, mPendingTorque;
    bool mCenterOfMassSet = false;     // otherwise computed from the colliders
    bool mInertiaSet = false;          // otherwise computed from the colliders
};

// The enabled rigid body on `object` or nearest above it, or nullptr.
RigidBody* RigidBodyAbove(SceneObject& object);

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center;                     ///< local frame, m

    // The enabled rigid body this collider moves with (nearest above it), or nullptr.
    RigidBody* AttachedRigidBody() const;
    // Call after changing shape fields of an enabled collider: rebuilds it in the world.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    friend class PhysicsBackend;
    BackendCollider* mBackend = nullptr;   // owned by the backend, which clears it on removal
};

class BoxCollider : public Collider {
    SW_COMPONENT(BoxCollider)
public:
    static void Describe(Describer<BoxCollider>& d);
    Vec3 size{1, 1, 1};              ///< full extents, local frame, m
};

class SphereCollider : public Collider {
    SW_COMPONENT(SphereCollider)
public:
    static void Describe(Describer<SphereCollider>& d);
    float radius = 0.5f;             ///< m
};

class CapsuleCollider : public Collider {
    SW_COMPONENT(CapsuleCollider)
public:
    static void Describe(Describer<CapsuleCollider>& d);
    float radius = 0.5f;             ///< m
    float height = 2;                ///< m, end to end
    int direction = 1;               ///< axis: 0 x, 1 y, 2 z
};

struct TriangleMesh {
    std::vector<Vec3> vertices;      ///< local frame, m
    std::vector<std::uint32_t> indices;   ///< three per triangle
};

class MeshCollider : public Collider {
    SW_COMPONENT(MeshCollider)
public:
    static void Describe(Describer<MeshCollider>& d);
    // Static geometry as given; on a dynamic body the mesh acts as its convex hull.
    std::shared_ptr<const TriangleMesh> mesh;
};

struct RaycastHit {
    Vec3 pointWorld;
    Vec3 normalWorld;
    float distance = 0;              ///< m from the origin
    Handle<SceneObject> object;      ///< the collider's object
    Handle<RigidBody> body;          ///< the body the collider moves with; empty when static
};

class Physics {
public:
    // Nearest hit along `directionWorld` within `maxDistance`; triggers are skipped unless asked.
    // Colliders that contain the origin are not hit. `ignoreBody` skips one body's colliders
    // (a wheel probing the ground under its own car).
    static bool Raycast(const Vec3& originWorld, const Vec3& directionWorld, float maxDistance,
                        RaycastHit* hit = nullptr, bool hitTriggers = false,
                        const RigidBody* ignoreBody = nullptr);
    static Vec3 Gravity();                         ///< m/s^2, default (0, -9.81, 0)
    static void SetGravity(const Vec3& gravity);

    // The app installs the backend (not owned); nullptr for none.
    static void Use(PhysicsBackend* backend);
    static PhysicsBackend* Backend();
};

// ---- what a backend implements ------------------------------------------------------------------
// Components call these from their hooks and operations; game code never does. A backend also
// takes part in the frame as an EngineSystem (StepPhysics, DeliverEvents).
class PhysicsBackend {
public:
    virtual ~PhysicsBackend() = default;

    // Membership: enabled, active components join; disabled or destroyed ones leave.
    virtual void AddBody(RigidBody& body) = 0;
    virtual void RemoveBody(RigidBody& body) = 0;
    virtual void AddCollider(Collider& collider) = 0;
    virtual void RemoveCollider(Collider& collider) = 0;

    // Body state, only for bodies in the world.
    virtual Vec3 Velocity(const RigidBody& body, bool angular) const = 0;
    virtual void SetVelocity(RigidBody& body, const Vec3& world, bool angular) = 0;
    virtual Vec3 CenterOfMassLocal(const RigidBody& body) const = 0;
    virtual void SetCenterOfMassLocal(RigidBody& body, const Vec3& local) = 0;
    virtual Vec3 InertiaTensor(const RigidBody& body) const = 0;
    virtual void SetInertiaTensor(RigidBody& body, const Vec3& moments) = 0;
    // A force through the centre of mass (pointWorld null) or at a world point; a torque when
    // `torque` is set.
    virtual void AddForce(RigidBody& body, const Vec3& world, ForceMode mode, bool torque,
                          const Vec3* pointWorld) = 0;
    virtual Vec3 PointVelocity(const RigidBody& body, const Vec3& pointWorld) const = 0;
    virtual void SetSleeping(RigidBody& body, bool sleeping) = 0;
    virtual bool IsSleeping(const RigidBody& body) const = 0;
    virtual void Teleport(RigidBody& body, const Vec3& position, const Quat& rotation) = 0;
    virtual void Pose(const RigidBody& body, Vec3& position, Quat& rotation) const = 0;

    virtual bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                         RaycastHit* hit, bool hitTriggers, const RigidBody* ignoreBody) = 0;
    virtual void GravityChanged() = 0;

protected:
    // The backend's record slots in the components.
    static BackendBody*& Slot(RigidBody& body) { return body.mBackend; }
    static BackendBody* Slot(const RigidBody& body) { return body.mBackend; }
    static BackendCollider*& Slot(Collider& collider) { return collider.mBackend; }
    static BackendCollider* Slot(const Collider& collider) { return collider.mBackend; }

    // What a body keeps while out of the world: taken when it joins, given back when it leaves.
    struct OfflineState {
        Vec3 velocity, angularVelocity, centerOfMassLocal, inertia;
        Vec3 pendingForce, pendingTorque;
        bool centerOfMassSet = false, inertiaSet = false;
    };
    static OfflineState TakeOffline(RigidBody& body);
    static void KeepOffline(RigidBody& body, const OfflineState& state);
};

}  // namespace stuntway
