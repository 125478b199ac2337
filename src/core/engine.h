// Engine: owns the scene's objects, runs the frame and loads scenes. One engine exists at a time
// (Engine::Current()); the free functions below reach it for game code.
//
// Frame order (RunFrame):
//   1. pending scene load from before the first frame; clock; systems' BeginFrame (input)
//   2. pending OnStart calls
//   3. fixed steps, paced by scaled time (Time's fixed-step backlog, which the frame's clock
//      fills and each step drains); per step: OnPhysicsStep, systems' StepPhysics, then the
//      buffered trigger and contact notices (systems' DeliverEvents)
//   4. OnFrame
//   5. resumed sequences and due named calls
//   6. OnLateFrame
//   7. systems' Render, then OnOverlay and systems' EndOverlay
//   8. end-of-frame sequences
//   9. deferred destroys, then a pending scene load (the safe point)
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/component.h"
#include "core/guard.h"
#include "core/scene_object.h"
#include "core/scheduler.h"

namespace stuntway {

// A platform service that takes part in the frame (physics, rendering, input, audio).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}
    virtual void StepPhysics(float dt) { (void)dt; }
    virtual void DeliverEvents() {}
    virtual void Render() {}
    virtual void BeginOverlay() {}
    virtual void EndOverlay() {}
    // Called before the objects of a scene are destroyed by a load, and after a new one is woken.
    virtual void BeforeSceneUnload() {}
    virtual void AfterSceneLoad() {}
};

enum class ContactNotice { TriggerEnter, TriggerExit, Contact, Contact2D };

// Wall time spent in each part of the frame, summed over the frames run while it is attached
// (Engine::MeasureFrames); for benchmarks. Seconds.
struct FrameCost {
    double start = 0;       ///< pending load, clock, systems' BeginFrame, pending OnStart calls
    double steps = 0;       ///< OnPhysicsStep passes
    double physics = 0;     ///< systems' StepPhysics and DeliverEvents (the notices they send)
    double frame = 0;       ///< OnFrame
    double sequences = 0;   ///< resumed sequences and due named calls
    double late = 0;        ///< OnLateFrame
    double render = 0;      ///< systems' Render, BeginOverlay, EndOverlay and OnOverlay
    double end = 0;         ///< end-of-frame sequences, deferred destroys, a pending load
    std::uint64_t frames = 0;
};

class Engine;
// Builds a scene's objects; hooks run only after the builder returns.
using SceneBuilder = std::function<void(Engine&)>;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool Exists();
    // Unique to this engine among all made in this process (held answers compare it).
    std::uint64_t Serial() const { return mSerial; }

    // ---- systems and scenes
    void AddSystem(EngineSystem* system);      // not owned; must outlive the engine's use
    void RemoveSystem(EngineSystem* system);
    void RegisterScene(std::string name, int buildIndex, SceneBuilder builder);
    // Loads at the frame's safe point (or before the first frame). Unknown scenes log an error.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    bool HasPendingLoad() const { return mPendingLoad >= 0; }
    const std::string& ActiveSceneName() const { return mActiveName; }
    int ActiveSceneIndex() const { return mActiveIndex; }
    // Number of scene loads so far.
    int LoadCount() const { return mLoadCount; }

    // ---- the frame
    void RunFrame(float unscaledSeconds);
    // Adds each frame's cost to `record` from now on (nullptr: stop); the record must outlive
    // its use.
    void MeasureFrames(FrameCost* record) { mCost = record; }
    void SendAppPause(bool paused);
    void SendAppFocus(bool focused);
    void SendAppQuit();
    // Delivers a trigger or contact notice to every live, enabled component of `target`.
    // Physics backends call it after a step; automation calls it to stage an event.
    void SendNotice(SceneObject& target, ContactNotice kind, const ColliderHit& hit);

    // ---- objects
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    void Destroy(SceneObject& object);          // at the safe point
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return mRoots; }
    const std::vector<std::unique_ptr<SceneObject>>& PersistentRoots() const { return mPersistent; }
    // Every object, depth first, persistent ones first; inactive ones too.
    void ForEachObject(const std::function<void(SceneObject&)>& fn) const;
    // The same order, active objects only: an inactive object's subtree is skipped whole, which
    // keeps per-frame walks cheap in scenes that hold many switched-off levels.
    void ForEachActiveObject(const std::function<void(SceneObject&)>& fn) const;
    // The first object in that order for which `match` holds; the walk stops there.
    SceneObject* FindFirst(const std::function<bool(SceneObject&)>& match,
                           bool includeInactive = false) const;
    SceneObject* FindByName(std::string_view name, bool includeInactive = false) const;
    SceneObject* FindWithTag(std::string_view tag) const;        // active objects only
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    // The first component (creation order) whose class is named `className`; live and enabled
    // ones first, then any.
    Component* FindComponentByClass(std::string_view className) const;

    Scheduler& Sequences() { return mScheduler; }

    // Counts the changes that can alter what a search above finds: objects made, destroyed,
    // moved, renamed, retagged or switched on or off, components added or switched on or off.
    // A result found at the same count is still the one a new search would find.
    std::uint64_t SceneVersion() const { return mSceneVersion; }
    void NoteSceneChange() { ++mSceneVersion; }
    // Counts the changes that can give FindWithTag a new candidate for a tag of `bucket`
    // (TagBucket): an object of such a tag made, tagged or switched on in the hierarchy, or the
    // order of the objects changed. Losing candidates does not count: a held result checks it.
    std::uint64_t TagCandidates(unsigned bucket) const {
        return mTagCandidates[bucket % kTagBuckets] + mOrderChanges;
    }
    static unsigned TagBucket(std::string_view tag);
    void NoteTagCandidate(unsigned bucket) { ++mTagCandidates[bucket % kTagBuckets]; }

    // ---- used by SceneObject and Component
    void OnAttached(Component& c);
    void OnHierarchyActiveChanged(SceneObject& object, bool nowActive);
    void OnComponentEnabledChanged(Component& c);
    void MoveToPersistent(SceneObject& root);
    void Reparent(SceneObject& child, SceneObject* newParent);
    bool Building() const { return mBuilding; }
    // Puts `c` in (or takes it out of) the hook lists its class needs, by whether it is started,
    // enabled, not destroyed and on an object active in the hierarchy.
    void SyncHooks(Component& c);
    // Takes `c` out of every hook list (it is going away).
    void Unlist(Component& c);

