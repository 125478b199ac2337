/*
 * Keeps integer and float settings in one SQLite table and decides what to do with a file that
 * cannot serve as the store. OpenFile runs OpenChecked, which tests access, journal mode,
 * integrity and schema in turn. A damaged or foreign file is moved aside and a new one made, while
 * a passing trouble leaves the file in place. ReadCopy is the separate read-only way in, filling a
 * memory store. In an open store, writes are grouped by Begin, Put and Commit or Rollback, and
 * mFault keeps the kind of the latest failure.
 */
#include "backends/sqlite/sqlite_settings_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "core/log.h"

namespace stuntway::sqlite {
namespace {
namespace fs = std::filesystem;

// These numbers are stored in the kind column, so changing them would make existing rows
// unreadable or misread.
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
// Far more rows than the game has keys: a bound on every loop over a file we did not write.
constexpr int kMaxRows = 100000;

// Must agree with the column list in CheckSchema, or the store's own file would be moved aside as
// foreign. WITHOUT ROWID matters there too: an ordinary table with a text key would add an
// automatic index to sqlite_master, a second entry that the check refuses.
const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings ("
    " key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
    " ival INTEGER, fval REAL) WITHOUT ROWID;";

StoreFault FaultOf(int rc) {
    // The low byte is the primary code: SQLITE_IOERR_READ is 266, and 266 & 0xff is 10,
    // SQLITE_IOERR.
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return StoreFault::Busy;
        case SQLITE_FULL: return StoreFault::Full;
        case SQLITE_READONLY: return StoreFault::ReadOnly;
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN: return StoreFault::Io;
        default: return StoreFault::Other;
    }
}

// What stopped a file from becoming the store.
enum class Trouble { None, Damaged, NotOurs, Unavailable, ReadOnly };

// Only these codes say the file itself is bad; anything else (busy, full, I/O, no memory, no
// permission) is about this moment and leaves the file alone.
Trouble TroubleOf(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return Trouble::Damaged;
        case SQLITE_READONLY: return Trouble::ReadOnly;
        default: return Trouble::Unavailable;
    }
}

// The db is set exactly when trouble is None, and the receiver then owns the connection. Every
// failure path closes it before returning.
struct Attempt {
    sqlite3* db = nullptr;
    Trouble trouble = Trouble::None;
    std::string reason;
};

Attempt Give(sqlite3* db, Trouble trouble, std::string reason) {
    sqlite3_close(db);
    return {nullptr, trouble, std::move(reason)};
}

Attempt FailWith(sqlite3* db, int rc) {
    // The message belongs to the connection, so it is copied before Give closes it. Without a
    // connection only the code's general text is available.
    std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return Give(db, TroubleOf(rc), reason);
}

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The text rows of a statement, at most `limit` of them; the step's error code on failure.
int Rows(sqlite3* db, const char* sql, int limit, std::vector<std::string>& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW && static_cast<int>(out.size()) < limit) {
        std::string row;
        // Columns are joined with a bar and a null becomes empty text, so a row of type and name
        // reads "table|settings".
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const unsigned char* t = sqlite3_column_text(st, c);
            row += (c ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "");
        }
        out.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    // SQLITE_ROW here means the limit ended the loop, which counts as success.
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Our table and nothing else; an empty database gets it made.
Attempt CheckSchema(sqlite3* db) {
    std::vector<std::string> entries;
    int rc = Rows(db, "SELECT type, name FROM sqlite_master;", 100, entries);
    if (rc != SQLITE_OK) return FailWith(db, rc);
    if (entries.empty()) {
        rc = Exec(db, kCreateTable);
        if (rc != SQLITE_OK) return FailWith(db, rc);
        return {db, Trouble::None, ""};
    }
    // One foreign table, index, view or trigger is enough to refuse the file, so another program's
    // database is not written into.
    for (const std::string& e : entries)
        if (e != "table|settings") return Give(db, Trouble::NotOurs, "it holds " + e);
    std::vector<std::string> columns;
    rc = Rows(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('settings');", 100,
              columns);
    if (rc != SQLITE_OK) return FailWith(db, rc);
    // Each entry is name, type, not-null flag and place in the primary key, in table order:
    // "key|TEXT|1|1" is a required text column that is the key.
    const std::vector<std::string> ours = {"key|TEXT|1|1", "kind|INTEGER|1|0", "ival|INTEGER|0|0",
                                           "fval|REAL|0|0"};
    if (columns != ours) return Give(db, Trouble::NotOurs, "its settings table has other columns");
    return {db, Trouble::None, ""};
}

Attempt OpenChecked(const std::string& path, const SqliteStoreOptions& options) {
    std::error_code ec;
    // An empty file whose journal holds pages: SQLite would delete that journal as stale.
    if (fs::exists(path, ec) && fs::file_size(path, ec) == 0 && !ec &&
        fs::exists(path + "-wal", ec) && fs::file_size(path + "-wal", ec) > 0 && !ec)
        return {nullptr, Trouble::Damaged, "the file is empty but its journal is not"};

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             options.vfs.empty() ? nullptr : options.vfs.c_str());
    if (rc != SQLITE_OK) return FailWith(db, rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, options.busyTimeoutMs);
    // SQLite may open a file read-only and still return SQLITE_OK when writing is not permitted,
    // so this has to be asked separately.
    if (sqlite3_db_readonly(db, "main") == 1)
        return Give(db, Trouble::ReadOnly, "the file can be read but not written");

