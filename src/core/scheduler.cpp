/*
 * Keeps started coroutines and delayed handler calls, and runs them when the clock says they are
 * due. A suspending coroutine records its wait through BeginWait; ResumeDue later tests that
 * record with Due, resumes the coroutine and passes it to Finish, which logs a stored error and
 * destroys a completed or stopped one. Delayed calls are copied out of their list before they run.
 * Stopping and cancelling match the owner's address and mostly set flags, so lists keep their
 * shape while a pass walks them.
 */
#include "core/scheduler.h"

#include <algorithm>

#include "core/describe.h"
#include "core/engine.h"
#include "core/guard.h"
#include "core/log.h"
#include "core/time.h"

namespace stuntway {

namespace detail {
void BeginWait(WaitState& wait, WaitKind kind, double seconds) {
    wait.kind = kind;
    // Until sets its condition after this call, so clearing it here loses nothing and drops the
    // one left from an earlier wait.
    wait.condition = nullptr;
    wait.frame = Time::FrameCount();
    switch (kind) {
        case WaitKind::GameTime: wait.until = Time::GameTime() + seconds; break;
        case WaitKind::RealTime: wait.until = Time::RealTime() + seconds; break;
        case WaitKind::EndOfFrame: {
            // Inside the end-of-frame phase the earliest end of frame is the next one.
            bool inEnd = Engine::Exists() && Engine::Current().Sequences().InEndOfFrame();
            // A wait begun in frame 10 ends in frame 10, or in frame 11 if it began inside that
            // frame's end phase.
            wait.frame = Time::FrameCount() + (inEnd ? 1 : 0);
            break;
        }
        default: wait.until = 0; break;
    }
}
}  // namespace detail

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
    for (auto& e : mEntries)
        if (e->coroutine) e->coroutine.destroy();
    mEntries.clear();
    mCalls.clear();
}

std::size_t Scheduler::RunningCount() const { return mEntries.size(); }

// An exception that escapes the coroutine body is stored in the promise and leaves the coroutine
// at its final suspend point, so it is logged here and then counts as done.
bool Scheduler::Finish(Entry& e) {
    auto& promise = e.coroutine.promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& ex) {
            LogGuardedError(e.owner.Exists() ? e.owner->TypeName() : "sequence", e.name, ex.what());
        } catch (...) {
            LogGuardedError(e.owner.Exists() ? e.owner->TypeName() : "sequence", e.name,
                            "unknown error");
        }
        promise.error = nullptr;
    }
    if (e.coroutine.done() || e.stopped) {
        e.coroutine.destroy();
        e.coroutine = {};
        return true;
    }
    return false;
}

void Scheduler::Start(Component& owner, Sequence sequence, std::string_view name) {
    auto h = sequence.Release();
    if (!h) return;
    auto e = std::make_unique<Entry>();
    e->coroutine = h;
    e->ownerKey = &owner;
    e->owner = Handle<Component>(&owner);
    e->name = std::string(name);
    // The first step may already have completed or failed; such a sequence is cleaned up without
    // ever being listed.
    if (Finish(*e)) return;
    mEntries.push_back(std::move(e));
}

bool Scheduler::Due(const Entry& e, bool endOfFrame) const {
    const WaitState& w = e.coroutine.promise().wait;
    if (endOfFrame) return w.kind == WaitKind::EndOfFrame && Time::FrameCount() >= w.frame;
    if (w.kind == WaitKind::EndOfFrame) return false;
    // Even a wait of zero seconds begun in frame 10 cannot end before frame 11.
    if (Time::FrameCount() <= w.frame) return false;
    switch (w.kind) {
        case WaitKind::GameTime: return Time::GameTime() >= w.until;
        case WaitKind::RealTime: return Time::RealTime() >= w.until;
        case WaitKind::Until: return !w.condition || w.condition();
        default: return true;
    }
}

void Scheduler::ResumeDue(bool endOfFrame) {
    mInEndOfFrame = endOfFrame;
    // Sequences started during this pass wait for the next one.
    std::size_t count = mEntries.size();
    for (std::size_t i = 0; i < count && i < mEntries.size(); ++i) {
        Entry& e = *mEntries[i];
        if (!e.coroutine || e.stopped || e.running) continue;
        // Stays false unless Due returns normally, since an Until condition is foreign code that
        // may throw.
        bool due = false;
        GuardedCall(e.owner.Exists() ? e.owner->TypeName() : "sequence", e.name,
                    [&] { due = Due(e, endOfFrame); });
        if (!due) continue;
        // While this is set, Stop and StopAll only mark the entry; destroying a coroutine that is
        // executing is undefined behaviour. The Finish below then destroys it once it has
        // suspended.
        e.running = true;
        e.coroutine.resume();
        e.running = false;
        Finish(e);
    }
    // Finished entries are removed only after the loop, so the indices above stay valid while
    // steps stop other sequences.
    std::erase_if(mEntries, [](const std::unique_ptr<Entry>& e) { return !e->coroutine; });
    mInEndOfFrame = false;
}

// Compares the stored address instead of the handle, so it matches even when the handle no longer
// resolves. Every running sequence of that owner and name is stopped, not just the first.
void Scheduler::Stop(const Component* owner, std::string_view name) {
    for (auto& e : mEntries) {
        if (e->ownerKey != owner || e->name != name || !e->coroutine) continue;
        e->stopped = true;
        if (!e->running) Finish(*e);
    }
}

void Scheduler::StopAll(const Component* owner) {
    for (auto& e : mEntries) {
        if (e->ownerKey != owner || !e->coroutine) continue;
        e->stopped = true;
        if (!e->running) Finish(*e);
    }
}

void Scheduler::CallLater(Component& owner, std::string_view handler, double seconds) {
    Call c;
    c.owner = Handle<Component>(&owner);
    c.ownerKey = &owner;
    c.className = owner.TypeName();
    c.handler = std::string(handler);
    // Zero seconds is due at once and runs in the next RunDueCalls.
    c.due = Time::GameTime() + seconds;
    c.order = mCallOrder++;
    mCalls.push_back(std::move(c));
}

void Scheduler::Cancel(const Component* owner, std::string_view handler) {
    for (auto& c : mCalls)
        if (c.ownerKey == owner && c.handler == handler) c.cancelled = true;
}

void Scheduler::CancelAll(const Component* owner) {
    for (auto& c : mCalls)
        if (c.ownerKey == owner) c.cancelled = true;
}

void Scheduler::RunDueCalls() {
    std::vector<Call> due;
    for (auto& c : mCalls)
        if (!c.cancelled && Time::GameTime() >= c.due) {
            due.push_back(c);
            // Marks the original for the erase below, which also drops calls marked by Cancel and
            // CancelAll. Handlers may then add calls to mCalls without disturbing the loop over
            // the copies.
            c.cancelled = true;
        }
    std::erase_if(mCalls, [](const Call& c) { return c.cancelled; });
    std::stable_sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
        // Earlier due times run first and ties run in the order they were requested: due 1.5 with
        // order 9 comes before due 2.0 with order 3, which comes before due 2.0 with order 5.
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& c : due) {
        if (!c.owner.Exists()) continue;  // destroyed after this pass collected it
        Component& owner = *c.owner;
        const FieldSet::Handler* h = owner.Fields().FindHandler(c.handler);
        if (!h) {
            Log::Error(c.className + "." + c.handler + ": no such handler for a delayed call");
            continue;
        }
        GuardedCall(c.className, c.handler, [&] { h->call(owner, {}); });
    }
}

}  // namespace stuntway
