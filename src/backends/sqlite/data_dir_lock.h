// The data directory belongs to one game at a time: an exclusive SQLite lock on the file
// "stuntway.lock" inside it (a system file lock, which the system drops when the process ends,
// however it ends, kill -9 included). A second game on the same directory is refused instead of
// interleaving its writes with the first's.
#pragma once

#include <memory>
#include <string>

struct sqlite3;

namespace stuntway::sqlite {

class DataDirLock {
public:
    // The lock on `dir` (made if missing), or nullptr when another process holds it; `why` then
    // says so. A directory this process already holds shares that lock. Where no lock file can be
    // made (a read-only directory), the run goes on unlocked after one log line: the store will
    // say what it can and cannot do there.
    static std::shared_ptr<DataDirLock> Acquire(const std::string& dir, std::string* why);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    static constexpr const char* kFileName = "stuntway.lock";

private:
    DataDirLock(sqlite3* db, std::string key) : mDb(db), mKey(std::move(key)) {}
    sqlite3* mDb = nullptr;  // holds the lock; null when the run goes on unlocked
    std::string mKey;
};

}  // namespace stuntway::sqlite
