// The settings store in one SQLite file (WAL, synchronous=FULL): every write is committed and
// on disk when it returns, so neither a killed process nor a power cut loses a completed write.
// A file that cannot be opened or fails its integrity check is moved aside, never deleted.
#pragma once

#include <memory>
#include <string>

#include "platform/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace stuntway::sqlite {

class SqliteSettingsStore : public SettingsStore {
public:
    // Opens or creates the store at `path`. A damaged file is moved aside to
    // "<path>.corrupt-<time>" and a fresh store is made; `notice` then tells the player what
    // happened. nullptr when not even a fresh file can be made (the notice says why).
    static std::unique_ptr<SqliteSettingsStore> Open(const std::string& path, std::string* notice);
    ~SqliteSettingsStore() override;

    std::optional<int> ReadInt(std::string_view key) const override;
    std::optional<float> ReadFloat(std::string_view key) const override;
    bool WriteInt(std::string_view key, int value) override;
    bool WriteFloat(std::string_view key, float value) override;
    bool HasKey(std::string_view key) const override;

    const std::string& Path() const { return mPath; }

private:
    SqliteSettingsStore(sqlite3* db, std::string path);
    bool Prepare();
    bool Write(std::string_view key, int kind, long long ival, double fval);

    sqlite3* mDb = nullptr;
    sqlite3_stmt* mRead = nullptr;
    sqlite3_stmt* mWrite = nullptr;
    std::string mPath;
};

}  // namespace stuntway::sqlite
