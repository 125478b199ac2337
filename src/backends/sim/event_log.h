// The simulated analytics service: every event goes into a local SQLite event log, one row per
// event with its run number, time (UTC), kind ("game_start" or "custom") and name. A log that
// cannot be opened falls back to memory with one error line; events are never lost for the run.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics_service.h"

struct sqlite3;
struct sqlite3_stmt;

namespace stuntway::sim {

class EventLog : public AnalyticsService {
public:
    // `path` empty: in memory only.
    explicit EventLog(const std::string& path);
    ~EventLog() override;
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    void SendGameStart() override;
    void SetDebugMode(bool on) override { mDebug = on; }
    void SendCustomEvent(const std::string& name) override;

    bool DebugMode() const { return mDebug; }
    int Run() const { return mRun; }
    // This run's custom event names, in order.
    const std::vector<std::string>& RunEvents() const { return mRunEvents; }
    int GameStarts() const { return mGameStarts; }

    // Prints every row of the log at `path` to `out`; returns the number of rows, or -1 (with
    // a message on `err`) when the log cannot be read.
    static int Print(const std::string& path, std::FILE* out, std::FILE* err);

private:
    void Append(const char* kind, const std::string& name);

    sqlite3* mDb = nullptr;
    sqlite3_stmt* mInsert = nullptr;
    int mRun = 1;
    bool mDebug = false;
    int mGameStarts = 0;
    std::vector<std::string> mRunEvents;
};

}  // namespace stuntway::sim
