/*
 * Changes saved numbers through transactions, from a store interface up to the static calls game
 * code uses. Settings::Update opens the transaction, lets the change work on a SettingsBatch that
 * only collects writes, then puts those writes into the store and commits them; the Settings
 * setters and AddInt all go through it. The plain Settings getters read the store directly and
 * open no transaction. Failures leave their text and count in one shared state, which lasts for
 * the process and is partly reset when a store is installed.
 */
#include "platform/settings_store.h"

#include <climits>
#include <cmath>
#include <set>

#include "core/log.h"

namespace stuntway {

// ---- SettingsStore helpers ----------------------------------------------------------------------

std::optional<int> SettingsStore::ReadInt(std::string_view key) const {
    SettingsRead r = Read(key);
    // A failed read, an absent key and a value of the other type all come back as nullopt; a
    // caller that must tell them apart needs Read itself.
    if (!r.value || !std::holds_alternative<int>(*r.value)) return std::nullopt;
    return std::get<int>(*r.value);
}

std::optional<float> SettingsStore::ReadFloat(std::string_view key) const {
    SettingsRead r = Read(key);
    if (!r.value || !std::holds_alternative<float>(*r.value)) return std::nullopt;
    return std::get<float>(*r.value);
}

bool SettingsStore::HasKey(std::string_view key) const {
    // True for either type, so a key can exist here while ReadInt on it still finds nothing.
    return Read(key).value.has_value();
}

namespace {
// A refused Put has to be rolled back here, or the transaction would stay open and the next Begin
// on a memory store would be refused.
bool WriteOne(SettingsStore& store, std::string_view key, const SettingsValue& value) {
    if (!store.Begin()) return false;
    if (!store.Put(key, value)) {
        store.Rollback();
        return false;
    }
    return store.Commit();
}
}  // namespace

bool SettingsStore::WriteInt(std::string_view key, int value) {
    return WriteOne(*this, key, value);
}
bool SettingsStore::WriteFloat(std::string_view key, float value) {
    return WriteOne(*this, key, value);
}

// ---- MemorySettingsStore ------------------------------------------------------------------------

SettingsRead MemorySettingsStore::Read(std::string_view key) const {
    auto it = mValues.find(key);
    if (it == mValues.end()) return {};
    return {it->second, false};
}

bool MemorySettingsStore::Begin() {
    // Refusing before mStaged is cleared keeps the outer transaction's staged values intact.
    if (mInTransaction) {
        Log::Error("settings store: a transaction began inside another");
        mFault = StoreFault::Other;
        return false;
    }
    mStaged.clear();
    mInTransaction = true;
    return true;
}

bool MemorySettingsStore::Put(std::string_view key, const SettingsValue& value) {
    if (!mInTransaction) {
        Log::Error("settings store: a write of " + std::string(key) + " outside a transaction");
        mFault = StoreFault::Other;
        return false;
    }
    // get_if gives null for an int, so only floats are tested. NaN and infinities are refused, but
    // the transaction stays open and the caller must still roll it back.
    if (const float* f = std::get_if<float>(&value); f && !std::isfinite(*f)) {
        Log::Error("settings store: " + std::string(key) + " cannot hold a non-finite number");
        mFault = StoreFault::Other;
        return false;
    }
    mStaged.insert_or_assign(std::string(key), value);
    return true;
}

bool MemorySettingsStore::Commit() {
    if (!mInTransaction) {
        Log::Error("settings store: a commit outside a transaction");
        mFault = StoreFault::Other;
        return false;
    }
    // Staged values reach mValues only here, so until the commit Read returns the old ones.
    for (auto& [key, value] : mStaged) mValues.insert_or_assign(key, value);
    mStaged.clear();
    mInTransaction = false;
    return true;
}

void MemorySettingsStore::Rollback() {
    mStaged.clear();
    mInTransaction = false;
}

// ---- SettingsBatch ------------------------------------------------------------------------------

int ClampToInt(long long value, std::string_view what) {
    // The value arrives in 64 bits so that an overflow is still visible: 3000000000 becomes
    // 2147483647, and -3000000000 becomes -2147483648.
    if (value >= INT_MIN && value <= INT_MAX) return static_cast<int>(value);
    int clamped = value < 0 ? INT_MIN : INT_MAX;
    Log::Error("settings: " + std::string(what) + " would be " + std::to_string(value) +
               ", past the range of a saved number; kept at " + std::to_string(clamped));
    return clamped;
}

const SettingsValue* SettingsBatch::Staged(std::string_view key) const {
    auto it = mWrites.find(key);
    return it == mWrites.end() ? nullptr : &it->second;
}

std::optional<SettingsValue> SettingsBatch::Stored(std::string_view key) {
    // Looking at the batch's own writes first makes changes add up: with 10 stored, two AddInt
    // calls of 5 read 10 and then 15, and leave 20.
    if (const SettingsValue* v = Staged(key)) return *v;
    SettingsRead r = mStore.Read(key);
    // The flag is never cleared. The getters turn a failed read into the default, so this is the
    // only trace that the number they gave was not the saved one.
    if (r.failed) mReadFailed = true;
    return r.value;
}

int SettingsBatch::GetInt(std::string_view key, int defaultValue) {
    auto v = Stored(key);
    return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : defaultValue;
}

float SettingsBatch::GetFloat(std::string_view key, float defaultValue) {
    auto v = Stored(key);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : defaultValue;
}

void SettingsBatch::SetInt(std::string_view key, int value) {
    mWrites.insert_or_assign(std::string(key), value);
}

void SettingsBatch::SetFloat(std::string_view key, float value) {
    mWrites.insert_or_assign(std::string(key), value);
}

int SettingsBatch::SetIntClamped(std::string_view key, long long value) {
    int v = ClampToInt(value, key);
    SetInt(key, v);
    return v;
}

int SettingsBatch::AddInt(std::string_view key, long long delta) {
    long long current = GetInt(key);
    // Saturate in 64 bits first: the clamp below then names the key.
    long long sum;
    // Each test subtracts on the side that cannot overflow, because signed overflow is undefined.
    // With current 1 and delta LLONG_MAX, the limit is 0, so the sum saturates and is then clamped
    // to INT_MAX.
    if (delta > 0 && current > LLONG_MAX - delta)
        sum = LLONG_MAX;
    else if (delta < 0 && current < LLONG_MIN - delta)
        sum = LLONG_MIN;
    else
        sum = current + delta;
    return SetIntClamped(key, sum);
}

// ---- Settings -----------------------------------------------------------------------------------

namespace {

struct FacadeState {
    SettingsStore* installed = nullptr;
    std::string openNotice;
    int writeFailures = 0;
    std::string writeProblem;
    std::set<std::string> problemsShown;
};

// The function-local static is built on first use, so Settings works before a store is installed.
FacadeState& State() {
    static FacadeState state;
    return state;
}

std::string ProblemText(StoreFault fault) {
    switch (fault) {
        case StoreFault::Busy: return "the save file is in use by another program";
        case StoreFault::Full: return "the disk is full";
        case StoreFault::ReadOnly: return "the save file is read-only";
        case StoreFault::Io: return "the disk reported an error";
        case StoreFault::None:
        case StoreFault::Other: break;
    }
    return "the save file could not be written";
}

// Rolls an unfinished transaction back however the change ends.
class TransactionGuard {
public:
    explicit TransactionGuard(SettingsStore& store) : mStore(store) {}
    ~TransactionGuard() {
        if (mOpen) mStore.Rollback();
    }
    bool Commit() {
        // Cleared before the store is called, so the destructor adds no Rollback after a Commit,
        // even one that returned false.
        mOpen = false;
        return mStore.Commit();
    }
    void Rollback() {
        mOpen = false;
        mStore.Rollback();
    }

private:
    SettingsStore& mStore;
    bool mOpen = true;
};

}  // namespace

void Settings::Use(SettingsStore* store) {
    FacadeState& s = State();
    s.installed = store;
    // Only the write failures belong to the replaced store; openNotice is left as it was.
    s.writeFailures = 0;
    s.writeProblem.clear();
    s.problemsShown.clear();
}

const std::string& Settings::OpenNotice() {
    return State().openNotice;
}
void Settings::SetOpenNotice(std::string notice) {
    State().openNotice = std::move(notice);
}
int Settings::WriteFailures() {
    return State().writeFailures;
}
const std::string& Settings::WriteProblem() {
    return State().writeProblem;
}

std::string Settings::TakeNewWriteProblem() {
    FacadeState& s = State();
    // insert reports false for a text already in the set. If the disk is full twice and the file
    // is then read-only, and this is called after each failure, it returns the first text, "" and
    // the second text.
    if (s.writeProblem.empty() || !s.problemsShown.insert(s.writeProblem).second) return "";
    return s.writeProblem;
}

void Settings::RecordFailure(const SettingsStore& store) {
    FacadeState& s = State();
    ++s.writeFailures;
    // Update often rolls back before this runs, so a store's Rollback must leave LastFault
    // unchanged, as the memory store's does.
    s.writeProblem = ProblemText(store.LastFault());
}

SettingsStore& Settings::Store() {
    // Values written to the fallback stay in it; installing a store later does not carry them
    // over.
    static MemorySettingsStore fallback;
    return State().installed ? *State().installed : fallback;
}

int Settings::GetInt(std::string_view key, int defaultValue) {
    return Store().ReadInt(key).value_or(defaultValue);
}
float Settings::GetFloat(std::string_view key, float defaultValue) {
    return Store().ReadFloat(key).value_or(defaultValue);
}
bool Settings::HasKey(std::string_view key) {
    return Store().HasKey(key);
}

bool Settings::SetInt(std::string_view key, int value) {
    return Update([&](SettingsBatch& b) {
               b.SetInt(key, value);
               return true;
           }) == UpdateResult::Stored;
}

bool Settings::SetFloat(std::string_view key, float value) {
    return Update([&](SettingsBatch& b) {
               b.SetFloat(key, value);
               return true;
           }) == UpdateResult::Stored;
}

bool Settings::AddInt(std::string_view key, long long delta) {
    return Update([&](SettingsBatch& b) {
               b.AddInt(key, delta);
               return true;
           }) == UpdateResult::Stored;
}

UpdateResult Settings::Update(const std::function<bool(SettingsBatch&)>& change) {
    SettingsStore& store = Store();
    // The transaction opens before the change runs, so the balances it reads are covered by the
    // same write lock as its writes.
    if (!store.Begin()) {
        RecordFailure(store);
        return UpdateResult::Failed;
    }
    TransactionGuard transaction(store);
    SettingsBatch batch(store);
    bool keep = change(batch);
    // Tested before `keep`, since a failed read may have caused the refusal: a balance read as the
    // default 0 looks like too little cash, and that must count as Failed, not Declined.
    if (batch.ReadFailed()) {
        transaction.Rollback();
        Log::Error("settings: a change was not stored because the store could not be read");
        RecordFailure(store);
        return UpdateResult::Failed;
    }
    if (!keep) {
        transaction.Rollback();
        return UpdateResult::Declined;
    }
    // The store sees no write until the change has finished. A change that returns true without
    // writing still commits and counts as Stored.
    for (const auto& [key, value] : batch.Writes()) {
        if (!store.Put(key, value)) {
            transaction.Rollback();
            RecordFailure(store);
            return UpdateResult::Failed;
        }
    }
    if (!transaction.Commit()) {
        RecordFailure(store);
        return UpdateResult::Failed;
    }
    return UpdateResult::Stored;
}

}  // namespace stuntway
