// Timed sequences: C++20 coroutines that wait in game time, real time, for the next frame,
// for the end of the frame or until a condition holds. The scheduler owns them once started.
//
//   Sequence GCHCI::Onload() { co_await WaitSeconds(0.001f); LoadScene("PlayMenu"); }
//
// A sequence's first step runs inside the call that starts it. Every wait resumes at the
// earliest in the next frame's sequence phase, never in the frame that suspended it, except
// EndOfFrame, which resumes at the end of the current frame.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace stuntway {

enum class WaitKind { None, GameTime, RealTime, NextFrame, EndOfFrame, Until };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;            // s of game or real time, by kind
    std::uint64_t frame = 0;     // frame in which the wait began (EndOfFrame: frame it resumes in)
    std::function<bool()> condition;
};

class Sequence {
public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(HandleType h) : mHandle(h) {}
    Sequence(Sequence&& o) noexcept : mHandle(std::exchange(o.mHandle, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (mHandle) mHandle.destroy();
            mHandle = std::exchange(o.mHandle, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (mHandle) mHandle.destroy();
    }

    // Gives the coroutine to the scheduler.
    HandleType Release() { return std::exchange(mHandle, {}); }

private:
    HandleType mHandle;
};

namespace detail {
// Fills in the wait of a suspending sequence from the current clock.
void BeginWait(WaitState& wait, WaitKind kind, double seconds);
}

// Waits `seconds` of game time (scaled by the time scale).
struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::HandleType h) const {
        detail::BeginWait(h.promise().wait, WaitKind::GameTime, seconds);
    }
    void await_resume() const noexcept {}
};

// Waits `seconds` of real time, unaffected by the time scale.
struct WaitRealtime {
    double seconds;
    explicit WaitRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::HandleType h) const {
        detail::BeginWait(h.promise().wait, WaitKind::RealTime, seconds);
    }
    void await_resume() const noexcept {}
};

// Resumes in the next frame's sequence phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::HandleType h) const {
        detail::BeginWait(h.promise().wait, WaitKind::NextFrame, 0);
    }
    void await_resume() const noexcept {}
};

// Resumes after rendering and overlay drawing of this frame.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::HandleType h) const {
        detail::BeginWait(h.promise().wait, WaitKind::EndOfFrame, 0);
    }
    void await_resume() const noexcept {}
};

// Resumes in the first sequence phase (from the next frame on) in which `condition` holds.
// Await a named one when the condition captures anything with a destructor: g++ 12 destroys
// the temporaries of a co_await expression twice.
//   Until done([op] { return op->IsDone(); });
//   co_await done;
struct Until {
    std::function<bool()> condition;
    explicit Until(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::HandleType h) {
        detail::BeginWait(h.promise().wait, WaitKind::Until, 0);
        h.promise().wait.condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

}  // namespace stuntway
