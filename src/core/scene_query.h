// Held search results: what a per-frame search would find, kept between frames as handles and
// searched for again only when the scene changed in a way that could change the answer.
// TaggedObject answers exactly as FindWithTag; HeldComponent as GetComponent on a given object;
// HeldSearch holds any search's answer while the scene stands still.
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
    std::uint64_t mEngine = 0;            // Engine::Serial() of the last search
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

// The answer of a search that depends on the scene's objects, components, tags and fields (such
// as the main camera), held while Engine::SceneVersion() stands still and searched for again
// after any change. Fields count when written by name (automation) or while a scene is built;
// code that writes a field the search reads directly must note a scene change itself.
template <class T>
class HeldSearch {
public:
    template <class Search>
    T* Find(Search&& search) {
        Engine& engine = Engine::Current();
        if (mEngine != engine.Serial() || mVersion != engine.SceneVersion() ||
            (!mFoundNone && !mHeld.Exists())) {
            T* found = search();
            mHeld = Handle<T>(found);
            mFoundNone = found == nullptr;
            mEngine = engine.Serial();
            mVersion = engine.SceneVersion();
        }
        return mHeld.TryGet();
    }

private:
    Handle<T> mHeld;
    bool mFoundNone = false;
    std::uint64_t mEngine = 0;
    std::uint64_t mVersion = 0;
};

}  // namespace stuntway
