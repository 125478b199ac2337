/*
 * Holds a data directory by keeping an exclusive SQLite transaction open on its lock file. Held
 * maps each directory to a weak pointer, so callers in this process share one lock, which ends
 * with its last owner.
 */
#include "backends/sqlite/data_dir_lock.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>

#include "core/log.h"

namespace stuntway::sqlite {
namespace fs = std::filesystem;

namespace {
std::map<std::string, std::weak_ptr<DataDirLock>>& Held() {
    static std::map<std::string, std::weak_ptr<DataDirLock>> held;
    return held;
}
}  // namespace

std::shared_ptr<DataDirLock> DataDirLock::Acquire(const std::string& dir, std::string* why) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    fs::path canonical = fs::weakly_canonical(dir, ec);
    // The canonical path makes different spellings of one directory share a key.
    std::string key = ec ? dir : canonical.string();
    // A second connection from this process would be refused as busy by the first, so the existing
    // lock is handed out instead.
    if (auto held = Held()[key].lock()) return held;

    std::string file = (fs::path(key) / kFileName).string();
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // No wait: a lock that is held now is held by a running game. The transaction stays open
    // (it writes nothing) for as long as the lock is wanted.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        db = nullptr;
        if ((rc & 0xff) == SQLITE_BUSY) {
            if (why)
                *why = "another game is already running on the data directory " + dir +
                       " (it holds " + file + ")";
            return nullptr;
        }
        Log::Error("data directory " + dir + " cannot be locked (" + reason +
                   "); going on without the lock");
    }
    std::shared_ptr<DataDirLock> lock(new DataDirLock(db, key));
    Held()[key] = lock;
    return lock;
}

DataDirLock::~DataDirLock() {
    // Closing the connection rolls the open transaction back and frees the lock; closing null does
    // nothing.
    sqlite3_close(mDb);
    auto it = Held().find(mKey);
    // An entry that already belongs to a live lock is kept.
    if (it != Held().end() && it->second.expired()) Held().erase(it);
}

}  // namespace stuntway::sqlite
