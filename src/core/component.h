// Component: a behaviour attached to one scene object. The frame loop calls its hooks while it is
// enabled and its object is active in the hierarchy; every call is guarded (see guard.h).
//
// Lifecycle, in this order:
//   OnCreate      once, when the object is first active in the hierarchy (even if disabled)
//   OnEnable      each time the component becomes enabled on an active object
//   OnStart       once, before the first OnFrame or OnPhysicsStep after the first OnEnable
// Per frame (see engine.h for the whole frame):
//   OnPhysicsStep, then OnTriggerEnter / OnTriggerExit / OnContact / OnContact2D after each step
//   OnFrame, then due sequences and named calls, OnLateFrame, render, OnOverlay
// App notices: OnAppPause, OnAppFocus, OnAppQuit
//   OnDisable     each time it stops being enabled and active
//   OnDestroy     once, when its object is destroyed (a scene load destroys every object that
//                 does not survive loads)
//
// Each concrete class opens with SW_COMPONENT(Name) and defines
//   static void Describe(Describer<Name>& d);
// which names its fields, class-wide fields, handlers and sequences once (describe.h).
#pragma once

#include <string>
#include <string_view>

#include "core/handle.h"
#include "core/math.h"
#include "core/sequence.h"

namespace stuntway {

class SceneObject;
class Transform;
class FieldSet;

// What a trigger or contact notice says about the other collider. Transient: never store it.
struct ColliderHit {
    Handle<SceneObject> object;   // the other collider's object
    Handle<SceneObject> root;     // the object of its rigid body, or its root
    std::string tag;              // the other collider's tag
    Vec3 pointWorld;              // contacts only
    Vec3 normalWorld;             // contacts only
    float relativeSpeed = 0;      // m/s, contacts only
};

class Component : public Trackable {
public:
    Component() = default;
    ~Component() override = default;

    virtual const char* TypeName() const = 0;
    virtual const FieldSet& Fields() const = 0;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnPhysicsStep() {}
    virtual void OnTriggerEnter(const ColliderHit&) {}
    virtual void OnTriggerExit(const ColliderHit&) {}
    virtual void OnContact(const ColliderHit&) {}
    virtual void OnContact2D(const ColliderHit&) {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnOverlay() {}
    virtual void OnAppPause(bool paused) { (void)paused; }
    virtual void OnAppFocus(bool focused) { (void)focused; }
    virtual void OnAppQuit() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Attached to an object that has not been destroyed.
    bool IsLive() const override;
    // The component's own flag; hooks run only while it is set and the object is active.
    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Only for live components; a detached component has no object.
    SceneObject& Object() const;
    Transform& Pose() const;
    bool Attached() const { return mObject != nullptr; }

    // Starts a sequence owned by this component; its first step runs now.
    void StartSequence(Sequence sequence, std::string_view name = "sequence");
    // Starts the sequence or handler described under `name` (see describe.h).
    void StartSequence(std::string_view name);
    // Stops every sequence of this component started under `name`.
    void StopSequence(std::string_view name);
    void StopAllSequences();
    // Calls the handler `name` after `seconds` of game time (even if the object is inactive
    // by then; dropped if the component is destroyed).
    void CallLater(std::string_view name, double seconds);
    void CancelCalls(std::string_view name);

private:
    friend class Engine;
    friend class SceneObject;
    SceneObject* mObject = nullptr;
    bool mEnabled = true;
    bool mCreated = false;        // OnCreate ran
    bool mEnableSent = false;     // OnEnable ran without a matching OnDisable
    bool mStarted = false;        // OnStart ran
    bool mDestroyed = false;
};

#define SW_COMPONENT(Class)                                                        \
public:                                                                            \
    static constexpr const char* kTypeName = #Class;                               \
    const char* TypeName() const override { return kTypeName; }                    \
    const ::stuntway::FieldSet& Fields() const override {                          \
        return ::stuntway::FieldSetOf<Class>();                                    \
    }                                                                              \
                                                                                   \
private:

}  // namespace stuntway
