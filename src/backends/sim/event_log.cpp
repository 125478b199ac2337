/*
 * Records analytics events without making the game wait for the disk. The game's calls put rows in
 * a bounded queue, and a writer thread copies them to the file in batches, trying again with
 * growing pauses when the file is locked or fails. Both sides meet in Shared, under its mutex. The
 * writer does not log: it leaves notices there, which Poll logs on the caller's thread. The
 * destructor gives the writer a limited time to empty the queue.
 */
#include "backends/sim/event_log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <system_error>

#include "backends/sim/event_log_file.h"
#include "core/log.h"

namespace stuntway::sim {
namespace {

using Clock = std::chrono::steady_clock;

// Rows per transaction: long enough to be cheap, short enough not to hold the lock for long.
constexpr std::size_t kBatch = 256;
// Ceiling for the doubling pause between failed attempts.
constexpr auto kLongestRetry = std::chrono::seconds(2);
// The writer's last attempt may still be waiting for a lock when the shutdown time is up.
constexpr auto kShutdownSlack = std::chrono::milliseconds(250);

std::string UtcNow() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// Charged when a row is queued and taken off when it is written; both must give the same figure or
// queuedBytes drifts.
std::size_t CostOf(const EventRow& row) { return sizeof(EventRow) + row.name.size(); }

Clock::duration Seconds(double s) {
    // A negative time becomes no wait, and a huge one cannot overflow the clock's integer count.
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(std::clamp(s, 0.0, 3600.0)));
}

}  // namespace

// Owned jointly by the EventLog and the writer, so a detached writer still has it after the log is
// gone. The settings do not change once the thread starts and hasNotices is atomic; everything
// else needs the mutex.
struct EventLog::Shared {
    EventLogSettings settings;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<EventRow> queue;      // sent, not yet in the file; the front is written first
    std::size_t queuedBytes = 0;
    bool stop = false;
    Clock::time_point deadline;
    bool opened = false;             // the file is open and this run has its number
    bool finished = false;
    int run = 0;
    std::vector<EventLogNotice> notices;
    std::atomic<bool> hasNotices{false};
};

EventLog::EventLog(const std::string& path) : EventLog(EventLogSettings{.path = path}) {}

EventLog::EventLog(EventLogSettings settings) : mSettings(std::move(settings)) {
    if (mSettings.path.empty()) return;
    mShared = std::make_shared<Shared>();
    mShared->settings = mSettings;
    try {
        mWriter = std::thread(&EventLog::WriterLoop, mShared);
    } catch (const std::system_error& e) {
        Log::Error("event log " + mSettings.path + " has no writer (" + e.what() +
                   "); events stay in memory");
        // A null mShared is how the other methods know that there is no writer.
        mShared.reset();
    }
}

EventLog::~EventLog() {
    if (!mShared) return;
    Shared& s = *mShared;
    std::size_t lost = 0;
    bool finished = false;
    {
        std::unique_lock lock(s.mutex);
        s.stop = true;
        s.deadline = Clock::now() + Seconds(mSettings.shutdownSeconds);
        s.changed.notify_all();
        // Waiting releases the mutex, which the writer needs to finish. It is woken by the notify
        // above even in the middle of a retry pause.
        finished = s.changed.wait_until(lock, s.deadline + kShutdownSlack,
                                        [&] { return s.finished; });
        lost = s.queue.size();
    }
    // Logs the writer's last notices before the totals below.
    Poll();
    if (lost > 0)
        Log::Error("event log " + mSettings.path + ": " + std::to_string(lost) +
                   (finished ? " events could not be written before the game closed"
                             : " events may be missing, its writer did not finish in time"));
    if (mDropped > 0)
        Log::Error("event log " + mSettings.path + ": " + std::to_string(mDropped) +
                   " events were dropped this run, the disk did not keep up");
    // Once finished is set the writer has nothing left but to return, so the join is short.
    // Otherwise it is detached, since joining could hold up the exit and destroying a joinable
    // thread ends the program.
    if (finished) mWriter.join();
    else mWriter.detach();
}

void EventLog::SendGameStart() {
    ++mGameStarts;
    Enqueue("game_start", "");
}

void EventLog::SendCustomEvent(const std::string& name) {
    // Kept in memory even when there is no writer or the row is dropped.
    mRunEvents.push_back(name);
    if (mDebug) Log::Info("analytics (debug): custom event " + name);
    Enqueue("custom", name);
}

void EventLog::Enqueue(const char* kind, const std::string& name) {
    if (!mShared) return;
    Poll();
    Shared& s = *mShared;
    // Stamped here, so the row carries the time of the event and not that of the write.
    EventRow row{UtcNow(), kind, name};
    // Taken before the row is moved into the queue, which may empty its name.
    std::size_t cost = CostOf(row);
    bool dropped = false;
    {
        std::lock_guard lock(s.mutex);
        // Either limit refuses the new row and keeps the older ones: with maxPending at 3 and
        // three rows waiting, the fourth is dropped.
        if (s.queue.size() >= mSettings.maxPending ||
            s.queuedBytes + cost > mSettings.maxPendingBytes) {
            dropped = true;
        } else {
            s.queue.push_back(std::move(row));
            s.queuedBytes += cost;
        }
    }
    if (!dropped) {
        s.changed.notify_all();
        return;
    }
    // Logs the first drop alone; the destructor reports the total.
    if (mDropped++ == 0)
        Log::Error("event log " + mSettings.path +
                   ": the disk does not keep up; new events are dropped until it does");
}

