// Callback<A...>: a stored callback that knows the component it belongs to. When that owner is
// gone (its scene was unloaded) the callback is dropped with an error line instead of being
// called on freed memory. Services keep their callers' callbacks this way.
//
//   ads->ShowRewardedVideo(OnRewardedComplete::Bind(this, &GCFailScript::OnReward));
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/component.h"
#include "core/guard.h"
#include "core/handle.h"
#include "core/log.h"

namespace stuntway {

template <class... A>
class Callback {
public:
    Callback() = default;

    // Calls `method` on `owner`.
    template <class T>
    static Callback Bind(T* owner, void (T::*method)(A...)) {
        Callback cb;
        cb.mOwner = Handle<Component>(owner);
        cb.mOwnerClass = owner->TypeName();
        cb.mFn = [owner, method](A... args) { (owner->*method)(args...); };
        return cb;
    }
    // Calls `fn`, which may touch only `owner` and what outlives it.
    template <class T, class F>
    static Callback Make(T* owner, F&& fn) {
        Callback cb;
        cb.mOwner = Handle<Component>(owner);
        cb.mOwnerClass = owner->TypeName();
        cb.mFn = std::forward<F>(fn);
        return cb;
    }
    // A callback that belongs to no component (services' own, tests).
    static Callback Free(std::function<void(A...)> fn, std::string label) {
        Callback cb;
        cb.mFree = true;
        cb.mOwnerClass = std::move(label);
        cb.mFn = std::move(fn);
        return cb;
    }

    bool IsSet() const { return static_cast<bool>(mFn); }
    // The owner still exists (always true for a free callback).
    bool OwnerAlive() const { return mFree || mOwner.Exists(); }
    const std::string& OwnerClass() const { return mOwnerClass; }

    // Runs the callback inside a guard; `what` names the notice in log lines. Returns false when
    // nothing ran (unset, or dropped because its owner is gone).
    bool Invoke(std::string_view what, A... args) const {
        if (!mFn) return false;
        if (!OwnerAlive()) {
            Log::Error(std::string(what) + ": callback of " + mOwnerClass +
                       " dropped, its owner no longer exists");
            return false;
        }
        return GuardedCall(mOwnerClass, what, [&] { mFn(args...); });
    }

private:
    Handle<Component> mOwner;
    std::string mOwnerClass;
    bool mFree = false;
    std::function<void(A...)> mFn;
};

}  // namespace stuntway
