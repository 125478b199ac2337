#include "backends/sim/event_log.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>

#include "core/log.h"

namespace stuntway::sim {
namespace {

std::string UtcNow() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    Log::Error(std::string("event log: ") + (err ? err : sqlite3_errmsg(db)));
    sqlite3_free(err);
    return false;
}

}  // namespace

EventLog::EventLog(const std::string& path) {
    if (path.empty()) return;
    if (sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        Log::Error("event log " + path + " cannot be opened (" +
                   (mDb ? sqlite3_errmsg(mDb) : "out of memory") + "); events stay in memory");
        sqlite3_close(mDb);
        mDb = nullptr;
        return;
    }
    sqlite3_busy_timeout(mDb, 2000);
    bool ok = Exec(mDb, "PRAGMA journal_mode=WAL;") && Exec(mDb, "PRAGMA synchronous=NORMAL;") &&
              Exec(mDb,
                   "CREATE TABLE IF NOT EXISTS events ("
                   " id INTEGER PRIMARY KEY AUTOINCREMENT, run INTEGER NOT NULL,"
                   " at TEXT NOT NULL, kind TEXT NOT NULL, name TEXT NOT NULL);");
    if (ok) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(mDb, "SELECT COALESCE(MAX(run), 0) + 1 FROM events;", -1, &st,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            mRun = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        ok = sqlite3_prepare_v2(mDb, "INSERT INTO events (run, at, kind, name) VALUES (?, ?, ?, ?);",
                                -1, &mInsert, nullptr) == SQLITE_OK;
    }
    if (!ok) {
        Log::Error("event log " + path + " is not usable; events stay in memory");
        sqlite3_finalize(mInsert);
        mInsert = nullptr;
        sqlite3_close(mDb);
        mDb = nullptr;
    }
}

EventLog::~EventLog() {
    sqlite3_finalize(mInsert);
    sqlite3_close(mDb);
}

void EventLog::SendGameStart() {
    ++mGameStarts;
    Append("game_start", "");
}

void EventLog::SendCustomEvent(const std::string& name) {
    mRunEvents.push_back(name);
    if (mDebug) Log::Info("analytics (debug): custom event " + name);
    Append("custom", name);
}

void EventLog::Append(const char* kind, const std::string& name) {
    if (!mInsert) return;
    std::string at = UtcNow();
    sqlite3_reset(mInsert);
    sqlite3_bind_int(mInsert, 1, mRun);
    sqlite3_bind_text(mInsert, 2, at.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(mInsert, 3, kind, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(mInsert, 4, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(mInsert) != SQLITE_DONE)
        Log::Error(std::string("event log: an event was not written: ") + sqlite3_errmsg(mDb));
}

int EventLog::Print(const std::string& path, std::FILE* out, std::FILE* err) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(err, "no event log at %s\n", path.c_str());
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT run, at, kind, name FROM events ORDER BY id;", -1, &st,
                           nullptr) != SQLITE_OK) {
        std::fprintf(err, "event log %s cannot be read: %s\n", path.c_str(), sqlite3_errmsg(db));
        sqlite3_close(db);
        return -1;
    }
    int rows = 0;
    std::fprintf(out, "run\ttime\tkind\tname\n");
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto text = [&](int col) {
            const unsigned char* t = sqlite3_column_text(st, col);
            return t ? reinterpret_cast<const char*>(t) : "";
        };
        std::fprintf(out, "%d\t%s\t%s\t%s\n", sqlite3_column_int(st, 0), text(1), text(2), text(3));
        ++rows;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

}  // namespace stuntway::sim
