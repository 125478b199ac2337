// SceneObject: name, tag, active flag, transform, children and components; nothing more.
// Its scene (or its parent) owns it; it owns its children and components.
// SetActive takes effect at once (OnEnable / OnDisable run inside the call); Destroy is
// deferred to the frame's safe point.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/transform.h"

namespace stuntway {

class SceneObject : public Trackable {
public:
    explicit SceneObject(std::string name);
    ~SceneObject() override;

    const std::string& Name() const { return mName; }
    void SetName(std::string name);
    const std::string& Tag() const { return mTag; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return mTag == tag; }

    bool ActiveSelf() const { return mActive; }
    // Active and every ancestor active (kept up to date on SetActive and SetParent).
    bool ActiveInHierarchy() const { return mActiveInHierarchy; }
    void SetActive(bool active);

    Transform& Pose() { return mTransform; }
    const Transform& Pose() const { return mTransform; }

    SceneObject* Parent() const { return mParent; }
    SceneObject& Root();
    std::size_t ChildCount() const { return mChildren.size(); }
    SceneObject& Child(std::size_t index) const { return *mChildren.at(index); }
    // Direct child by name, or nullptr.
    SceneObject* FindChild(std::string_view name) const;
    // Creates a child object; it is woken like any new object (see Engine).
    SceneObject& AddChild(std::string name);
    // Moves this object under `newParent` (nullptr: a root of its scene), keeping its world pose
    // when `keepWorldPose` is set.
    void SetParent(SceneObject* newParent, bool keepWorldPose = true);

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : mComponents)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // This object and its descendants, depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& ch : mChildren)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (const auto& c : mComponents)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& ch : mChildren) ch->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->mParent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return mComponents; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return mChildren; }

    // Keeps this root object (and its children) across scene loads.
    void DontDestroyOnLoad();
    bool SurvivesLoads() const { return mSurvivesLoads; }
    bool PendingDestroy() const { return mPendingDestroy; }
    bool IsLive() const override { return !mTornDown; }

private:
    friend class Engine;
    void Attach(std::unique_ptr<Component> c);
    // Recomputes ActiveInHierarchy below here after this object's flag or parent changed; the
    // engine's hook lists follow each object whose value changes.
    void RefreshActiveInHierarchy();

    std::string mName;
    std::string mTag = "Untagged";
    bool mActive = true;
    bool mActiveInHierarchy = true;
    unsigned mTagBucket;          // Engine::TagBucket(mTag)
    bool mSurvivesLoads = false;
    bool mPendingDestroy = false;
    bool mTornDown = false;
    SceneObject* mParent = nullptr;
    Transform mTransform{*this};
    std::vector<std::unique_ptr<SceneObject>> mChildren;
    std::vector<std::unique_ptr<Component>> mComponents;
};

}  // namespace stuntway