    std::vector<std::string> mode;
    rc = Rows(db, "PRAGMA journal_mode=WAL;", 1, mode);
    if (rc != SQLITE_OK) return FailWith(db, rc);
    if (mode.empty() || mode[0] != "wal")
        return Give(db, Trouble::Unavailable, "its write-ahead journal cannot be used");
    // In WAL mode FULL syncs the journal at each commit; with NORMAL the latest commits could be
    // lost in a power cut.
    rc = Exec(db, "PRAGMA synchronous=FULL;");
    if (rc != SQLITE_OK) return FailWith(db, rc);

    std::vector<std::string> check;
    rc = Rows(db, "PRAGMA integrity_check(20);", 20, check);
    if (rc != SQLITE_OK) return FailWith(db, rc);
    // A sound file gives the single row "ok"; otherwise each row describes a problem, and the
    // first one becomes the reason.
    if (check.size() != 1 || check[0] != "ok") {
        std::string what = check.empty() ? std::string("no answer") : check[0];
        return Give(db, Trouble::Damaged, "integrity check failed: " + what);
    }
    return CheckSchema(db);
}

std::string Timestamp() {
    std::time_t t = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &parts);
    return buf;
}

// Moves the store and its WAL side files out of the way; returns the new name, "" on failure.
std::string MoveAside(const std::string& path) {
    std::error_code ec;
    std::string base = path + ".corrupt-" + Timestamp();
    std::string target = base;
    // Two moves within the same second would get the same name, so the later one gets "-1", then
    // "-2", up to "-999". If that is taken too, nothing is moved.
    for (int n = 1; fs::exists(target, ec) && n < 1000; ++n)
        target = base + "-" + std::to_string(n);
    if (fs::exists(target, ec)) return "";
    // The main file goes first: if it cannot be renamed, the side files have not been touched and
    // the set stays together.
    fs::rename(path, target, ec);
    if (ec) return "";
    // The side files keep their suffix behind the new name, so the moved database still finds its
    // journal and the next store does not meet an old one.
    for (const char* side : {"-wal", "-shm"}) {
        if (!fs::exists(path + side, ec)) continue;
        fs::rename(path + side, target + side, ec);
        if (ec)
            Log::Error("settings store: " + path + side + " stays where it is: " + ec.message());
    }
    return target;
}

