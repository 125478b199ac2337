// The settings store: the game's only save. Text keys, each holding a 32-bit int or float.
// A read of an absent key (or of a key holding the other type) gives the caller's default and
// never creates the key; every write is durable when it returns. Keys that change together
// (a purchase: the cash and the vehicle; an exchange: coins for diamonds) go in one batch, which
// lands whole or not at all, and a balance is read, checked, changed and written inside that
// batch, so no other writer slips between.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace stuntway {

using SettingsValue = std::variant<int, float>;

// Why the store could not do what it was asked.
enum class StoreFault { None, Busy, Full, ReadOnly, Io, Other };

// What a read found: a value, nothing (absent), or `failed` (the store could not be read; the
// caller must not take that for an absent key).
struct SettingsRead {
    std::optional<SettingsValue> value;
    bool failed = false;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual SettingsRead Read(std::string_view key) const = 0;
    // One transaction: Begin takes the store's write lock (another writer waits or fails), Put
    // stages a value, Commit makes every staged value durable at once. Each returns false (after
    // one error line) when its step failed; after a failed Commit nothing has changed. Rollback
    // drops what was staged. LastFault() says why the last step failed.
    virtual bool Begin() = 0;
    virtual bool Put(std::string_view key, const SettingsValue& value) = 0;
    virtual bool Commit() = 0;
    virtual void Rollback() = 0;
    virtual StoreFault LastFault() const = 0;

    std::optional<int> ReadInt(std::string_view key) const;
    std::optional<float> ReadFloat(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    // One key in a transaction of its own; false when it was not stored.
    bool WriteInt(std::string_view key, int value);
    bool WriteFloat(std::string_view key, float value);
};

// For unit tests and as the store of a run that cannot save.
class MemorySettingsStore : public SettingsStore {
public:
    SettingsRead Read(std::string_view key) const override;
    bool Begin() override;
    bool Put(std::string_view key, const SettingsValue& value) override;
    bool Commit() override;
    void Rollback() override;
    StoreFault LastFault() const override { return mFault; }

private:
    using Values = std::map<std::string, SettingsValue, std::less<>>;
    Values mValues;
    Values mStaged;
    bool mInTransaction = false;
    StoreFault mFault = StoreFault::None;
};

// The reads and writes of one all-or-nothing change. Reads see the batch's own writes first.
// Integers are computed in 64 bits and clamped to the int range with a log line, so a balance
// never wraps.
class SettingsBatch {
public:
    explicit SettingsBatch(const SettingsStore& store) : mStore(store) {}

    int GetInt(std::string_view key, int defaultValue = 0);
    float GetFloat(std::string_view key, float defaultValue = 0.0f);
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    // Stores `value` clamped to the int range; returns what will be stored.
    int SetIntClamped(std::string_view key, long long value);
    // key := key + delta, clamped; returns the new value.
    int AddInt(std::string_view key, long long delta);

    // A read failed: the batch must not be stored, whatever it computed.
    bool ReadFailed() const { return mReadFailed; }
    const std::map<std::string, SettingsValue, std::less<>>& Writes() const { return mWrites; }

private:
    const SettingsValue* Staged(std::string_view key) const;
    std::optional<SettingsValue> Stored(std::string_view key);

    const SettingsStore& mStore;
    std::map<std::string, SettingsValue, std::less<>> mWrites;
    bool mReadFailed = false;
};

enum class UpdateResult {
    Stored,    // every write of the batch is durable
    Declined,  // the change chose to write nothing (not enough cash, say)
    Failed,    // nothing was stored: the store failed (the player must be told)
};

// `value` clamped to the int range, with a log line naming `what` when it had to be.
int ClampToInt(long long value, std::string_view what);

// What game code calls: reads and writes over the store the app installed. Every write reports
// whether it was stored; a failure is also kept for the player's notice.
class Settings {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static bool HasKey(std::string_view key);
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    // key := key + delta in one transaction, computed wide and clamped.
    static bool AddInt(std::string_view key, long long delta);
    // Runs `change` over a batch inside one transaction and stores its writes together, unless it
    // returns false (Declined) or a read or write fails (Failed). `change` may run only batch
    // calls, never Settings itself, and must not keep the batch.
    static UpdateResult Update(const std::function<bool(SettingsBatch&)>& change);

    // The app (or a test fixture) installs the store; not owned. Without one, a memory store.
    // Installing a store forgets the write failures seen on the last one.
    static void Use(SettingsStore* store);
    // What the player must be told about the saved progress this run (a damaged store was moved
    // aside, or nothing can be saved); empty when all is well. Cleared once shown.
    static const std::string& OpenNotice();
    static void SetOpenNotice(std::string notice);
    // Writes that failed since the store was installed, and what the player should be told about
    // the latest, e.g. "the disk is full".
    static int WriteFailures();
    static const std::string& WriteProblem();
    // The latest write problem if it was not handed out before, else "": each problem is shown
    // to the player once a run.
    static std::string TakeNewWriteProblem();
    static SettingsStore& Store();

private:
    static void RecordFailure(const SettingsStore& store);
};

}  // namespace stuntway
