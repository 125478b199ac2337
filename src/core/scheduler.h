// Scheduler: owns started sequences and delayed named calls. Sequences belong to a component and
// stop when its object is deactivated or destroyed; named calls run in game time and are dropped
// (with an error line) when their component is gone.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "core/sequence.h"

namespace stuntway {

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Takes a sequence whose first step has already run (it may be finished).
    void Start(Component& owner, Sequence sequence, std::string_view name);
    // Resumes every sequence whose wait is over (EndOfFrame ones only when `endOfFrame`).
    void ResumeDue(bool endOfFrame);
    void Stop(const Component* owner, std::string_view name);
    void StopAll(const Component* owner);

    void CallLater(Component& owner, std::string_view handler, double seconds);
    void Cancel(const Component* owner, std::string_view handler);
    void CancelAll(const Component* owner);
    void RunDueCalls();

    // Drops everything (engine shutdown).
    void Clear();
    std::size_t RunningCount() const;
    bool InEndOfFrame() const { return mInEndOfFrame; }

private:
    struct Entry {
        Sequence::HandleType coroutine;
        const Component* ownerKey = nullptr;
        Handle<Component> owner;
        std::string name;
        bool running = false;
        bool stopped = false;
    };
    struct Call {
        Handle<Component> owner;
        const Component* ownerKey = nullptr;
        std::string className;
        std::string handler;
        double due = 0;
        std::uint64_t order = 0;
        bool cancelled = false;
    };
    bool Finish(Entry& e);  // true when the entry is done and destroyed
    bool Due(const Entry& e, bool endOfFrame) const;

    std::vector<std::unique_ptr<Entry>> mEntries;  // stable while a step starts others
    std::vector<Call> mCalls;
    std::uint64_t mCallOrder = 0;
    bool mInEndOfFrame = false;
};

}  // namespace stuntway