// A row's value, range-checked; nullopt (with a log line) for one we cannot take as it is.
std::optional<SettingsValue> RowValue(sqlite3_stmt* st, int first, std::string_view key) {
    // The columns from `first` on must be kind, ival, fval: Read passes 0, while CopyRows passes 1
    // because the key comes before them.
    int kind = sqlite3_column_int(st, first);
    if (kind == kKindInt && sqlite3_column_type(st, first + 1) == SQLITE_INTEGER)
        return ClampToInt(sqlite3_column_int64(st, first + 1), key);
    int type = sqlite3_column_type(st, first + 2);
    if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
        double d = sqlite3_column_double(st, first + 2);
        // The range is tested before the cast, since a double beyond float range cannot be
        // converted: 1e39 is over FLT_MAX, about 3.4e38, and reads as absent.
        if (std::isfinite(d) && std::fabs(d) <= FLT_MAX) return static_cast<float>(d);
    }
    Log::Error("settings store: the value of " + std::string(key) +
               " is unreadable; it reads as absent");
    return std::nullopt;
}

}  // namespace

StoreOpening SqliteSettingsStore::OpenFile(const std::string& path,
                                           const SqliteStoreOptions& options) {
    StoreOpening out;
    Attempt a = OpenChecked(path, options);
    // Only these two troubles are about the content of the file. A busy, full or read-only one
    // skips this block and is not moved.
    if (a.trouble == Trouble::Damaged || a.trouble == Trouble::NotOurs) {
        std::string moved = MoveAside(path);
        if (!moved.empty()) {
            out.status = OpenStatus::MovedAside;
            out.movedTo = moved;
            std::string line = a.trouble == Trouble::NotOurs
                                   ? "settings store " + path + " is not a store of this game (" +
                                         a.reason + "); it was moved aside to " + moved
                                   : "settings store " + path + " could not be opened (" +
                                         a.reason + "); the damaged file was moved aside to " +
                                         moved;
            line += "; starting with empty saved progress";
            Log::Error(line);
            out.notice = "Your saved progress could not be used.\n" + line;
            // The path is free now, so this second attempt normally creates an empty store. If it
            // fails, the status stays MovedAside and the result carries no store.
            a = OpenChecked(path, options);
            if (!a.db) {
                std::string fail = "a new settings store cannot be made (" + a.reason +
                                   "); progress will not be saved this run";
                Log::Error(fail);
                out.notice += "\n" + fail;
                return out;
            }
        } else {
            // With the file still in place, the case is handled below like any other store that
            // cannot be used now.
            a.trouble = Trouble::Unavailable;
            a.reason += "; it cannot be moved aside";
        }
    }
    if (!a.db) {
        out.status =
            a.trouble == Trouble::ReadOnly ? OpenStatus::ReadOnly : OpenStatus::Unavailable;
        std::string line = "settings store " + path + " cannot be used now (" + a.reason +
                           "); it is kept as it is and tried again at the next start";
        Log::Error(line);
        out.notice = "Your progress cannot be saved this time.\n" + line;
        return out;
    }
    // The store owns the connection from here on, so a failed Prepare closes it when the store is
    // destroyed.
    std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(a.db, path));
    if (!store->Prepare()) {
        out.status = OpenStatus::Unavailable;
        out.notice = "Your progress cannot be saved this time.\nsettings store " + path +
                     " cannot be used now; it is kept as it is and tried again at the next start";
        return out;
    }
    out.store = std::move(store);
    return out;
}

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const std::string& path,
                                                               std::string* notice) {
    StoreOpening opening = OpenFile(path);
    // The status and the moved file's name are dropped here; callers that need them use OpenFile.
    if (notice) *notice = opening.notice;
    return std::move(opening.store);
}

