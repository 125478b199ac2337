// Batches: all or nothing on the file, whatever write fails; read-add-write under one lock across
// processes; balances computed wide and clamped.
#include <sqlite3.h>

#include <climits>
#include <cmath>

#include "store_fixture.h"

namespace stuntway::testing {
namespace {

using sqlite::Fault;
using sqlite::FaultVfs;

// A purchase: cash down by the price, the vehicle owned, together.
UpdateResult Buy(int model, int price) {
    // The cash is read inside the batch that charges it, so the check and the charge work on one
    // value. Returning false gives up the whole batch as Declined; a price equal to the cash
    // passes and leaves 0.
    return Settings::Update([&](SettingsBatch& b) {
        if (b.GetInt("cashin") < price) return false;
        b.AddInt("cashin", -price);
        b.SetInt("car" + std::to_string(model), 1);
        return true;
    });
}

// Each attempt seeds 5000 through an ordinary connection, then buys for 2500 through the faulty
// one. The file may afterwards hold 2500 and the car, or 5000 and no car, but no mixture.
TEST_F(StoreTest, ABatchLandsWholeOrNotAtAllWhicheverWriteFails) {
    // Fail the first, second, ... write of the transaction until one gets through whole.
    struct Case {
        Fault fault;
        StoreFault reported;
    };
    // Each injected fault is paired with the reason the store must report for it.
    for (Case c :
         {Case{Fault::DiskFull, StoreFault::Full}, Case{Fault::WriteError, StoreFault::Io}}) {
        int failedAt = 0;
        for (int after = 0; after < 40; ++after) {
            SCOPED_TRACE("fault " + std::to_string(static_cast<int>(c.fault)) + " after " +
                         std::to_string(after) + " writes");
            // The break below leaves only the inner loop, so the second fault would otherwise
            // start on a file that already holds the purchase.
            fs::remove_all(dir);
            fs::create_directories(dir);
            {
                auto s = Open();
                ASSERT_TRUE(s);
                ASSERT_TRUE(s->WriteInt("cashin", 5000));
            }
            // Declared outside the block because it is checked after the faulty store has closed.
            UpdateResult result;
            {
                sqlite::StoreOpening o = OpenFaulty();
                ASSERT_TRUE(o.store) << o.notice;
                Settings::Use(o.store.get());
                // Armed only once the store is open, so the count of writes starts with the
                // purchase and not with the opening.
                FaultVfs::Arm(c.fault, after);
                result = Buy(3, 2500);
                // Disarmed before the store closes, so the fault strikes nothing but the purchase.
                FaultVfs::Disarm();
                if (result == UpdateResult::Failed) {
                    EXPECT_EQ(o.store->LastFault(), c.reported);
                    // A batch of two changes counts as one failure. Every failing attempt expects
                    // 1, so the count must start over when Settings::Use gets a store.
                    EXPECT_EQ(Settings::WriteFailures(), 1);
                }
                // Settings holds a bare pointer here, and the store is destroyed at the end of
                // this block.
                Settings::Use(nullptr);
            }
            // A new connection shows what the file holds, not what the failed one remembers.
            auto s = Open();
            ASSERT_TRUE(s);
            EXPECT_TRUE(MovedAside().empty());
            if (result == UpdateResult::Stored) {
                EXPECT_EQ(s->ReadInt("cashin"), 2500);
                EXPECT_EQ(s->ReadInt("car3"), 1);
                break;
            }
            ASSERT_EQ(result, UpdateResult::Failed);
            ++failedAt;
            EXPECT_EQ(s->ReadInt("cashin"), 5000) << "no cash taken without the vehicle";
            EXPECT_EQ(s->ReadInt("car3"), std::nullopt) << "no vehicle without the cash";
        }
        EXPECT_GE(failedAt, 2) << "the transaction writes more than once; each point was hit";
    }
}

// The store is opened twice on one file: the faulty connection takes the writes, and the ordinary
// one checks from outside what reached the file.
TEST_F(StoreTest, ALockedStoreStoresNothingAndSaysBusy) {
    auto s = Open();
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->WriteInt("cashin", 5000));
    sqlite::StoreOpening o = OpenFaulty();
    ASSERT_TRUE(o.store);
    Settings::Use(o.store.get());
    FaultVfs::Arm(Fault::Busy);
    EXPECT_EQ(Buy(3, 2500), UpdateResult::Failed);
    // A single write outside a batch must fail in the same way as the batch.
    EXPECT_FALSE(Settings::SetInt("mode", 1));
    EXPECT_EQ(o.store->LastFault(), StoreFault::Busy);
    EXPECT_EQ(Settings::WriteProblem(), "the save file is in use by another program");
    FaultVfs::Disarm();
    EXPECT_EQ(s->ReadInt("cashin"), 5000);
    EXPECT_EQ(s->ReadInt("car3"), std::nullopt);
    EXPECT_EQ(Buy(3, 2500), UpdateResult::Stored) << "stores again once the lock is gone";
    EXPECT_EQ(s->ReadInt("cashin"), 2500);
}

TEST_F(StoreTest, AReadThatFailsInsideABatchStoresNothing) {
    auto s = Open();
    ASSERT_TRUE(s);
    // With "First" at 1 the batch below has to decline. Only a failed read taken for 0 would make
    // it replace the 1900 with 500.
    ASSERT_TRUE(s->WriteInt("First", 1));
    ASSERT_TRUE(s->WriteInt("cashin", 1900));
    sqlite::StoreOpening o = OpenFaulty();
    ASSERT_TRUE(o.store);
    Settings::Use(o.store.get());
    // Fail the first, second, ... read: the transaction's start or the batch's own read.
    for (int after = 0; after < 4; ++after) {
        // A write from another connection: the next reads must come from the file, not a cache.
        ASSERT_TRUE(s->WriteInt("touched", after));
        FaultVfs::Arm(Fault::ReadError, after);
        // A failed read must not pass for an absent "First" and bring back the first-run cash.
        UpdateResult r = Settings::Update([](SettingsBatch& b) {
            if (b.GetInt("First") != 0) return false;
            b.SetInt("cashin", 500);
            b.SetInt("First", 1);
            return true;
        });
        FaultVfs::Disarm();
        // Not compared with Failed, because a fault that comes after the last read never strikes,
        // and the batch then rightly ends as Declined.
        EXPECT_NE(r, UpdateResult::Stored);
        EXPECT_EQ(s->ReadInt("cashin"), 1900);
    }
    EXPECT_TRUE(LoggedError("a change was not stored because the store could not be read"))
        << "one of the faults hit the batch's read, not the transaction's start";
}

// Runs the same steps on the memory store and the file store, so that the two cannot drift apart
// in how batches behave.
TEST_F(StoreTest, DeclinedBatchesWriteNothingAndReadsSeeTheBatchFirst) {
    MemorySettingsStore memory;
    auto file = Open();
    ASSERT_TRUE(file);
    SettingsStore* stores[] = {&memory, file.get()};
    for (SettingsStore* store : stores) {
        Settings::Use(store);
        ASSERT_TRUE(Settings::SetInt("cashin", 1000));
        EXPECT_EQ(Buy(1, 1500), UpdateResult::Declined);
        EXPECT_EQ(Settings::GetInt("cashin"), 1000);
        EXPECT_FALSE(Settings::HasKey("car1"));
        // Inside the batch, 1000 + 300 must already read as 1300 although nothing is stored until
        // the function returns true.
        EXPECT_EQ(Settings::Update([](SettingsBatch& b) {
                      b.AddInt("cashin", 300);
                      EXPECT_EQ(b.GetInt("cashin"), 1300);
                      b.SetFloat("sound", 0.5f);
                      EXPECT_EQ(b.GetFloat("sound"), 0.5f);
                      EXPECT_EQ(b.GetInt("sound", -1), -1) << "a float does not read as an int";
                      return true;
                  }),
                  UpdateResult::Stored);
        EXPECT_EQ(Settings::GetInt("cashin"), 1300);
        EXPECT_EQ(Settings::GetFloat("sound"), 0.5f);
        EXPECT_FALSE(Settings::SetFloat("sound", NAN)) << "no store keeps a non-finite number";
        EXPECT_EQ(Settings::GetFloat("sound"), 0.5f);
        // The refused NAN is the one failure; the declined purchase does not count as a failed
        // write.
        EXPECT_EQ(Settings::WriteFailures(), 1);
    }
}

TEST_F(StoreTest, BalancesAreComputedWideAndClamped) {
    struct Case {
        int start;
        long long delta;
        int expected;
        bool clamped;
    };
    // The first sum is 2147483547 + 300 = 2147483847, which is 200 past INT_MAX but fits in 64
    // bits. The last two rows overflow 64 bits as well, so widening the sum alone is not enough to
    // pass them.
    const Case cases[] = {
        {INT_MAX - 100, 300, INT_MAX, true},  // a reward on cash near the limit
        {INT_MAX, 1000, INT_MAX, true},
        {INT_MIN + 5, -15000, INT_MIN, true},  // a price on cash a tampered file made negative
        {2500, -2500, 0, false},
        {100, LLONG_MAX, INT_MAX, true},  // no 64-bit wrap either
        {-100, LLONG_MIN, INT_MIN, true},
    };
    MemorySettingsStore memory;
    Settings::Use(&memory);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.delta));
        ASSERT_TRUE(Settings::SetInt("cashin", c.start));
        // Emptied for each row, so that the log check below sees only this addition.
        Log::ClearCaptured();
        // A clamped balance still counts as stored: AddInt returns true and the clamping shows
        // only in the log.
        EXPECT_TRUE(Settings::AddInt("cashin", c.delta));
        EXPECT_EQ(Settings::GetInt("cashin"), c.expected);
        EXPECT_EQ(LoggedError("cashin would be"), c.clamped);
    }
    ASSERT_TRUE(Settings::SetInt("cashin", 1000));
    EXPECT_EQ(Buy(10, 15000), UpdateResult::Declined) << "a price above the cash";
    EXPECT_EQ(Settings::GetInt("cashin"), 1000);
}

