// 3D physics: rigid bodies, colliders, triggers, contacts and ray casts.
// Frame +y up, +z forward (left-handed); metres, kilograms, seconds. Bodies step with the fixed
// step; trigger and contact notices are buffered during a step and delivered after it to the
// components of both objects (and of the rigid body's object when the collider sits on a child),
// once per entry. A deactivated object leaves the world and comes back when activated.
//
// The backend (src/backends/bullet) is installed by the app; without one (pure logic tests)
// bodies keep their fields and ray casts hit nothing.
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

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsBackend;
    void* mBackendBody = nullptr;    // owned by the backend
    // State kept when no backend is installed.
    Vec3 mVelocity, mAngularVelocity, mCenterOfMassLocal, mInertia{1, 1, 1};
    Vec3 mPendingForce, mPendingTorque;
};

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center;                     ///< local frame, m

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    friend class PhysicsBackend;
    void* mBackendShape = nullptr;   // owned by the backend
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
    std::shared_ptr<const TriangleMesh> mesh;   ///< static geometry (no rigid body or kinematic)
};

struct RaycastHit {
    Vec3 pointWorld;
    Vec3 normalWorld;
    float distance = 0;              ///< m from the origin
    Handle<SceneObject> object;      ///< the collider's object
};

class Physics {
public:
    // Nearest hit along `directionWorld` within `maxDistance`; triggers are skipped unless asked.
    static bool Raycast(const Vec3& originWorld, const Vec3& directionWorld, float maxDistance,
                        RaycastHit* hit = nullptr, bool hitTriggers = false);
    static Vec3 Gravity();                         ///< m/s^2, default (0, -9.81, 0)
    static void SetGravity(const Vec3& gravity);

    // The app installs the backend (not owned); nullptr for none.
    static void Use(PhysicsBackend* backend);
    static PhysicsBackend* Backend();
};

}  // namespace stuntway