private:
    void Wake(SceneObject& object);
    void WakeComponent(Component& c);
    void SendDisable(SceneObject& object);
    void TearDown(SceneObject& object);
    void RunPendingStarts();
    void DoLoad(int buildIndex);
    void FlushDestroys();
    template <class F>
    void ForEachLive(Hook hook, const char* hookName, F&& call);
    std::vector<std::unique_ptr<SceneObject>>& OwnerList(SceneObject& object);
    // The first place in a hook list whose component comes at or after `order`.
    static std::size_t PlaceOf(const std::vector<Component*>& items, std::uint64_t order);

    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };
    std::map<int, SceneEntry> mScenes;
    std::vector<EngineSystem*> mSystems;
    std::vector<std::unique_ptr<SceneObject>> mRoots;
    std::vector<std::unique_ptr<SceneObject>> mPersistent;
    // Per pass hook, the live components whose class overrides it, in creation order (mOrder).
    // `changes` counts edits, so that a pass that made some finds its place again.
    struct HookList {
        std::vector<Component*> items;
        std::uint64_t changes = 0;
    };
    std::array<HookList, kHookCount> mHookLists;
    std::uint64_t mNextOrder = 1;
    std::uint64_t mSceneVersion = 0;
    static inline std::uint64_t sEngines = 0;
    const std::uint64_t mSerial = ++sEngines;
    static constexpr unsigned kTagBuckets = 64;
    std::array<std::uint64_t, kTagBuckets> mTagCandidates{};
    std::uint64_t mOrderChanges = 0;
    std::vector<Handle<Component>> mPendingStart;
    std::vector<Handle<SceneObject>> mPendingDestroy;
    Scheduler mScheduler;
    std::string mActiveName;
    int mActiveIndex = -1;
    int mPendingLoad = -1;
    int mLoadCount = 0;
    bool mBuilding = false;
    FrameCost* mCost = nullptr;
};

// ---- game-code shortcuts to the current engine --------------------------------------------------

SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
void Destroy(SceneObject& object);
void LoadScene(std::string_view name);
void LoadScene(int buildIndex);
Handle<SceneObject> FindObject(std::string_view name);        // active objects only
Handle<SceneObject> FindWithTag(std::string_view tag);        // active objects only

// The first live, enabled component of class T (or derived) on an active object.
template <class T>
Handle<T> FindObjectOfType() {
    Handle<T> found;
    Engine::Current().FindFirst([&](SceneObject& o) {
        for (const auto& c : o.Components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->Enabled()) {
                found = Handle<T>(t);
                return true;
            }
        return false;
    });
    return found;
}

}  // namespace stuntway