TEST_F(StoreTest, ValuesATamperedFileHoldsAreRangeCheckedWhenRead) {
    {
        // Opening and closing the store once creates the settings table that the raw SQL below
        // fills.
        auto s = Open();
        ASSERT_TRUE(s);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Plain SQL bypasses the checks the store makes on writing. The row 'text' is possible because
    // SQLite keeps text that is no number even in an INTEGER column.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO settings VALUES('cashin', 0, 99999999999, NULL),"
                           "('low', 0, -99999999999, NULL), ('sound', 1, NULL, 1e300),"
                           "('odd', 7, 1, NULL), ('text', 0, 'lots', NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto s = Open();
    ASSERT_TRUE(s);
    // Integers out of range are clamped to the nearest limit, while a float out of range reads as
    // absent.
    EXPECT_EQ(s->ReadInt("cashin"), INT_MAX);
    EXPECT_EQ(s->ReadInt("low"), INT_MIN);
    EXPECT_EQ(s->ReadFloat("sound"), std::nullopt) << "past a float's range";
    // A row whose kind is neither 0 (int) nor 1 (float) is treated as if the key did not exist.
    EXPECT_FALSE(s->HasKey("odd"));
    EXPECT_EQ(s->ReadInt("text"), std::nullopt);
    // The copy must apply the same range rules as the open store: the cash is clamped and the
    // float left out.
    auto copy = sqlite::SqliteSettingsStore::ReadCopy(path);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ReadInt("cashin"), INT_MAX);
    EXPECT_FALSE(copy->HasKey("sound"));
}