namespace {

// Every row of the settings table into `copy`; false when the file could not be read whole.
bool CopyRows(sqlite3* db, MemorySettingsStore& copy) {
    sqlite3_stmt* st = nullptr;
    int rc =
        sqlite3_prepare_v2(db, "SELECT key, kind, ival, fval FROM settings;", -1, &st, nullptr);
    // All rows go into the copy inside one transaction of its own, committed only if reading ended
    // without an error.
    bool ok = rc == SQLITE_OK && copy.Begin();
    for (int rows = 0; ok && (rc = sqlite3_step(st)) == SQLITE_ROW && rows < kMaxRows; ++rows) {
        const unsigned char* k = sqlite3_column_text(st, 0);
        if (!k) continue;
        // The byte count is passed so that a key with a zero byte inside is not cut short.
        std::string key(reinterpret_cast<const char*>(k), sqlite3_column_bytes(st, 0));
        // A row whose value is unreadable is left out and does not fail the copy; a refused Put
        // does.
        if (auto value = RowValue(st, 1, key)) ok = copy.Put(key, *value);
    }
    ok = ok && (rc == SQLITE_DONE || rc == SQLITE_ROW) && copy.Commit();
    sqlite3_finalize(st);
    return ok;
}

// "file:" URI of a path, for the open flags a plain name cannot carry.
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        // These characters have a meaning of their own in a URI, so "a#1" becomes "a%231". Without
        // this, a question mark in the path would start the parameters.
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    return uri;
}

}  // namespace

std::unique_ptr<MemorySettingsStore> SqliteSettingsStore::ReadCopy(
    const std::string& path, const SqliteStoreOptions& options) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return nullptr;
    // Opening as immutable ignores the journal, so a journal with content rules that way out: the
    // copy would lack its latest commits. The error is tested last because file_size returns a
    // huge number on failure.
    std::error_code walError;
    bool journalHoldsPages = fs::exists(path + "-wal", walError) &&
                             fs::file_size(path + "-wal", walError) > 0 && !walError;
    // Read-only, then (on a medium where not even the journal's index can be made, and with no
    // journal that holds pages) as a file nothing else changes.
    std::string names[] = {path,
                           journalHoldsPages ? std::string() : FileUri(path) + "?immutable=1"};
    std::string why;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                 options.vfs.empty() ? nullptr : options.vfs.c_str());
        if (rc == SQLITE_OK) {
            // Caps the wait at half a second: 5000 becomes 500, while 200 stays 200.
            sqlite3_busy_timeout(db, std::min(options.busyTimeoutMs, 500));
            // Each attempt fills a new copy, so rows read before a failure do not mix with those
            // of the next attempt.
            auto copy = std::make_unique<MemorySettingsStore>();
            if (CopyRows(db, *copy)) {
                sqlite3_close(db);
                return copy;
            }
        }
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
    }
    Log::Error("settings store " + path + " cannot be read either: " + why);
    return nullptr;
}

SqliteSettingsStore::SqliteSettingsStore(sqlite3* db, std::string path)
    : mDb(db), mPath(std::move(path)) {}

SqliteSettingsStore::~SqliteSettingsStore() {
    // Statements go before the connection, because sqlite3_close refuses to close while one is
    // left. Those that Prepare did not reach are null, which finalize accepts.
    for (sqlite3_stmt* st : {mRead, mWrite, mBegin, mCommit, mRollback}) sqlite3_finalize(st);
    sqlite3_close(mDb);
}

bool SqliteSettingsStore::Prepare() {
    auto prepare = [&](const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v2(mDb, sql, -1, out, nullptr) == SQLITE_OK;
    };
    // The chain stops at the first failure, so the logged message belongs to that statement. BEGIN
    // IMMEDIATE takes the write lock at once, which makes a busy store show up in Begin and not
    // halfway through the writes.
    bool ok = prepare("SELECT kind, ival, fval FROM settings WHERE key = ?1;", &mRead) &&
              prepare(
                  "INSERT INTO settings(key, kind, ival, fval) VALUES(?1, ?2, ?3, ?4) "
                  "ON CONFLICT(key) DO UPDATE SET kind = ?2, ival = ?3, fval = ?4;",
                  &mWrite) &&
              prepare("BEGIN IMMEDIATE;", &mBegin) && prepare("COMMIT;", &mCommit) &&
              prepare("ROLLBACK;", &mRollback);
    if (!ok) Log::Error("settings store " + mPath + ": " + sqlite3_errmsg(mDb));
    return ok;
}

