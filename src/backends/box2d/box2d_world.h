// The 2D contact world on Box2D: the colliders of platform/physics2d.h as sensor shapes that
// follow their objects' plane poses. Every fixed step the poses are pushed, Box2D finds the
// overlapping pairs, and pairs not in touch at the step before become contact entries, delivered
// by DeliverEvents. One world per engine run; the app installs it and removes it after the
// engine's objects are gone.
#pragma once

#include <memory>

#include "core/engine.h"
#include "platform/physics2d.h"

namespace stuntway::box2d {

class Box2DWorld final : public EngineSystem, public Physics2DBackend {
public:
    Box2DWorld();
    ~Box2DWorld() override;
    Box2DWorld(const Box2DWorld&) = delete;
    Box2DWorld& operator=(const Box2DWorld&) = delete;

    void Install(Engine& engine);
    void Uninstall();
    int ColliderCount() const;

    // ---- EngineSystem
    void StepPhysics(float dt) override;
    void DeliverEvents() override;

    // ---- Physics2DBackend
    void AddCollider(Collider2D& collider) override;
    void RemoveCollider(Collider2D& collider) override;
    void RefreshCollider(Collider2D& collider) override;
    bool IsTouchingAny(const Collider2D& collider) const override;

    struct Impl;

private:
    std::unique_ptr<Impl> mImpl;
    Engine* mEngine = nullptr;
};

}  // namespace stuntway::box2d
