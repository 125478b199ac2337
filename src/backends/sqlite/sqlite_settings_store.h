// The settings store in one SQLite file (WAL, synchronous=FULL): every commit is on disk when it
// returns, so neither a killed process nor a power cut loses a completed write, and a batch is
// one SQLite transaction, begun with the write lock held (BEGIN IMMEDIATE).
//
// Opening tells real damage from trouble: a file that is not a database, fails its integrity
// check or holds tables that are not ours is moved aside (never deleted) and a fresh one made;
// a busy, full, unreadable, read-only or unopenable file is kept as it is, the run plays on a
// memory store and the next start tries again. A zero-length file is a new store.
#pragma once

#include <memory>
#include <string>

#include "platform/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace stuntway::sqlite {

struct SqliteStoreOptions {
    std::string vfs;           // SQLite file layer by name; "" the system's own
    int busyTimeoutMs = 2000;  // how long a transaction waits for another writer's lock
};

enum class OpenStatus {
    Opened,       // the file (found or new) is the store
    MovedAside,   // it was damaged or not ours: moved aside; a fresh file is the store if made
    Unavailable,  // busy, full disk, I/O error or cannot be opened: kept, tried again next start
    ReadOnly,     // it can be read but not written: kept
};

class SqliteSettingsStore;

struct StoreOpening {
    std::unique_ptr<SqliteSettingsStore> store;  // null: this run cannot save to the file
    OpenStatus status = OpenStatus::Opened;
    std::string notice;   // what the player must be told; "" when all is well
    std::string movedTo;  // where a damaged file went
};

class SqliteSettingsStore : public SettingsStore {
public:
    static StoreOpening OpenFile(const std::string& path, const SqliteStoreOptions& options = {});
    // As OpenFile; nullptr when the file cannot be the store, `notice` then says why.
    static std::unique_ptr<SqliteSettingsStore> Open(const std::string& path, std::string* notice);
    // Every value the file at `path` holds, in a memory store, without writing to the file;
    // nullptr when it cannot be read. For a run that cannot save: the progress stays on screen.
    static std::unique_ptr<MemorySettingsStore> ReadCopy(const std::string& path,
                                                         const SqliteStoreOptions& options = {});
    ~SqliteSettingsStore() override;

    SettingsRead Read(std::string_view key) const override;
    bool Begin() override;
    bool Put(std::string_view key, const SettingsValue& value) override;
    bool Commit() override;
    void Rollback() override;
    StoreFault LastFault() const override { return mFault; }

    const std::string& Path() const { return mPath; }

private:
    SqliteSettingsStore(sqlite3* db, std::string path);
    bool Prepare();
    bool Step(sqlite3_stmt* statement, const std::string& what);

    sqlite3* mDb = nullptr;
    sqlite3_stmt* mRead = nullptr;
    sqlite3_stmt* mWrite = nullptr;
    sqlite3_stmt* mBegin = nullptr;
    sqlite3_stmt* mCommit = nullptr;
    sqlite3_stmt* mRollback = nullptr;
    std::string mPath;
    mutable StoreFault mFault = StoreFault::None;
};

}  // namespace stuntway::sqlite
