// The 3D physics world on Bullet: rigid bodies, colliders, triggers, contacts and ray casts for
// the components of platform/physics3d.h. One world per engine run; the app installs it with
// Physics::Use and Engine::AddSystem, and removes it after the engine's objects are gone.
//
// Per fixed step: pending body rebuilds, object poses pushed to moved bodies and colliders,
// drag, one Bullet step, simulated poses written back, then the touching pairs compared with
// the last step's. New and ended pairs become notices, delivered by DeliverEvents. When no
// step is due, interpolated bodies' objects show the blend of their last two simulated poses
// by the engine's step fraction (Time::FixedStepFraction).
#pragma once

#include <memory>

#include "core/engine.h"
#include "platform/physics3d.h"

namespace stuntway::bullet {

class BulletWorld final : public EngineSystem, public PhysicsBackend {
public:
    BulletWorld();
    ~BulletWorld() override;
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    // Installs this world as the physics backend and as a system of `engine`.
    void Install(Engine& engine);
    // Leaves the engine (if still installed) and the Physics slot.
    void Uninstall();

    // Counts, for tests and benchmarks.
    int BodyCount() const;
    int StaticColliderCount() const;
    // Mesh triangles whose inner-edge entries contacts have asked for so far.
    int PreparedEdgeTriangles() const;
    // Static mesh trees built so far (meshes with the same triangles share one).
    int MeshShapesBuilt() const;

    // ---- EngineSystem
    void BeginFrame() override;
    void StepPhysics(float dt) override;
    void DeliverEvents() override;
    void Render() override;

    // ---- PhysicsBackend
    void AddBody(RigidBody& body) override;
    void RemoveBody(RigidBody& body) override;
    void AddCollider(Collider& collider) override;
    void RemoveCollider(Collider& collider) override;
    Vec3 Velocity(const RigidBody& body, bool angular) const override;
    void SetVelocity(RigidBody& body, const Vec3& world, bool angular) override;
    Vec3 CenterOfMassLocal(const RigidBody& body) const override;
    void SetCenterOfMassLocal(RigidBody& body, const Vec3& local) override;
    Vec3 InertiaTensor(const RigidBody& body) const override;
    void SetInertiaTensor(RigidBody& body, const Vec3& moments) override;
    void AddForce(RigidBody& body, const Vec3& world, ForceMode mode, bool torque,
                  const Vec3* pointWorld) override;
    Vec3 PointVelocity(const RigidBody& body, const Vec3& pointWorld) const override;
    void SetSleeping(RigidBody& body, bool sleeping) override;
    bool IsSleeping(const RigidBody& body) const override;
    void Teleport(RigidBody& body, const Vec3& position, const Quat& rotation) override;
    void Pose(const RigidBody& body, Vec3& position, Quat& rotation) const override;
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                 bool hitTriggers, const RigidBody* ignoreBody) override;
    void GravityChanged() override;

    struct Impl;

private:
    std::unique_ptr<Impl> mImpl;
    Engine* mEngine = nullptr;
};

}  // namespace stuntway::bullet
