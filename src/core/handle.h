// Handle<T>: a weak reference to a scene object or component that reads as empty once its
// target is destroyed. Every reference that can outlive its target is a Handle, never a pointer.
//
//   if (handle)      the target exists and is attached to a scene object (a "live" object)
//   handle->Op()     reaches the target, live or detached; on a destroyed target it throws
//                    EmptyHandleError, which the frame loop's guard logs with class and hook.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace stuntway {

// Thrown when an empty handle is used; caught by the guarded component calls.
class EmptyHandleError : public std::logic_error {
public:
    explicit EmptyHandleError(const std::string& what) : std::logic_error(what) {}
};

// Base of everything a Handle can designate. Its life token expires with it.
class Trackable {
public:
    Trackable() : mLife(std::make_shared<char>(0)) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() = default;

    // Attached to a scene object that is not being torn down.
    virtual bool IsLive() const = 0;
    std::weak_ptr<char> LifeToken() const { return mLife; }

private:
    std::shared_ptr<char> mLife;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) {  // NOLINT: implicit on purpose, handles are made from `this` everywhere
        if (target) {
            mTarget = target;
            mLife = static_cast<const Trackable*>(target)->LifeToken();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) {  // NOLINT
        if (!other.Expired()) {
            mTarget = other.Raw();
            mLife = other.Token();
        }
    }

    // True for a live target (see the header comment); a detached placeholder reads false.
    explicit operator bool() const { return !Expired() && mTarget->IsLive(); }
    // The target still exists (live or detached).
    bool Exists() const { return !Expired(); }
    bool Expired() const { return mTarget == nullptr || mLife.expired(); }

    T* Get() const {
        if (Expired()) throw EmptyHandleError(std::string("use of an empty Handle<") + TypeLabel() + ">");
        return mTarget;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    // The target or nullptr; for comparisons and lookups only, never to keep.
    T* TryGet() const { return Expired() ? nullptr : mTarget; }

    void Reset() {
        mTarget = nullptr;
        mLife.reset();
    }

    bool operator==(const Handle& o) const { return TryGet() == o.TryGet(); }
    bool operator==(const T* p) const { return TryGet() == p; }

    // Used by the converting constructor.
    T* Raw() const { return mTarget; }
    std::weak_ptr<char> Token() const { return mLife; }

private:
    static const char* TypeLabel() {
        if constexpr (requires { T::kTypeName; }) {
            return T::kTypeName;
        } else {
            return "object";
        }
    }

    T* mTarget = nullptr;
    std::weak_ptr<char> mLife;
};

}  // namespace stuntway
