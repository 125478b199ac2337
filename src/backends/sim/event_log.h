// The simulated analytics service: every event goes into a local SQLite event log, one row per
// event with its run number, time (UTC), kind ("game_start" or "custom") and name
// (event_log_file.h). The game never waits for the disk: an event is queued for a writer thread
// that writes in batches, in order, waits out a log locked by another program and replaces a
// damaged one. A full queue drops new events and counts them. This run's events are also kept
// in memory, whatever becomes of the file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics_service.h"

namespace stuntway::sim {

struct EventLogSettings {
    std::string path;                        ///< "" keeps the events in memory only
    std::size_t maxPending = 4096;           ///< events waiting for the disk before new ones drop
    std::size_t maxPendingBytes = 4u << 20;  ///< bytes of those events, likewise
    int busyMilliseconds = 100;              ///< one attempt's wait for another program's lock
    double retrySeconds = 0.2;               ///< first pause after a failed attempt; doubles to 2 s
    double shutdownSeconds = 0.5;            ///< how long the destructor lets the writer finish
};

class EventLog : public AnalyticsService {
public:
    // `path` empty: in memory only.
    explicit EventLog(const std::string& path);
    explicit EventLog(EventLogSettings settings);
    // Lets the writer store what it can within shutdownSeconds; logs what it could not.
    ~EventLog() override;
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    void SendGameStart() override;
    void SetDebugMode(bool on) override { mDebug = on; }
    void SendCustomEvent(const std::string& name) override;

    // Game thread, once a frame: writes what the writer has to say to the game's log.
    void Poll();
    // Waits up to `seconds` until every event sent so far is in the file; true when they are
    // (at once in memory). For exit and tests, never inside a frame.
    bool Flush(double seconds);

    bool DebugMode() const { return mDebug; }
    // This run's number in the file; 0 until the writer has opened it, and in memory.
    int Run() const;
    // This run's custom event names, in order.
    const std::vector<std::string>& RunEvents() const { return mRunEvents; }
    int GameStarts() const { return mGameStarts; }
    // Events the full queue turned away.
    long long Dropped() const { return mDropped; }

    // Prints every row of the log at `path` to `out`; returns the number of rows, or -1 (with
    // a message on `err`) when the log cannot be read. Never writes to the log.
    static int Print(const std::string& path, std::FILE* out, std::FILE* err);

private:
    struct Shared;
    void Enqueue(const char* kind, const std::string& name);
    static void WriterLoop(std::shared_ptr<Shared> shared);

    EventLogSettings mSettings;
    // Shared with the writer thread, which keeps it alive should it outlive the destructor's
    // wait (a disk that hangs at exit).
    std::shared_ptr<Shared> mShared;
    std::thread mWriter;
    bool mDebug = false;
    int mGameStarts = 0;
    long long mDropped = 0;
    std::vector<std::string> mRunEvents;
};

}  // namespace stuntway::sim
