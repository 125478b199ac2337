// Held search results: what a per-frame search would find, kept between frames as handles and
// searched for again only when the scene changed in a way that could change the answer.
// TaggedObject answers exactly as FindWithTag; HeldComponent as GetComponent on a given object.
#pragma once

#include <cstdint>
#include <string>

#include "core/engine.h"

namespace stuntway {

// The first active object tagged `tag` in search order, as FindWithTag(tag) finds it now.
class TaggedObject {
public:
    explicit TaggedObject(std::string tag);

    // Searches only when the held object is gone, switched off or retagged, or when an object
    // could have become a new candidate (made, tagged, switched on, moved) since the last search.
    Handle<SceneObject> Find();
    const std::string& Tag() const { return mTag; }

private:
    std::string mTag;
    unsigned mBucket;
    const Engine* mEngine = nullptr;      // the engine of the last search (compared only)
    std::uint64_t mCandidates = 0;        // Engine::TagCandidates at the last search
    Handle<SceneObject> mFound;
    bool mFoundNone = false;              // the last search found nothing
};

// The first component of class T on an object, looked up again only when the object changes or
// it had none; adding components later never changes which one is first.
template <class T>
class HeldComponent {
public:
    T* On(SceneObject* object) {
        if (!object) {
            mOwner.Reset();
            mHeld.Reset();
            return nullptr;
        }
        if (mOwner.TryGet() != object || !mHeld.Exists()) {
            mOwner = Handle<SceneObject>(object);
            mHeld = Handle<T>(object->GetComponent<T>());
        }
        return mHeld.TryGet();
    }

private:
    Handle<SceneObject> mOwner;
    Handle<T> mHeld;
};

}  // namespace stuntway
