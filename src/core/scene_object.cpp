/*
 * Keeps an object's name, tag, active state and owned components, and tells the engine when they
 * change. Naming, tagging, activating and attaching also work with no current engine; AddChild,
 * SetParent and DontDestroyOnLoad need one, since it does the creating and moving.
 * mActiveInHierarchy is a cached value that has to be refreshed after a flag or parent changes.
 */
#include "core/scene_object.h"

#include "core/engine.h"

namespace stuntway {

SceneObject::SceneObject(std::string name)
    : mName(std::move(name)), mTagBucket(Engine::TagBucket(mTag)) {}

SceneObject::~SceneObject() {
    // Set first, so a handle to this object tests false while its children and components are
    // being destroyed.
    mTornDown = true;
    // Children first, then components, each after its own teardown by the engine.
    mChildren.clear();
    mComponents.clear();
}

namespace {
void NoteSceneChange() {
    if (Engine::Exists()) Engine::Current().NoteSceneChange();
}
}  // namespace

void SceneObject::SetName(std::string name) {
    if (name == mName) return;
    mName = std::move(name);
    NoteSceneChange();
}

void SceneObject::SetTag(std::string tag) {
    if (tag == mTag) return;
    mTag = std::move(tag);
    // The bucket is derived from the tag, so it is updated before the engine is told of it.
    mTagBucket = Engine::TagBucket(mTag);
    NoteSceneChange();
    if (Engine::Exists()) Engine::Current().NoteTagCandidate(mTagBucket);
}

void SceneObject::RefreshActiveInHierarchy() {
    const bool now = mActive && (!mParent || mParent->mActiveInHierarchy);
    // Descendants depend on the objects above them only through this value, so an unchanged one
    // ends the walk.
    if (now == mActiveInHierarchy) return;
    mActiveInHierarchy = now;
    if (Engine::Exists()) {
        Engine& engine = Engine::Current();
        if (now) engine.NoteTagCandidate(mTagBucket);
        for (const auto& c : mComponents) engine.SyncHooks(*c);
    }
    // Comes after the new value is stored, since each child reads its parent's.
    for (const auto& child : mChildren) child->RefreshActiveInHierarchy();
}

void SceneObject::SetActive(bool active) {
    if (mActive == active) return;
    NoteSceneChange();
    bool before = ActiveInHierarchy();
    mActive = active;
    RefreshActiveInHierarchy();
    bool after = ActiveInHierarchy();
    // Under an inactive parent both values are false: the flag is kept for when the parent becomes
    // active, and this call is skipped.
    if (before != after && Engine::Exists()) Engine::Current().OnHierarchyActiveChanged(*this, after);
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->mParent) o = o->mParent;
    return *o;
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (const auto& c : mChildren)
        if (c->mName == name) return c.get();
    return nullptr;
}

SceneObject& SceneObject::AddChild(std::string name) {
    return Engine::Current().CreateObject(std::move(name), this);
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorldPose) {
    if (newParent == mParent) return;
    // The walk starts at newParent itself, so making an object its own parent is refused too.
    for (SceneObject* p = newParent; p; p = p->mParent)
        if (p == this) {
            Log::Error("SetParent: " + mName + " cannot become a child of its own descendant");
            return;
        }
    // Read before Reparent, while the world pose still follows from the old parent.
    Vec3 pos = mTransform.Position();
    Quat rot = mTransform.Rotation();
    bool before = ActiveInHierarchy();
    Engine::Current().Reparent(*this, newParent);
    if (keepWorldPose) {
        mTransform.SetPosition(pos);
        mTransform.SetRotation(rot);
    }
    bool after = ActiveInHierarchy();
    if (before != after) Engine::Current().OnHierarchyActiveChanged(*this, after);
}

void SceneObject::DontDestroyOnLoad() {
    if (mParent) {
        Log::Error("DontDestroyOnLoad: " + mName + " is not a root object");
        return;
    }
    if (mSurvivesLoads) return;
    mSurvivesLoads = true;
    Engine::Current().MoveToPersistent(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    c->mObject = this;
    // Taken before the move empties c; the component itself keeps its address.
    Component& ref = *c;
    NoteSceneChange();
    mComponents.push_back(std::move(c));
    if (Engine::Exists()) Engine::Current().OnAttached(ref);
}

}  // namespace stuntway