void EventLog::Poll() {
    // The atomic flag spares the lock when there is nothing to log.
    if (!mShared || !mShared->hasNotices.load()) return;
    std::vector<EventLogNotice> notices;
    {
        std::lock_guard lock(mShared->mutex);
        // Swapped out so that logging happens without the mutex.
        notices.swap(mShared->notices);
        mShared->hasNotices = false;
    }
    for (const auto& n : notices) Log::Write(n.error ? LogLevel::Error : LogLevel::Info, n.text);
}

bool EventLog::Flush(double seconds) {
    if (!mShared) return true;
    Shared& s = *mShared;
    bool done = false;
    {
        std::unique_lock lock(s.mutex);
        done = s.changed.wait_for(lock, Seconds(seconds), [&] {
            return (s.opened && s.queue.empty()) || s.finished;
        });
        // The wait also ends when the writer has finished, which may leave rows behind, so success
        // is tested again. Rows leave the queue after they are written, hence an empty queue means
        // they are in the file.
        done = done && s.opened && s.queue.empty();
    }
    Poll();
    return done;
}

int EventLog::Run() const {
    if (!mShared) return 0;
    std::lock_guard lock(mShared->mutex);
    // Stays 0 until the writer has opened the file.
    return mShared->run;
}

int EventLog::Print(const std::string& path, std::FILE* out, std::FILE* err) {
    return EventLogFile::Print(path, out, err);
}

// The writer thread. It owns the file; it meets the game only under the mutex, and never while
// it waits for the disk.
void EventLog::WriterLoop(std::shared_ptr<Shared> shared) {
    Shared& s = *shared;
    const std::string& path = s.settings.path;
    EventLogFile file(path, std::clamp(s.settings.busyMilliseconds, 0, 10000));
    const Clock::duration firstRetry = Seconds(s.settings.retrySeconds);
    Clock::duration retry = firstRetry;
    Clock::time_point nextTry = Clock::now();
    std::string reported;            // the trouble last reported, so it is said once
    bool lastCall = false;           // the game is closing: try once more at once
    std::vector<EventRow> batch;
    std::vector<EventLogNotice> notices;

    std::unique_lock lock(s.mutex);
    for (;;) {
        Clock::time_point now = Clock::now();
        if (s.stop && (s.queue.empty() || now >= s.deadline)) break;
        if (s.stop && !lastCall) {
            // Cuts the current retry pause short, once; after that the usual pauses apply until
            // the deadline.
            lastCall = true;
            nextTry = std::min(nextTry, now);
        }
        // Open at once, so the run number is taken at start, not with the first event.
        if (file.IsOpen() && s.queue.empty()) {
            s.changed.wait(lock, [&] { return s.stop || !s.queue.empty(); });
            continue;
        }
        if (now < nextTry) {
            // A new event wakes this wait too, but the loop then comes back here until nextTry.
            // When stopping, it wakes by the deadline at the latest.
            s.changed.wait_until(lock, s.stop ? std::min(nextTry, s.deadline) : nextTry);
            continue;
        }
        // Remembered because Open changes it; it tells below which of the two operations the
        // result belongs to.
        bool wasOpen = file.IsOpen();
        // Rows are copied and stay queued until the write succeeds, so a failure loses none. 600
        // waiting rows go out as 256, 256 and 88.
        batch.clear();
        if (wasOpen)
            for (std::size_t i = 0; i < s.queue.size() && i < kBatch; ++i)
                batch.push_back(s.queue[i]);

        // The game can queue events during the disk work.
        lock.unlock();
        EventLogFile::Result result = wasOpen ? file.Write(batch) : file.Open(notices);
        lock.lock();

        for (auto& n : notices) s.notices.push_back(std::move(n));
        notices.clear();
        if (result == EventLogFile::Result::Ok) {
            if (wasOpen) {
                for (const EventRow& row : batch) s.queuedBytes -= CostOf(row);
                // While the mutex was free rows were added only at the back, so the first
                // batch.size() rows are still those just written.
                s.queue.erase(s.queue.begin(), s.queue.begin() + static_cast<long>(batch.size()));
            } else {
                s.opened = true;
                s.run = file.Run();
            }
            if (!reported.empty())
                s.notices.push_back({false, "event log " + path + " is written again"});
            reported.clear();
            retry = firstRetry;
            nextTry = Clock::now();
        } else {
            // A failure may leave the file closed; the next attempt then opens it again before
            // writing.
            s.opened = file.IsOpen();
            std::string trouble =
                result == EventLogFile::Result::Busy ? "locked" : file.LastFailure();
            // The same trouble is reported once, a different one anew. Success clears it.
            if (trouble != reported) {
                reported = trouble;
                std::string line = "event log " + path;
                if (result == EventLogFile::Result::Busy)
                    line += " is locked by another program; events wait";
                else if (wasOpen)
                    line += ": events cannot be written (" + trouble + "); they wait";
                else
                    line += " cannot be opened (" + trouble + "); events wait";
                s.notices.push_back({result != EventLogFile::Result::Busy, line});
            }
            nextTry = Clock::now() + retry;
            // Starting from 0.5 s the pauses run 0.5, 1, 2, 2 and so on.
            retry = std::min<Clock::duration>(retry * 2, kLongestRetry);
        }
        // Set under the mutex, as Poll clears it, so no notice is left without its flag.
        if (!s.notices.empty()) s.hasNotices = true;
        s.changed.notify_all();
    }
    // Closing may take time, so it runs unlocked; finished is set afterwards, so whoever sees it
    // knows the file is closed.
    lock.unlock();
    file.Close();
    lock.lock();
    s.finished = true;
    s.changed.notify_all();
}

}  // namespace stuntway::sim
