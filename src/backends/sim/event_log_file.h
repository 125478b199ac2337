// The event log's SQLite file: a table of events (run, UTC time, kind, name) and a table of the
// run numbers handed out. Only the event log's writer thread opens it for writing; a damaged
// file is moved aside as `<file>.corrupt-<timestamp>` and a new one started. Reading it (the
// `--events` listing) never writes, so a log on read-only media can be listed.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace stuntway::sim {

struct EventRow {
    std::string at;                  ///< UTC, when the game sent it
    std::string kind;                ///< "game_start" or "custom"
    std::string name;
};

// A line the writer wants in the game's log (the game thread writes it; Log is not shared).
struct EventLogNotice {
    bool error = true;
    std::string text;
};

class EventLogFile {
public:
    enum class Result {
        Ok,
        Busy,      ///< another process holds the lock: try again later
        Failed,    ///< cannot be opened or written now (disk full, no permission)
    };

    // `busyMilliseconds`: how long one attempt waits for another process's lock.
    EventLogFile(std::string path, int busyMilliseconds);
    ~EventLogFile();
    EventLogFile(const EventLogFile&) = delete;
    EventLogFile& operator=(const EventLogFile&) = delete;

    // Opens (or creates) the log and allocates this run's number inside one write transaction,
    // so two instances never share one. A damaged file is moved aside and replaced (a notice
    // says where it went).
    Result Open(std::vector<EventLogNotice>& notices);
    bool IsOpen() const { return mInsert != nullptr; }
    int Run() const { return mRun; }
    // Appends the rows, in order, in one transaction: all of them are written or none. A log
    // found damaged meanwhile is closed (Failed); the next Open replaces it.
    Result Write(const std::vector<EventRow>& rows);
    // Why the last Open or Write failed.
    const std::string& LastFailure() const { return mFailure; }
    void Close();

    // Prints every row of the log at `path` to `out`; returns the number of rows, or -1 (with
    // a message on `err`) when the log cannot be read. Opens the file read-only and creates no
    // side files.
    static int Print(const std::string& path, std::FILE* out, std::FILE* err);

private:
    enum class Step { Ok, Busy, Damaged, Failed };
    Step OpenOnce(std::string& reason);
    Step AllocateRun(std::string& reason);

    std::string mPath;
    int mBusyMs;
    sqlite3* mDb = nullptr;
    sqlite3_stmt* mInsert = nullptr;
    int mRun = 0;
    std::string mFailure;
    std::string mDamage;             ///< found while writing: the next Open replaces the file
};

}  // namespace stuntway::sim
