// The script watchdog: a wall-clock limit on one script run. The runner asks Expired() from a
// Lua count hook and between frames, which ends a script stuck in Lua or in game.run. A backstop
// thread ends the process, with the same message, when neither comes round within a grace
// period after the limit (a library call or a game frame that never returns).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace stuntway::automation {

class ScriptWatchdog {
public:
    static constexpr double kMaxSeconds = 1e7;   // about four months; longer is no limit at all

    explicit ScriptWatchdog(double seconds);     // 0 < seconds <= kMaxSeconds
    ~ScriptWatchdog();                           // stops the backstop
    ScriptWatchdog(const ScriptWatchdog&) = delete;
    ScriptWatchdog& operator=(const ScriptWatchdog&) = delete;

    // True from the limit on; checks the clock.
    bool Expired();
    // True once Expired() has returned true.
    bool Fired() const { return mFired; }
    // "script timed out after 600 s (--script-timeout)"
    const char* Message() const { return mMessage; }

private:
    void Backstop(std::chrono::steady_clock::time_point at);

    std::chrono::steady_clock::time_point mDeadline;
    bool mFired = false;
    char mMessage[96];
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopped = false;
    std::thread mThread;
};

}  // namespace stuntway::automation
