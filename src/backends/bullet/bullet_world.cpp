// The world and its step: making and tearing down the Bullet world, the frame's calls, pushing
// object poses to bodies before a step and reading the simulated poses back after it.
#include "backends/bullet/bullet_world.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "backends/bullet/bullet_edges.h"
#include "backends/bullet/bullet_world_impl.h"
#include "core/time.h"

namespace stuntway {
namespace {

constexpr std::size_t kStampFloats = 10;

void StampOf(const Transform& t, float out[kStampFloats]) {
    const Vec3 p = t.LocalPosition(), s = t.LocalScale();
    const Quat q = t.LocalRotation();
    const float v[kStampFloats] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z};
    std::memcpy(out, v, sizeof v);
}

}  // namespace

bool ChainStamp::Matches(const Transform& t) const {
    if (mValues.empty()) return false;
    std::size_t at = 0;
    for (const Transform* level = &t; level; level = level->Parent()) {
        if (at + kStampFloats > mValues.size()) return false;
        float now[kStampFloats];
        StampOf(*level, now);
        // Bits, not values: -0 and +0 may lead to poses that differ in their bits.
        if (std::memcmp(now, mValues.data() + at, sizeof now) != 0) return false;
        at += kStampFloats;
    }
    return at == mValues.size();
}

void ChainStamp::Take(const Transform& t) {
    mValues.clear();
    for (const Transform* level = &t; level; level = level->Parent()) {
        mValues.resize(mValues.size() + kStampFloats);
        StampOf(*level, mValues.data() + mValues.size() - kStampFloats);
    }
}

}  // namespace stuntway

namespace stuntway::bullet {

BulletWorld::Impl::Impl() {
    world.setGravity(ToBt(Physics::Gravity()));
    gContactAddedCallback = AdjustMeshEdgeContact;
    // Track pieces are many and still: their boxes are refreshed only when they move.
    world.setForceUpdateAllAabbs(false);
}

BulletWorld::Impl::~Impl() {
    // Bodies and objects leave the world before it goes.
    for (auto& c : colliders)
        if (c->object) world.removeCollisionObject(c->object.get());
    for (auto& b : bodies)
        if (b->inWorld) world.removeRigidBody(b->rb.get());
}

// ---- the step -------------------------------------------------------------------------------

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
        } else if (b.pose.Moved(p, q)) {
            btTransform moved = ObjectToBody(b, p, q);
            b.rb->setWorldTransform(moved);
            b.rb->setInterpolationWorldTransform(moved);
            b.pose.Reset(p, q);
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
        // Track pieces never move: the chain's local poses tell so without the world pose.
        if (c.placedChain.Matches(t)) continue;
        Vec3 p = t.Position();
        Quat q = t.Rotation();
        if (p != c.placedPosition || q != c.placedRotation) {
            c.placedPosition = p;
            c.placedRotation = q;
            c.object->setWorldTransform(ColliderFrame(*c.collider));
            world.updateSingleAabb(c.object.get());
            c.object->activate();
        }
        // A pose that never equals itself (NaN) is pushed again every step, as before.
        if (p == c.placedPosition && q == c.placedRotation)
            c.placedChain.Take(t);
        else
            c.placedChain.Clear();
    }
}


void BulletWorld::Impl::ReadPoses() {
    for (auto& bp : bodies) {
        BackendBody& b = *bp;
        if (!b.inWorld) continue;
        if (b.body->isKinematic) {
            const Transform& t = b.body->Pose();
            b.pose.Followed(t.Position(), t.Rotation());
            continue;
        }
        Vec3 p;
        Quat q;
        BodyToObject(b, b.rb->getWorldTransform(), p, q);
        b.pose.Stepped(b.body->Pose(), p, q);
        PlaceTriggers(b);
    }
}

void BulletWorld::Impl::Interpolate(float fraction) {
    for (auto& bp : bodies) {
        BackendBody& b = *bp;
        if (!b.inWorld || b.body->isKinematic || !b.body->interpolate) continue;
        b.pose.Blend(b.body->Pose(), fraction);
    }
}

void BulletWorld::Impl::RestoreSimulatedPoses() {
    for (auto& bp : bodies) {
        BackendBody& b = *bp;
        if (!b.inWorld || b.body->isKinematic || !b.body->interpolate) continue;
        b.pose.Restore(b.body->Pose());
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

int BulletWorld::PreparedEdgeTriangles() const {
    // Colliders may share a mesh shape: each map counts once.
    std::vector<const EdgeMap*> seen;
    int n = 0;
    for (auto& c : mImpl->colliders)
        if (const EdgeMap* map = c->shape.Edges();
            map && std::find(seen.begin(), seen.end(), map) == seen.end()) {
            seen.push_back(map);
            n += map->PreparedCount();
        }
    return n;
}

int BulletWorld::MeshShapesBuilt() const { return mImpl->meshShapes.Builds(); }

// Shown poses follow the engine's fixed-step backlog: steps read and write the simulated poses,
// and whenever no step is due the objects show the blend for the time left over.
void BulletWorld::BeginFrame() {
    mImpl->interpolatedThisFrame = false;
    if (Time::FixedStepDue()) {
        // Steps follow: OnPhysicsStep reads the simulated poses.
        mImpl->RestoreSimulatedPoses();
    } else {
        mImpl->Interpolate(Time::FixedStepFraction());
        mImpl->interpolatedThisFrame = true;
    }
}

void BulletWorld::StepPhysics(float dt) {
    mImpl->PushPoses(dt);
    mImpl->world.stepSimulation(dt, 0, dt);
    mImpl->ReadPoses();
    mImpl->CollectPairs();
}

void BulletWorld::Render() {
    if (!mImpl->interpolatedThisFrame) mImpl->Interpolate(Time::FixedStepFraction());
}

void BulletWorld::GravityChanged() {
    mImpl->world.setGravity(ToBt(Physics::Gravity()));
    // Bodies pick the new gravity up at the next step.
}

}  // namespace stuntway::bullet