bool SqliteSettingsStore::Step(sqlite3_stmt* statement, const std::string& what) {
    int rc = sqlite3_step(statement);
    bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) {
        // A success does not clear mFault, so it is meaningful only after a call that failed.
        mFault = FaultOf(rc);
        Log::Error("settings store " + what + " failed: " + sqlite3_errmsg(mDb));
    }
    // Reset after a failure too, otherwise the statement could not run again with new values. The
    // error text is read before it.
    sqlite3_reset(statement);
    return ok;
}

SettingsRead SqliteSettingsStore::Read(std::string_view key) const {
    sqlite3_reset(mRead);
    // SQLITE_TRANSIENT makes SQLite copy the key, as the binding stays in the statement after the
    // caller's text may be gone.
    sqlite3_bind_text(mRead, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    SettingsRead out;
    int rc = sqlite3_step(mRead);
    // Three outcomes: a row gives its value, no row leaves the value empty, and an error sets
    // failed, so a caller can tell a missing key from a store it could not read. An unreadable
    // value counts as missing.
    if (rc == SQLITE_ROW) {
        out.value = RowValue(mRead, 0, key);
    } else if (rc != SQLITE_DONE) {
        out.failed = true;
        mFault = FaultOf(rc);
        Log::Error("settings store read of " + std::string(key) +
                   " failed: " + sqlite3_errmsg(mDb));
    }
    // Ends the read, so that no old snapshot stays open between calls.
    sqlite3_reset(mRead);
    return out;
}

bool SqliteSettingsStore::Begin() {
    // Autocommit is off exactly while a transaction is open, so no flag of our own is needed.
    if (!sqlite3_get_autocommit(mDb)) {
        mFault = StoreFault::Other;
        Log::Error("settings store: a transaction began inside another");
        return false;
    }
    return Step(mBegin, "transaction start");
}

bool SqliteSettingsStore::Put(std::string_view key, const SettingsValue& value) {
    sqlite3_reset(mWrite);
    sqlite3_bind_text(mWrite, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // The column of the other kind is set to null, so a key can change type: 7 and then 2.5 leaves
    // kind 1, a null ival and 2.5 in fval.
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(mWrite, 2, kKindInt);
        sqlite3_bind_int64(mWrite, 3, *i);
        sqlite3_bind_null(mWrite, 4);
    } else {
        float f = std::get<float>(value);
        // SQLite would store a NaN as null, and the row would then be unreadable. Returning before
        // the step leaves the old value in place.
        if (!std::isfinite(f)) {
            mFault = StoreFault::Other;
            Log::Error("settings store: " + std::string(key) + " cannot hold a non-finite number");
            return false;
        }
        sqlite3_bind_int(mWrite, 2, kKindFloat);
        sqlite3_bind_null(mWrite, 3);
        sqlite3_bind_double(mWrite, 4, f);
    }
    return Step(mWrite, "write of " + std::string(key));
}

bool SqliteSettingsStore::Commit() {
    if (Step(mCommit, "commit")) return true;
    // A commit that failed on a full disk or an I/O error may leave the transaction open.
    StoreFault why = mFault;
    // After some errors SQLite has already rolled back by itself, and a second ROLLBACK would
    // fail. When the transaction is still open it must end here, or the next Begin would be
    // refused.
    if (!sqlite3_get_autocommit(mDb)) Step(mRollback, "rollback");
    // A failing rollback overwrites mFault, but the caller needs to know why the commit failed.
    mFault = why;
    return false;
}

void SqliteSettingsStore::Rollback() {
    // Without an open transaction this does nothing, so it may be called after a failed Commit.
    if (!sqlite3_get_autocommit(mDb)) Step(mRollback, "rollback");
}

}  // namespace stuntway::sqlite
