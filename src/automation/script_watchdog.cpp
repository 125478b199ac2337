#include "automation/script_watchdog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace stuntway::automation {

ScriptWatchdog::ScriptWatchdog(double seconds) {
    seconds = seconds >= 0 ? std::min(seconds, kMaxSeconds) : 0.0;   // NaN too: no time at all
    std::snprintf(mMessage, sizeof mMessage, "script timed out after %g s (--script-timeout)",
                  seconds);
    auto limit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
    mDeadline = std::chrono::steady_clock::now() + limit;
    // Long enough for the hook or the frame check to come round; short enough to be a limit.
    double grace = std::clamp(seconds * 0.1, 2.0, 10.0);
    auto backstop = mDeadline + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(grace));
    mThread = std::thread([this, backstop] { Backstop(backstop); });
}

ScriptWatchdog::~ScriptWatchdog() {
    {
        std::lock_guard lock(mMutex);
        mStopped = true;
    }
    mWake.notify_all();
    mThread.join();
}

bool ScriptWatchdog::Expired() {
    if (!mFired && std::chrono::steady_clock::now() >= mDeadline) mFired = true;
    return mFired;
}

void ScriptWatchdog::Backstop(std::chrono::steady_clock::time_point at) {
    std::unique_lock lock(mMutex);
    if (mWake.wait_until(lock, at, [this] { return mStopped; })) return;
    // No destructors and no exit handlers: the main thread is stuck and may hold their locks.
    // stderr is unbuffered, and its lock is only ever held for one write.
    char line[160];
    std::snprintf(line, sizeof line,
                  "script failed: %s; the game did not return, so it was ended\n", mMessage);
    std::fputs(line, stderr);
    std::_Exit(1);
}

}  // namespace stuntway::automation
