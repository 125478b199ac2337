/*
 * Runs a tree of objects and their components: it wakes them, calls their hooks in a fixed order
 * each frame, and tears them down. Waking runs OnCreate and OnEnable, then queues OnStart; once
 * started, a component is entered in a sorted list per hook, and the frame passes walk those lists
 * rather than the tree. Destroy and LoadScene only record a request, which RunFrame carries out at
 * its end, so objects stay in memory while the passes run. While a scene builder runs, mBuilding
 * holds back the waking, and DoLoad wakes the finished trees afterwards.
 */
#include "core/engine.h"

#include "core/fnv1a.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "core/describe.h"
#include "core/fnv1a.h"
#include "core/log.h"
#include "core/time.h"

namespace stuntway {
namespace {
Engine* gCurrent = nullptr;
}

Engine::Engine() {
    assert(!gCurrent && "only one engine at a time");
    gCurrent = this;
    Time::Reset();
}

Engine::~Engine() {
    // Sequences and named calls go first, and gCurrent is cleared last, so the OnDisable and
    // OnDestroy hooks run below can still reach the engine through Current().
    mScheduler.Clear();
    // Both lists are torn down before either is freed, so a hook in one tree can still look at
    // objects in another.
    for (auto* list : {&mRoots, &mPersistent})
        for (auto& root : *list) TearDown(*root);
    mRoots.clear();
    mPersistent.clear();
    gCurrent = nullptr;
}

Engine& Engine::Current() {
    assert(gCurrent && "no engine");
    return *gCurrent;
}

bool Engine::Exists() { return gCurrent != nullptr; }

void Engine::AddSystem(EngineSystem* system) {
    // Adding the same system twice has no effect. The order of adding is the order in which
    // systems are called in each phase.
    if (std::find(mSystems.begin(), mSystems.end(), system) == mSystems.end())
        mSystems.push_back(system);
}

void Engine::RemoveSystem(EngineSystem* system) { std::erase(mSystems, system); }

void Engine::RegisterScene(std::string name, int buildIndex, SceneBuilder builder) {
    // Registering a build index again replaces its earlier entry.
    mScenes[buildIndex] = SceneEntry{std::move(name), std::move(builder)};
}

void Engine::LoadScene(std::string_view name) {
    // The map is sorted by build index, so if two scenes share a name the one with the lowest
    // index is chosen.
    for (const auto& [index, entry] : mScenes)
        if (entry.name == name) {
            mPendingLoad = index;
            return;
        }
    Log::Error("LoadScene: no scene named " + std::string(name));
}

void Engine::LoadScene(int buildIndex) {
    if (!mScenes.count(buildIndex)) {
        Log::Error("LoadScene: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    // Only the latest request is kept: a second LoadScene before the safe point replaces the
    // first.
    mPendingLoad = buildIndex;
}

// ---- lifecycle ------------------------------------------------------------------------------

void Engine::WakeComponent(Component& c) {
    // May be called repeatedly: mCreated lets OnCreate run once, and mEnableSent pairs each
    // OnEnable with one OnDisable. A component on an inactive object is left untouched until the
    // object is switched on.
    if (c.mDestroyed || !c.mObject || !c.mObject->ActiveInHierarchy()) return;
    if (!c.mCreated) {
        // Set before the call, because OnCreate may toggle the component and so come back into
        // this method.
        c.mCreated = true;
        // Numbers only grow, and the hook lists are sorted by them. PlaceOf and the cut-off in
        // ForEachLive depend on this.
        c.mOrder = mNextOrder++;
        c.mHooks = c.HookMask() & kAllHooks;
        GuardedCall(c.TypeName(), "OnCreate", [&] { c.OnCreate(); });
    }
    // OnCreate may have switched things off again.
    if (c.mEnabled && !c.mEnableSent && !c.mDestroyed && c.mObject &&
        c.mObject->ActiveInHierarchy()) {
        c.mEnableSent = true;
        GuardedCall(c.TypeName(), "OnEnable", [&] { c.OnEnable(); });
        // Switching off and on before the start can queue a component twice; RunPendingStarts
        // skips the second entry because mStarted is set by then.
        if (!c.mStarted) mPendingStart.emplace_back(&c);
    }
}

void Engine::Wake(SceneObject& object) {
    // During a build nothing is woken here; DoLoad calls Wake on the new roots once the builder
    // has returned.
    if (mBuilding || !object.ActiveInHierarchy()) return;
    // Any hook below may switch this object off or end its life, so both are checked again after
    // each call before its lists are touched.
    Handle<SceneObject> guard(&object);
    // An index is used because a hook may add components and make the vector reallocate. Additions
    // are reached by this same loop, and waking one a second time changes nothing.
    for (std::size_t i = 0; i < object.mComponents.size(); ++i) {
        WakeComponent(*object.mComponents[i]);
        if (!guard || !object.ActiveInHierarchy()) return;
    }
    for (std::size_t i = 0; i < object.mChildren.size(); ++i) {
        SceneObject& child = *object.mChildren[i];
        if (child.mActive) Wake(child);
        if (!guard || !object.ActiveInHierarchy()) return;
    }
}

void Engine::SendDisable(SceneObject& object) {
    for (std::size_t i = 0; i < object.mComponents.size(); ++i) {
        Component& c = *object.mComponents[i];
        // Sequences stop for every component, even one that is itself disabled and so gets no
        // OnDisable.
        mScheduler.StopAll(&c);
        if (c.mEnableSent) {
            c.mEnableSent = false;
            GuardedCall(c.TypeName(), "OnDisable", [&] { c.OnDisable(); });
        }
    }
    // Children that are switched off themselves are passed over: they were not active in the
    // hierarchy, so there is nothing to disable.
    for (std::size_t i = 0; i < object.mChildren.size(); ++i)
        if (object.mChildren[i]->mActive) SendDisable(*object.mChildren[i]);
}

void Engine::OnAttached(Component& c) {
    if (!mBuilding) WakeComponent(c);
}

void Engine::OnHierarchyActiveChanged(SceneObject& object, bool nowActive) {
    if (mBuilding) return;
    if (nowActive)
        Wake(object);
    else
        SendDisable(object);
}

void Engine::OnComponentEnabledChanged(Component& c) {
    NoteSceneChange();
    // Runs before the hooks, so a component being disabled has already left the pass lists when
    // its OnDisable is called.
    SyncHooks(c);
    if (mBuilding) return;
    if (c.mEnabled) {
        // A component that has already started gets OnEnable again but is not queued for a second
        // OnStart.
        WakeComponent(c);
    } else if (c.mEnableSent) {
        c.mEnableSent = false;
        GuardedCall(c.TypeName(), "OnDisable", [&] { c.OnDisable(); });
    }
}

void Engine::TearDown(SceneObject& object) {
    // Sends the final hooks but frees nothing; the caller then removes the object from its owning
    // list. OnDisable goes through the whole active subtree first, then OnDestroy runs for
    // children before their parent.
    if (object.mTornDown) return;
    NoteSceneChange();
    if (object.ActiveInHierarchy()) SendDisable(object);
    for (std::size_t i = 0; i < object.mChildren.size(); ++i) TearDown(*object.mChildren[i]);
    for (std::size_t i = 0; i < object.mComponents.size(); ++i) {
        Component& c = *object.mComponents[i];
        mScheduler.StopAll(&c);
        mScheduler.CancelAll(&c);
        // OnDestroy is the counterpart of OnCreate, so a component that never woke, such as one on
        // an object that was never active, does not get it.
        if (c.mCreated && !c.mDestroyed)
            GuardedCall(c.TypeName(), "OnDestroy", [&] { c.OnDestroy(); });
        c.mDestroyed = true;
        // With mDestroyed set the component no longer counts as live, so this takes it out of
        // every hook list before its memory goes.
        SyncHooks(c);
    }
    object.mTornDown = true;
}

void Engine::RunPendingStarts() {
    // An OnStart may wake more components. They land in the emptied queue and are started by
    // another round of this loop, within the same call.
    while (!mPendingStart.empty()) {
        std::vector<Handle<Component>> batch;
        batch.swap(mPendingStart);
        for (auto& h : batch) {
            Component* c = h.TryGet();
            // A component that is off at this point is dropped, not kept waiting; WakeComponent
            // queues it again when it is next enabled.
            if (!c || c->mStarted || !c->IsActiveAndEnabled()) continue;
            c->mStarted = true;
            // Listing comes before OnStart, so if OnStart disables the component, the change finds
            // it listed and removes it.
            SyncHooks(*c);
            GuardedCall(c->TypeName(), "OnStart", [&] { c->OnStart(); });
        }
    }
}

std::size_t Engine::PlaceOf(const std::vector<Component*>& items, std::uint64_t order) {
    // Binary search over ascending orders. With orders 2, 5 and 9, asking for 5 gives place 1, 6
    // gives place 2, and 10 gives 3, the end of the list.
    auto it = std::lower_bound(items.begin(), items.end(), order,
                               [](const Component* c, std::uint64_t o) { return c->mOrder < o; });
    return static_cast<std::size_t>(it - items.begin());
}

void Engine::SyncHooks(Component& c) {
    const bool live = c.mStarted && c.mEnabled && !c.mDestroyed && c.mObject &&
                      c.mObject->mActiveInHierarchy;
    const unsigned want = live ? c.mHooks : 0;
    // The bits that differ are the lists to edit. If the component wants 101 and is listed in 001
    // (binary), diff is 100 and only hook 2's list changes.
    const unsigned diff = want ^ c.mListed;
    if (!diff) return;
    for (int h = 0; h < kHookCount; ++h) {
        const unsigned bit = 1u << h;
        if (!(diff & bit)) continue;
        HookList& list = mHookLists[static_cast<std::size_t>(h)];
        const auto at = static_cast<std::ptrdiff_t>(PlaceOf(list.items, c.mOrder));
        const auto it = list.items.begin() + at;
        if (want & bit)
            list.items.insert(it, &c);
        else if (it != list.items.end() && *it == &c)
            list.items.erase(it);
        // Tells a ForEachLive pass in progress that its index may no longer point at the same
        // component.
        ++list.changes;
    }
    c.mListed = want;
}

void Engine::Unlist(Component& c) {
    // With no hooks wanted, SyncHooks removes the component whatever its state, and a later call
    // cannot list it again.
    c.mHooks = 0;
    SyncHooks(c);
}

template <class F>
void Engine::ForEachLive(Hook hook, const char* hookName, F&& call) {
    HookList& list = mHookLists[static_cast<std::size_t>(hook)];
    // Components woken during this pass get their first call next frame.
    const std::uint64_t limit = mNextOrder;
    std::size_t i = 0;
    while (i < list.items.size()) {
        Component* c = list.items[i];
        const std::uint64_t order = c->mOrder;
        // The list is sorted, so everything after this component is at least as new and the pass
        // can end.
        if (order >= limit) break;
        // Order and change count are read before the call, which may remove this very component.
        // Say the orders are 1, 4, 7 and the call for 4 removes 1: the list becomes 4, 7, and
        // looking up order 5 gives place 1, which is 7. Plain i + 1 would be 2 and skip it.
        const std::uint64_t changes = list.changes;
        GuardedCall(c->TypeName(), hookName, [&] { call(*c); });
        // A call that switched components on or off moved the rest of the list.
        i = list.changes == changes ? i + 1 : PlaceOf(list.items, order + 1);
    }
}

// ---- objects --------------------------------------------------------------------------------

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(std::move(name));
    // The object lives on the heap, so this reference stays good when the owning pointer moves
    // into a list.
    SceneObject& ref = *obj;
    NoteSceneChange();
    NoteTagCandidate(ref.mTagBucket);
    if (parent) {
        obj->mParent = parent;
        // Copied directly, without waking anything, since the new object has no components yet.
        obj->mActiveInHierarchy = parent->mActiveInHierarchy;
        parent->mChildren.push_back(std::move(obj));
    } else {
        mRoots.push_back(std::move(obj));
    }
    return ref;
}

void Engine::Destroy(SceneObject& object) {
    // Repeated requests for one object are ignored, so it is queued once.
    if (object.mPendingDestroy || object.mTornDown) return;
    object.mPendingDestroy = true;
    mPendingDestroy.emplace_back(&object);
}

// Finds the list whose unique_ptr owns the object: its parent's children, the persistent roots or
// the scene roots.
std::vector<std::unique_ptr<SceneObject>>& Engine::OwnerList(SceneObject& object) {
    if (object.mParent) return object.mParent->mChildren;
    for (auto& r : mPersistent)
        if (r.get() == &object) return mPersistent;
    return mRoots;
}

void Engine::FlushDestroys() {
    // OnDestroy hooks may ask for further destroys; these go into the emptied queue and are
    // handled in the next round.
    while (!mPendingDestroy.empty()) {
        std::vector<Handle<SceneObject>> batch;
        batch.swap(mPendingDestroy);
        for (auto& h : batch) {
            SceneObject* o = h.TryGet();
            // The handle is empty if an ancestor earlier in the batch was freed and took this
            // object with it.
            if (!o) continue;
            TearDown(*o);
            // Looked up after TearDown, because the hooks it runs may have moved the object to
            // another list.
            auto& list = OwnerList(*o);
            std::erase_if(list, [o](const std::unique_ptr<SceneObject>& p) { return p.get() == o; });
        }
    }
}

void Engine::Reparent(SceneObject& child, SceneObject* newParent) {
    auto& from = OwnerList(child);
    auto it = std::find_if(from.begin(), from.end(),
                           [&](const std::unique_ptr<SceneObject>& p) { return p.get() == &child; });
    if (it == from.end()) return;
    NoteSceneChange();
    // Search order follows the tree, so a move can change which object is found first for any tag,
    // not just the moved object's.
    ++mOrderChanges;
    // Ownership is taken out before the erase; erasing a slot that still held the pointer would
    // free the child.
    std::unique_ptr<SceneObject> owned = std::move(*it);
    from.erase(it);
    child.mParent = newParent;
    if (newParent)
        newParent->mChildren.push_back(std::move(owned));
    else if (child.mSurvivesLoads)
        mPersistent.push_back(std::move(owned));
    else
        mRoots.push_back(std::move(owned));
    // The new parent may differ from the old one in being active, so the child's cached state has
    // to be worked out again.
    child.RefreshActiveInHierarchy();
}

void Engine::MoveToPersistent(SceneObject& root) {
    auto it = std::find_if(mRoots.begin(), mRoots.end(),
                           [&](const std::unique_ptr<SceneObject>& p) { return p.get() == &root; });
    // Does nothing for a child object or one that is already persistent. A move matters because
    // DoLoad clears only mRoots.
    if (it == mRoots.end()) return;
    NoteSceneChange();
    ++mOrderChanges;
    mPersistent.push_back(std::move(*it));
    mRoots.erase(it);
}

namespace {

// Depth first in scene order, stopping as soon as `visit` returns true. Children are indexed
// afresh each step because a visit may add objects.
template <class Visit>
bool Walk(SceneObject& o, bool activeOnly, Visit& visit) {
    // Checking the object's own switch is enough: the walk starts at a root and never goes below
    // an inactive ancestor.
    if (activeOnly && !o.ActiveSelf()) return false;
    if (visit(o)) return true;
    const auto& children = o.Children();
    for (std::size_t i = 0; i < children.size(); ++i)
        if (Walk(*children[i], activeOnly, visit)) return true;
    return false;
}

}  // namespace

void Engine::ForEachObject(const std::function<void(SceneObject&)>& fn) const {
    auto visit = [&](SceneObject& o) {
        fn(o);
        return false;
    };
    for (auto* list : {&mPersistent, &mRoots})
        for (std::size_t i = 0; i < list->size(); ++i) Walk(*(*list)[i], false, visit);
}

void Engine::ForEachActiveObject(const std::function<void(SceneObject&)>& fn) const {
    auto visit = [&](SceneObject& o) {
        fn(o);
        return false;
    };
    for (auto* list : {&mPersistent, &mRoots})
        for (std::size_t i = 0; i < list->size(); ++i) Walk(*(*list)[i], true, visit);
}

SceneObject* Engine::FindFirst(const std::function<bool(SceneObject&)>& match,
                               bool includeInactive) const {
    SceneObject* found = nullptr;
    auto visit = [&](SceneObject& o) {
        // A torn-down object is no match, but returning false lets the walk go on into its
        // children.
        if (o.mTornDown || !match(o)) return false;
        found = &o;
        return true;
    };
    for (auto* list : {&mPersistent, &mRoots})
        for (std::size_t i = 0; i < list->size(); ++i)
            if (Walk(*(*list)[i], !includeInactive, visit)) return found;
    return nullptr;
}

SceneObject* Engine::FindByName(std::string_view name, bool includeInactive) const {
    return FindFirst([&](SceneObject& o) { return o.Name() == name; }, includeInactive);
}

unsigned Engine::TagBucket(std::string_view tag) {
    // Different tags may share a bucket. A collision only makes a held answer look outdated, which
    // costs a new search, not a wrong result.
    return Fnv1a32(tag.data(), tag.size()) % kTagBuckets;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
    return FindFirst([&](SceneObject& o) { return o.Tag() == tag; });
}

std::vector<SceneObject*> Engine::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    ForEachActiveObject([&](SceneObject& o) {
        if (o.Tag() == tag && !o.mTornDown) out.push_back(&o);
    });
    return out;
}

Component* Engine::FindComponentByClass(std::string_view className) const {
    Component* found = nullptr;
    auto firstOf = [&](bool liveOnly) {
        // liveOnly is captured by value because it is a parameter of the outer lambda and is gone
        // once that returns.
        return [&, liveOnly](SceneObject& o) {
            for (const auto& c : o.mComponents)
                if (className == c->TypeName() && (!liveOnly || c->IsActiveAndEnabled())) {
                    found = c.get();
                    return true;
                }
            return false;
        };
    };
    if (FindFirst(firstOf(true))) return found;
    FindFirst(firstOf(false), true);
    return found;
}

// ---- the frame ------------------------------------------------------------------------------

void Engine::DoLoad(int buildIndex) {
    // Cleared first, so a LoadScene call made by a hook or the builder during this load is kept
    // for the next safe point.
    mPendingLoad = -1;
    auto it = mScenes.find(buildIndex);
    if (it == mScenes.end()) return;
    for (auto* s : mSystems) s->BeforeSceneUnload();
    for (std::size_t i = 0; i < mRoots.size(); ++i) TearDown(*mRoots[i]);
    mRoots.clear();
    // Handles to the freed objects are dropped, while entries that belong to persistent objects
    // stay queued.
    std::erase_if(mPendingStart, [](const Handle<Component>& h) { return h.Expired(); });
    std::erase_if(mPendingDestroy, [](const Handle<SceneObject>& h) { return h.Expired(); });

    mActiveName = it->second.name;
    mActiveIndex = buildIndex;
    ++mLoadCount;
    // Marks where new persistent roots begin. With 2 before the build and 3 after, only the one at
    // index 2 is woken with the scene.
    const std::size_t survivorsBefore = mPersistent.size();
    mBuilding = true;
    bool built = GuardedCall("Scene", mActiveName, [&] { it->second.builder(*this); });
    mBuilding = false;
    if (!built) Log::Error("scene " + mActiveName + " was built only in part");

    // New objects are the scene's roots and any that chose to survive loads while being built.
    std::vector<Handle<SceneObject>> roots;
    for (std::size_t i = survivorsBefore; i < mPersistent.size(); ++i) roots.emplace_back(mPersistent[i].get());
    for (auto& r : mRoots) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (SceneObject* o = r.TryGet(); o && o->mActive) Wake(*o);
    for (auto* s : mSystems) s->AfterSceneLoad();
    // Objects that were destroyed while the scene woke go now, before another frame runs.
    FlushDestroys();
}

namespace {

// Adds the wall time since the last lap to one part of a FrameCost; does nothing unmeasured.
class CostLap {
public:
    explicit CostLap(FrameCost* record) : mRecord(record) {
        // Without a record the clock is never read, so an unmeasured frame pays only for a null
        // check.
        if (mRecord) mLast = std::chrono::steady_clock::now();
    }
    void To(double FrameCost::*part) {
        if (!mRecord) return;
        auto now = std::chrono::steady_clock::now();
        mRecord->*part += std::chrono::duration<double>(now - mLast).count();
        // The same reading ends this lap and begins the next, so no time falls between two parts.
        mLast = now;
    }

private:
    FrameCost* mRecord;
    std::chrono::steady_clock::time_point mLast;
};

}  // namespace

void Engine::RunFrame(float unscaledSeconds) {
    CostLap lap(mCost);
    // Applies only until a scene has been loaded; later requests wait for the end of the frame.
    if (mActiveIndex < 0 && mPendingLoad >= 0) DoLoad(mPendingLoad);
    Time::BeginFrame(unscaledSeconds);
    for (auto* s : mSystems) s->BeginFrame();
    RunPendingStarts();
    lap.To(&FrameCost::start);

    // The step in force when the loop starts paces the whole frame.
    const double step = Time::FixedDeltaTime();
    while (Time::TakeFixedStep(step)) {
        Time::SetInFixedStep(true);
        ForEachLive(Hook::PhysicsStep, "OnPhysicsStep", [](Component& c) { c.OnPhysicsStep(); });
        lap.To(&FrameCost::steps);
        for (auto* s : mSystems) s->StepPhysics(static_cast<float>(step));
        for (auto* s : mSystems) s->DeliverEvents();
        // Cleared before the pending starts, so an OnStart run between steps is not treated as
        // part of a fixed step.
        Time::SetInFixedStep(false);
        lap.To(&FrameCost::physics);
        // Components woken by the step or its notices start here, which puts them in the lists for
        // the next step and for OnFrame. Those woken from OnFrame onwards wait for the next frame.
        RunPendingStarts();
        lap.To(&FrameCost::start);
    }

    ForEachLive(Hook::Frame, "OnFrame", [](Component& c) { c.OnFrame(); });
    lap.To(&FrameCost::frame);
    mScheduler.ResumeDue(false);
    mScheduler.RunDueCalls();
    lap.To(&FrameCost::sequences);
    ForEachLive(Hook::LateFrame, "OnLateFrame", [](Component& c) { c.OnLateFrame(); });
    lap.To(&FrameCost::late);
    for (auto* s : mSystems) s->Render();
    for (auto* s : mSystems) s->BeginOverlay();
    ForEachLive(Hook::Overlay, "OnOverlay", [](Component& c) { c.OnOverlay(); });
    for (auto* s : mSystems) s->EndOverlay();
    lap.To(&FrameCost::render);
    mScheduler.ResumeDue(true);

    // Destroys run before the load, so objects already asked to go are not carried into the scene
    // change.
    FlushDestroys();
    if (mPendingLoad >= 0) DoLoad(mPendingLoad);
    lap.To(&FrameCost::end);
    if (mCost) ++mCost->frames;
}

void Engine::SendAppPause(bool paused) {
    // Uses the same lists as the frame passes, so components that have not started or are disabled
    // are not told.
    ForEachLive(Hook::AppPause, "OnAppPause", [paused](Component& c) { c.OnAppPause(paused); });
}

void Engine::SendAppFocus(bool focused) {
    ForEachLive(Hook::AppFocus, "OnAppFocus", [focused](Component& c) { c.OnAppFocus(focused); });
}

void Engine::SendAppQuit() {
    ForEachLive(Hook::AppQuit, "OnAppQuit", [](Component& c) { c.OnAppQuit(); });
}

void Engine::SendNotice(SceneObject& target, ContactNotice kind, const ColliderHit& hit) {
    // Indexed by the value of ContactNotice, so the names must stay in the order of that enum:
    // Contact is 2 and gives "OnContact".
    static constexpr const char* kHooks[] = {"OnTriggerEnter", "OnTriggerExit", "OnContact",
                                             "OnContact2D"};
    // The components the object has now; one added by a notice hears the next. None is freed
    // during the calls: destroying waits for the frame's safe point.
    const std::size_t count = target.mComponents.size();
    for (std::size_t i = 0; i < count && i < target.mComponents.size(); ++i) {
        Component* c = target.mComponents[i].get();
        // mStarted is not tested, so a component can receive a notice after OnCreate but before
        // its OnStart.
        if (!c->mCreated || !c->IsActiveAndEnabled()) continue;
        GuardedCall(c->TypeName(), kHooks[static_cast<int>(kind)], [&] {
            switch (kind) {
                case ContactNotice::TriggerEnter: c->OnTriggerEnter(hit); break;
                case ContactNotice::TriggerExit: c->OnTriggerExit(hit); break;
                case ContactNotice::Contact: c->OnContact(hit); break;
                case ContactNotice::Contact2D: c->OnContact2D(hit); break;
            }
        });
    }
}

// ---- shortcuts ------------------------------------------------------------------------------

SceneObject& CreateObject(std::string name, SceneObject* parent) {
    return Engine::Current().CreateObject(std::move(name), parent);
}
void Destroy(SceneObject& object) { Engine::Current().Destroy(object); }
void LoadScene(std::string_view name) { Engine::Current().LoadScene(name); }
void LoadScene(int buildIndex) { Engine::Current().LoadScene(buildIndex); }
Handle<SceneObject> FindObject(std::string_view name) {
    // Callers get a handle and not a pointer because the object may be freed at a later safe point
    // while they still hold the result.
    return Handle<SceneObject>(Engine::Current().FindByName(name));
}
Handle<SceneObject> FindWithTag(std::string_view tag) {
    return Handle<SceneObject>(Engine::Current().FindWithTag(tag));
}

}  // namespace stuntway
