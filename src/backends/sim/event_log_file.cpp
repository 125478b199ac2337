/*
 * Opens, checks and fills an SQLite log, and lists one as tab-separated text. Open runs OpenOnce,
 * which checks the file before changing it and prepares the insert statement, then AllocateRun,
 * which claims the run number that Write stamps on its rows. Those two steps report ok, busy,
 * damaged or failed; Open answers damage by moving the file aside and trying once more, while
 * Write leaves damage it meets in mDamage for the next Open. Write therefore needs a successful
 * Open first. Print shares none of this state and works on its own read-only connection.
 */
#include "backends/sim/event_log_file.h"

#include <sqlite3.h>

#include <climits>
#include <ctime>
#include <filesystem>

namespace stuntway::sim {
namespace {
namespace fs = std::filesystem;

std::string Timestamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves the log and its WAL side files out of the way; returns the new name, "" when it could
// not be moved.
std::string MoveAside(const std::string& path) {
    std::string base = path + ".corrupt-" + Timestamp();
    std::string target = base;
    std::error_code ec;
    // Timestamps count whole seconds, so a second move within the same one finds its name taken
    // and gets -1, then -2 and so on.
    for (int n = 1; fs::exists(target, ec) && n < 1000; ++n)
        target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) return "";
    // The side files follow only once the main file has moved, and under its new name, because
    // SQLite finds a WAL by the database's name. One left behind would sit beside the new log
    // started at the old path.
    for (const char* side : {"-wal", "-shm"})
        if (fs::exists(path + side, ec)) fs::rename(path + side, target + side, ec);
    return target;
}

// Extended result codes keep the primary code in their low byte, so the mask catches the variants
// too: SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff is 11, SQLITE_CORRUPT.
bool IsDamageCode(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

bool IsBusyCode(int rc) {
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// A file name as the path part of an SQLite URI.
std::string UriPath(const std::string& path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            // Anything outside the plain set becomes % and two hex digits, since a ? or # would
            // end the path within a URI: "a b?" turns into "a%20b%3F". The loop's unsigned char
            // keeps bytes above 0x7f from indexing kHex with a negative number.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Control characters in a stored text would break the listing's rows (or reach the terminal).
std::string Printable(const unsigned char* text) {
    std::string out;
    if (!text) return out;
    for (const unsigned char* p = text; *p; ++p) {
        unsigned char c = *p;
        // The backslash is doubled so that an escape can't be confused with stored text: a real
        // tab prints as \t, a stored backslash and t as \\t. Bytes from 0x80 up pass unchanged,
        // which keeps UTF-8 names whole.
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::uintmax_t FileSize(const std::string& path) {
    std::error_code ec;
    std::uintmax_t n = fs::file_size(path, ec);
    return ec ? 0 : n;
}

}  // namespace

EventLogFile::EventLogFile(std::string path, int busyMilliseconds)
    : mPath(std::move(path)), mBusyMs(busyMilliseconds) {}

EventLogFile::~EventLogFile() { Close(); }

void EventLogFile::Close() {
    // The statement goes first because sqlite3_close refuses a connection that still has
    // statements. Both calls accept null, so closing twice does no harm.
    sqlite3_finalize(mInsert);
    mInsert = nullptr;
    sqlite3_close(mDb);
    mDb = nullptr;
}

EventLogFile::Step EventLogFile::OpenOnce(std::string& reason) {
    Close();
    std::error_code ec;
    // A pipe or a device under the log's name would stall the open itself.
    if (fs::exists(mPath, ec) && !fs::is_regular_file(mPath, ec)) {
        reason = "not a regular file";
        return Step::Failed;
    }
    int rc = sqlite3_open_v2(mPath.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) {
        reason = mDb ? sqlite3_errmsg(mDb) : sqlite3_errstr(rc);
        Close();
        return IsDamageCode(rc) ? Step::Damaged : Step::Failed;
    }
    sqlite3_busy_timeout(mDb, mBusyMs);
    auto fail = [&](int code) {
        reason = sqlite3_errmsg(mDb);
        if (IsBusyCode(code)) return Step::Busy;
        return IsDamageCode(code) ? Step::Damaged : Step::Failed;
    };
    auto exec = [&](const char* sql) { return sqlite3_exec(mDb, sql, nullptr, nullptr, nullptr); };

    // Checked before anything is written, so that a damaged file is moved aside as it was.
    sqlite3_stmt* check = nullptr;
    if ((rc = sqlite3_prepare_v2(mDb, "PRAGMA quick_check;", -1, &check, nullptr)) != SQLITE_OK)
        return fail(rc);
    std::string verdict;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(check, 0);
        if (verdict.size() < 200) verdict += t ? reinterpret_cast<const char*>(t) : "?";
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) return fail(rc);
    if (verdict != "ok") {
        reason = "integrity check failed: " + verdict;
        return Step::Damaged;
    }
    // Tables of another shape under our names: no event could ever be written to them.
    for (const char* shape : {"SELECT id, run, at, kind, name FROM events LIMIT 0;",
                              "SELECT run, started FROM runs LIMIT 0;"}) {
        rc = sqlite3_prepare_v2(mDb, shape, -1, &check, nullptr);
        // Compiling the query is enough to test the columns, so it is never stepped. The message
        // is copied at once, before a later call can replace it.
        std::string error = sqlite3_errmsg(mDb);
        sqlite3_finalize(check);
        if (rc == SQLITE_OK) continue;
        if (error.starts_with("no such table")) continue;
        reason = error;
        // A plain SQLITE_ERROR here, such as a missing column, means the shape is wrong and the
        // file gets replaced; a lock goes through fail and comes out as Busy, leaving the file in
        // place.
        return (rc & 0xff) == SQLITE_ERROR ? Step::Damaged : fail(rc);
    }

    if ((rc = exec("PRAGMA journal_mode=WAL;")) != SQLITE_OK) return fail(rc);
    // In WAL mode NORMAL skips the sync at each commit: a power cut may lose the last batches but
    // doesn't corrupt the database.
    if ((rc = exec("PRAGMA synchronous=NORMAL;")) != SQLITE_OK) return fail(rc);
    rc = exec("CREATE TABLE IF NOT EXISTS events ("
              " id INTEGER PRIMARY KEY AUTOINCREMENT, run INTEGER NOT NULL,"
              " at TEXT NOT NULL, kind TEXT NOT NULL, name TEXT NOT NULL);"
              "CREATE TABLE IF NOT EXISTS runs (run INTEGER PRIMARY KEY, started TEXT NOT NULL);");
    if (rc != SQLITE_OK) return fail(rc);
    // Prepared last, because IsOpen goes by mInsert: it stays null unless every step before it
    // succeeded.
    rc = sqlite3_prepare_v2(mDb, "INSERT INTO events (run, at, kind, name) VALUES (?, ?, ?, ?);",
                            -1, &mInsert, nullptr);
    return rc == SQLITE_OK ? Step::Ok : fail(rc);
}

EventLogFile::Step EventLogFile::AllocateRun(std::string& reason) {
    // IMMEDIATE takes the write lock before the highest number is read, so a second instance waits
    // instead of reading the same maximum.
    int rc = sqlite3_exec(mDb, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    auto fail = [&](int code) {
        reason = sqlite3_errmsg(mDb);
        sqlite3_exec(mDb, "ROLLBACK;", nullptr, nullptr, nullptr);
        if (IsBusyCode(code)) return Step::Busy;
        return IsDamageCode(code) ? Step::Damaged : Step::Failed;
    };
    if (rc != SQLITE_OK) return fail(rc);
    // The runs table remembers numbers whose events are still on their way; a log from before
    // it existed has only its events to go by.
    sqlite3_stmt* st = nullptr;
    // With runs up to 7 the result is 7 and this run becomes 8; with an empty runs table and
    // events up to 4 it becomes 5; with both empty, 1.
    rc = sqlite3_prepare_v2(mDb,
                            "SELECT COALESCE((SELECT MAX(run) FROM runs),"
                            " (SELECT MAX(run) FROM events), 0);",
                            -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(st);
    bool integer = rc == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_INTEGER;
    sqlite3_int64 last = integer ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return fail(rc);
    // SQLite columns can hold values of other types, hence the type test. The upper bound leaves
    // room for the + 1: 2147483646 still gives a valid int, 2147483647 is refused.
    if (!integer || last < 0 || last >= INT_MAX) {
        sqlite3_exec(mDb, "ROLLBACK;", nullptr, nullptr, nullptr);
        reason = "its run numbers are out of range";
        return Step::Damaged;
    }
    int run = static_cast<int>(last) + 1;
    rc = sqlite3_prepare_v2(mDb, "INSERT INTO runs (run, started) VALUES (?, ?);", -1, &st,
                            nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    std::string started = Timestamp();
    sqlite3_bind_int(st, 1, run);
    sqlite3_bind_text(st, 2, started.c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail(rc);
    if ((rc = sqlite3_exec(mDb, "COMMIT;", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc);
    // Set only after the commit, so mRun never names a number that could still be rolled back.
    mRun = run;
    return Step::Ok;
}

EventLogFile::Result EventLogFile::Open(std::vector<EventLogNotice>& notices) {
    std::string reason = mDamage;
    Step s = Step::Damaged;
    // Damage noted by Write skips the first attempt and goes straight to the replacement.
    if (mDamage.empty()) {
        s = OpenOnce(reason);
        if (s == Step::Ok) s = AllocateRun(reason);
    }
    mDamage.clear();
    if (s == Step::Damaged) {
        Close();
        std::string moved = MoveAside(mPath);
        if (moved.empty()) {
            mFailure = "damaged: " + reason + "; it cannot be moved aside";
            // Kept so that the next Open tries the move again rather than opening the damaged
            // file.
            mDamage = reason;
            return Result::Failed;
        }
        notices.push_back({true, "event log " + mPath + " was damaged (" + reason +
                                     "); it was moved aside to " + moved +
                                     " and a new log started"});
        s = OpenOnce(reason);
        if (s == Step::Ok) s = AllocateRun(reason);
    }
    if (s == Step::Ok) return Result::Ok;
    Close();
    mFailure = reason;
    // Damage found again in the new log ends up here as Failed, so one call replaces at most one
    // file.
    return s == Step::Busy ? Result::Busy : Result::Failed;
}

EventLogFile::Result EventLogFile::Write(const std::vector<EventRow>& rows) {
    if (!mInsert) {
        mFailure = "not open";
        return Result::Failed;
    }
    int rc = sqlite3_exec(mDb, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        for (const EventRow& row : rows) {
            sqlite3_reset(mInsert);
            sqlite3_bind_int(mInsert, 1, mRun);
            sqlite3_bind_text(mInsert, 2, row.at.data(), static_cast<int>(row.at.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_text(mInsert, 3, row.kind.data(), static_cast<int>(row.kind.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_text(mInsert, 4, row.name.data(), static_cast<int>(row.name.size()),
                              SQLITE_TRANSIENT);
            rc = sqlite3_step(mInsert);
            if (rc != SQLITE_DONE) break;
            // DONE is an insert's success; turning it into OK lets the one test after the loop
            // cover a finished batch, a broken one and an empty one.
            rc = SQLITE_OK;
        }
        sqlite3_reset(mInsert);
        if (rc == SQLITE_OK) rc = sqlite3_exec(mDb, "COMMIT;", nullptr, nullptr, nullptr);
        // Undoes the whole batch, so a caller can send the same rows again without duplicates.
        if (rc != SQLITE_OK) sqlite3_exec(mDb, "ROLLBACK;", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) return Result::Ok;
    mFailure = sqlite3_errmsg(mDb);
    if (IsBusyCode(rc)) return Result::Busy;
    if (IsDamageCode(rc)) {
        // Closing makes IsOpen false, and mDamage tells the next Open to replace the file.
        mDamage = mFailure;
        Close();
    }
    return Result::Failed;
}

int EventLogFile::Print(const std::string& path, std::FILE* out, std::FILE* err) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        std::fprintf(err, "no event log at %s\n", path.c_str());
        return -1;
    }
    if (!fs::is_regular_file(path, ec)) {
        std::fprintf(err, "event log %s is not a regular file\n", path.c_str());
        return -1;
    }
    // Immutable: no lock, no journal, no side file, so read-only media serve. Events a running
    // (or killed) game still holds in its WAL need the WAL's index, read-only; only when both
    // side files are there already.
    const std::string wal = path + "-wal";
    bool liveWal = FileSize(wal) > 0 && fs::exists(path + "-shm", ec);
    const std::string uri = "file:" + UriPath(path);
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    auto openWith = [&](const char* query) {
        sqlite3_finalize(st);
        st = nullptr;
        sqlite3_close(db);
        db = nullptr;
        if (sqlite3_open_v2((uri + query).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                            nullptr) != SQLITE_OK)
            return false;
        return sqlite3_prepare_v2(db, "SELECT run, at, kind, name FROM events ORDER BY id;", -1,
                                  &st, nullptr) == SQLITE_OK;
    };
    bool ok = liveWal && openWith("?mode=ro");
    // Without both side files, or if the read-only open fails, the main file is read alone; events
    // still in the WAL are then missing, which the message says.
    if (!ok) {
        if (FileSize(wal) > 0)
            std::fprintf(err, "event log %s: the latest events in %s are not listed\n",
                         path.c_str(), wal.c_str());
        ok = openWith("?immutable=1");
    }
    if (!ok) {
        std::fprintf(err, "event log %s cannot be read: %s\n", path.c_str(),
                     db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_finalize(st);
        sqlite3_close(db);
        return -1;
    }
    int rows = 0;
    std::fprintf(out, "run\ttime\tkind\tname\n");
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::fprintf(out, "%lld\t%s\t%s\t%s\n", static_cast<long long>(sqlite3_column_int64(st, 0)),
                     Printable(sqlite3_column_text(st, 1)).c_str(),
                     Printable(sqlite3_column_text(st, 2)).c_str(),
                     Printable(sqlite3_column_text(st, 3)).c_str());
        ++rows;
    }
    if (rc != SQLITE_DONE) {
        std::fprintf(err, "event log %s could not be read to the end (row %d): %s\n",
                     path.c_str(), rows + 1, sqlite3_errmsg(db));
        rows = -1;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

}  // namespace stuntway::sim
