// 2D physics: colliders with tags in the plane of UI-space objects, and their contact entries.
// A contact entry is sent (OnContact2D) to the components of both objects, once, when two
// enabled colliders on different objects start to overlap; staying in touch sends nothing more,
// parting and touching again sends a new entry. Switching a collider off ends its contacts
// silently; switched on again over another collider, it touches it anew at the next step.
//
// The plane: canvas units, +x right, +y up, angles counter-clockwise. An object with a UiRect
// sits at its pivot inside its parent's rectangle (a root Canvas spans its reference
// resolution from (0, 0)); any other object at the x, y of its local position. Each object
// turns by its local rotation about z and scales by its local scale, and carries its children
// with it, so colliders on the sectors of a turning disc turn with the disc.
//
// The backend (src/backends/box2d) is installed by the app; without one nothing touches.
#pragma once

#include <vector>

#include "core/describe.h"
#include "core/math.h"

namespace stuntway {

struct BackendCollider2D;
class Physics2DBackend;

// Where an object sits in the plane.
struct PlanePose {
    Vec2 position;                   ///< canvas units
    float angle = 0;                 ///< degrees, counter-clockwise
    Vec2 scale{1, 1};
    Vec2 TransformPoint(Vec2 local) const;
};
PlanePose PlanePoseOf(const SceneObject& object);

class Collider2D : public Component {
public:
    Vec2 offset;                     ///< in the object's plane frame, canvas units

    // Call after changing shape fields of an enabled collider: rebuilds it.
    void Refresh();
    // In touch with any collider right now (as of the last step).
    bool IsTouchingAny() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    friend class Physics2DBackend;
    BackendCollider2D* mBackend = nullptr;   // owned by the backend, which clears it on removal
};

class BoxCollider2D : public Collider2D {
    SW_COMPONENT(BoxCollider2D)
public:
    static void Describe(Describer<BoxCollider2D>& d);
    Vec2 size{100, 100};             ///< canvas units
};

class CircleCollider2D : public Collider2D {
    SW_COMPONENT(CircleCollider2D)
public:
    static void Describe(Describer<CircleCollider2D>& d);
    float radius = 50;               ///< canvas units
};

// A convex polygon of 3 to 8 points (a wheel's sector, say); other outlines are refused with a
// log line and touch nothing.
class PolygonCollider2D : public Collider2D {
    SW_COMPONENT(PolygonCollider2D)
public:
    static void Describe(Describer<PolygonCollider2D>& d);
    std::vector<Vec2> points;        ///< canvas units, object frame
};

class Physics2D {
public:
    // The app installs the backend (not owned); nullptr for none.
    static void Use(Physics2DBackend* backend);
    static Physics2DBackend* Backend();
};

// ---- what a backend implements ------------------------------------------------------------------
class Physics2DBackend {
public:
    virtual ~Physics2DBackend() = default;
    virtual void AddCollider(Collider2D& collider) = 0;
    virtual void RemoveCollider(Collider2D& collider) = 0;
    virtual void RefreshCollider(Collider2D& collider) = 0;
    virtual bool IsTouchingAny(const Collider2D& collider) const = 0;

protected:
    static BackendCollider2D*& Slot(Collider2D& collider) { return collider.mBackend; }
    static BackendCollider2D* Slot(const Collider2D& collider) { return collider.mBackend; }
};

}  // namespace stuntway
