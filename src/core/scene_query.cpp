/*
 * Answers a tag search from a held handle while the engine serial and the bucket's candidate value
 * stand still, and otherwise searches again and stores both for the next call.
 */
#include "core/scene_query.h"

namespace stuntway {

// mBucket reads mTag, not the moved-from parameter, so mTag must stay declared first.
TaggedObject::TaggedObject(std::string tag)
    : mTag(std::move(tag)), mBucket(Engine::TagBucket(mTag)) {}

Handle<SceneObject> TaggedObject::Find() {
    Engine& engine = Engine::Current();
    const std::uint64_t candidates = engine.TagCandidates(mBucket);
    if (mEngine == engine.Serial() && mCandidates == candidates) {
        // Nothing new could come first; only the held answer itself may have gone.
        if (mFoundNone) return {};
        if (SceneObject* held = mFound.TryGet();
            held && held->IsLive() && held->ActiveInHierarchy() && held->CompareTag(mTag))
            return mFound;
    }
    mEngine = engine.Serial();
    mCandidates = candidates;
    mFound = Handle<SceneObject>(engine.FindWithTag(mTag));
    mFoundNone = !mFound.Exists();
    return mFound;
}

}  // namespace stuntway
