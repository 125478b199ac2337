#include "backends/sqlite/sqlite_settings_store.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "core/log.h"

namespace stuntway::sqlite {
namespace {

constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;

// Opens the file and checks it; on any failure returns nullptr and the reason.
sqlite3* OpenChecked(const std::string& path, std::string& reason) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    auto exec = [&](const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            reason = err ? err : sqlite3_errmsg(db);
            sqlite3_free(err);
            return false;
        }
        return true;
    };
    std::string check;
    bool ok = exec("PRAGMA journal_mode=WAL;") && exec("PRAGMA synchronous=FULL;");
    if (ok) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(st, 0);
                if (t) check += reinterpret_cast<const char*>(t);
            }
            if (check.empty()) check = sqlite3_errmsg(db);
        } else {
            check = sqlite3_errmsg(db);
        }
        sqlite3_finalize(st);
        if (check != "ok") {
            reason = "integrity check failed: " + check;
            ok = false;
        }
    }
    ok = ok && exec(
                   "CREATE TABLE IF NOT EXISTS settings ("
                   " key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                   " ival INTEGER, fval REAL) WITHOUT ROWID;");
    if (!ok) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

std::string Timestamp() {
    std::time_t t = std::time(nullptr);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", std::gmtime(&t));
    return buf;
}

// Moves the store and its WAL side files out of the way; returns the new name.
std::string MoveAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::string base = path + ".corrupt-" + Timestamp();
    std::string target = base;
    for (int n = 1; fs::exists(target); ++n) target = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) return "";
    for (const char* side : {"-wal", "-shm"})
        if (fs::exists(path + side)) fs::rename(path + side, target + side, ec);
    return target;
}

}  // namespace

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const std::string& path,
                                                               std::string* notice) {
    std::string reason;
    sqlite3* db = OpenChecked(path, reason);
    if (!db) {
        std::string moved = std::filesystem::exists(path) ? MoveAside(path) : "";
        std::string line = "settings store " + path + " could not be opened (" + reason + ")";
        line += moved.empty() ? "" : "; the damaged file was moved aside to " + moved;
        line += "; starting with empty saved progress";
        Log::Error(line);
        if (notice) *notice = line;
        db = OpenChecked(path, reason);
        if (!db) {
            std::string fail = "settings store " + path + " cannot be created (" + reason +
                               "); progress will not be saved this run";
            Log::Error(fail);
            if (notice) *notice = fail;
            return nullptr;
        }
    }
    std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(db, path));
    if (!store->Prepare()) return nullptr;
    return store;
}

SqliteSettingsStore::SqliteSettingsStore(sqlite3* db, std::string path)
    : mDb(db), mPath(std::move(path)) {}

SqliteSettingsStore::~SqliteSettingsStore() {
    sqlite3_finalize(mRead);
    sqlite3_finalize(mWrite);
    sqlite3_close(mDb);
}

bool SqliteSettingsStore::Prepare() {
    bool ok =
        sqlite3_prepare_v2(mDb, "SELECT kind, ival, fval FROM settings WHERE key = ?1;", -1,
                           &mRead, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(mDb,
                           "INSERT INTO settings(key, kind, ival, fval) VALUES(?1, ?2, ?3, ?4) "
                           "ON CONFLICT(key) DO UPDATE SET kind = ?2, ival = ?3, fval = ?4;",
                           -1, &mWrite, nullptr) == SQLITE_OK;
    if (!ok) Log::Error(std::string("settings store: ") + sqlite3_errmsg(mDb));
    return ok;
}

namespace {
struct Row {
    int kind;
    long long ival;
    double fval;
};
std::optional<Row> ReadRow(sqlite3* db, sqlite3_stmt* st, std::string_view key) {
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<Row> row;
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        row = Row{sqlite3_column_int(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_double(st, 2)};
    else if (rc != SQLITE_DONE)
        Log::Error(std::string("settings store read failed: ") + sqlite3_errmsg(db));
    sqlite3_reset(st);
    return row;
}
}  // namespace

std::optional<int> SqliteSettingsStore::ReadInt(std::string_view key) const {
    auto row = ReadRow(mDb, mRead, key);
    if (!row || row->kind != kKindInt) return std::nullopt;
    return static_cast<int>(row->ival);
}

std::optional<float> SqliteSettingsStore::ReadFloat(std::string_view key) const {
    auto row = ReadRow(mDb, mRead, key);
    if (!row || row->kind != kKindFloat) return std::nullopt;
    return static_cast<float>(row->fval);
}

bool SqliteSettingsStore::HasKey(std::string_view key) const {
    return ReadRow(mDb, mRead, key).has_value();
}

bool SqliteSettingsStore::Write(std::string_view key, int kind, long long ival, double fval) {
    sqlite3_reset(mWrite);
    sqlite3_bind_text(mWrite, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(mWrite, 2, kind);
    if (kind == kKindInt) {
        sqlite3_bind_int64(mWrite, 3, ival);
        sqlite3_bind_null(mWrite, 4);
    } else {
        sqlite3_bind_null(mWrite, 3);
        sqlite3_bind_double(mWrite, 4, fval);
    }
    int rc = sqlite3_step(mWrite);
    sqlite3_reset(mWrite);
    if (rc != SQLITE_DONE) {
        Log::Error("settings store write of " + std::string(key) + " failed: " + sqlite3_errmsg(mDb));
        return false;
    }
    return true;
}

bool SqliteSettingsStore::WriteInt(std::string_view key, int value) {
    return Write(key, kKindInt, value, 0);
}

bool SqliteSettingsStore::WriteFloat(std::string_view key, float value) {
    return Write(key, kKindFloat, 0, value);
}

}  // namespace stuntway::sqlite