// Two processes on one file, each adding to one balance: no addition is lost, because the read
// happens under the write lock.
TEST_F(StoreTest, ReadAddWriteFromTwoProcessesLosesNothing) {
    {
        // Closed again before the fork, since an SQLite connection must not be carried into a
        // child process.
        auto s = Open();
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->WriteInt("cashin", 0));
    }
    constexpr int kEach = 150;
    // Called after the fork in both processes, so each opens a connection of its own.
    auto add = [&] {
        sqlite::SqliteStoreOptions o;
        // Long enough for one process to wait out the other's writes; a timeout would make AddInt
        // fail.
        o.busyTimeoutMs = 10000;
        sqlite::StoreOpening opening = sqlite::SqliteSettingsStore::OpenFile(path, o);
        if (!opening.store) return false;
        Settings::Use(opening.store.get());
        bool ok = true;
        // AddInt stands before the && so that it still runs after an earlier failure.
        for (int i = 0; i < kEach; ++i) ok = Settings::AddInt("cashin", 1) && ok;
        Settings::Use(nullptr);
        return ok;
    };
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit keeps the child from running the rest of the tests or the parent's exit handlers; its
    // status carries the result.
    if (child == 0) _exit(add() ? 0 : 1);
    EXPECT_TRUE(add());
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    auto s = Open();
    // 2 * 150 = 300. Had both processes read the same balance before writing, one addition would
    // be lost and the sum lower.
    EXPECT_EQ(s->ReadInt("cashin"), 2 * kEach);
}

}  // namespace
}  // namespace stuntway::testing
