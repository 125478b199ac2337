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

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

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

// The hooks the frame loop calls in passes over every live component. A pass visits only the
// components whose class overrides its hook (see HookMaskOf).
enum class Hook : unsigned { PhysicsStep, Frame, LateFrame, Overlay, AppPause, AppFocus, AppQuit };
inline constexpr int kHookCount = 7;
constexpr unsigned HookBit(Hook hook) { return 1u << static_cast<unsigned>(hook); }
inline constexpr unsigned kAllHooks = (1u << kHookCount) - 1;

class Component : public Trackable {
public:
    Component() = default;
    ~Component() override;

    virtual const char* TypeName() const = 0;
    virtual const FieldSet& Fields() const = 0;
    // The pass hooks this class overrides (HookBit); SW_COMPONENT fills it in at compile time.
    virtual unsigned HookMask() const { return kAllHooks; }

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
    unsigned mHooks = 0;          // HookMask(), read once when created
    unsigned mListed = 0;         // the engine's hook lists that hold it
    std::uint64_t mOrder = 0;     // creation order, which the passes follow
};

// The pass hooks class T overrides: a member that is still Component's own is not an override.
template <class T>
constexpr unsigned HookMaskOf() {
    unsigned mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>)
        mask |= HookBit(Hook::PhysicsStep);
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>)
        mask |= HookBit(Hook::Frame);
    if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>)
        mask |= HookBit(Hook::LateFrame);
    if constexpr (!std::is_same_v<decltype(&T::OnOverlay), void (Component::*)()>)
        mask |= HookBit(Hook::Overlay);
    if constexpr (!std::is_same_v<decltype(&T::OnAppPause), void (Component::*)(bool)>)
        mask |= HookBit(Hook::AppPause);
    if constexpr (!std::is_same_v<decltype(&T::OnAppFocus), void (Component::*)(bool)>)
        mask |= HookBit(Hook::AppFocus);
    if constexpr (!std::is_same_v<decltype(&T::OnAppQuit), void (Component::*)()>)
        mask |= HookBit(Hook::AppQuit);
    return mask;
}

#define SW_COMPONENT(Class)                                                        \
public:                                                                            \
    static constexpr const char* kTypeName = #Class;                               \
    const char* TypeName() const override { return kTypeName; }                    \
    const ::stuntway::FieldSet& Fields() const override {                          \
        return ::stuntway::FieldSetOf<Class>();                                    \
    }                                                                              \
    unsigned HookMask() const override { return ::stuntway::HookMaskOf<Class>(); } \
                                                                                   \
private:

}  // namespace stuntway
