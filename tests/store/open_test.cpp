// Opening tells damage from trouble: only a file that is not a database, fails its check or is
// not ours is moved aside; a busy, unreadable, full, read-only or unopenable one is kept and
// tried again at the next start.
#include <sqlite3.h>

#include "store_fixture.h"

namespace stuntway::testing {
namespace {

using sqlite::Fault;
using sqlite::FaultVfs;
using sqlite::OpenStatus;

class OpenTest : public StoreTest {
protected:
    void WriteHealthyStore() {
        auto s = Open();
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->WriteInt("cashin", 1900));
        ASSERT_TRUE(s->WriteInt("car4", 1));
    }
    void ExpectHealthyStoreKept() {
        EXPECT_TRUE(MovedAside().empty());
        auto s = Open();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->ReadInt("cashin"), 1900);
        EXPECT_EQ(s->ReadInt("car4"), 1);
    }
    void Exec(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
};

TEST_F(OpenTest, TroubleAtStartKeepsAHealthyFileForTheNextStart) {
    // Fault::None: another program holds the file with an exclusive lock.
    for (Fault fault : {Fault::ReadError, Fault::CantOpen, Fault::None}) {
        SCOPED_TRACE("fault " + std::to_string(static_cast<int>(fault)));
        WriteHealthyStore();
        sqlite3* holder = nullptr;
        if (fault == Fault::None) {
            ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        FaultVfs::Arm(fault);
        sqlite::StoreOpening o = OpenFaulty();
        FaultVfs::Disarm();
        sqlite3_close(holder);
        EXPECT_EQ(o.status, OpenStatus::Unavailable);
        EXPECT_FALSE(o.store);
        EXPECT_NE(o.notice.find("Your progress cannot be saved this time."), std::string::npos)
            << o.notice;
        EXPECT_NE(o.notice.find("tried again at the next start"), std::string::npos);
        ExpectHealthyStoreKept();
    }
}

TEST_F(OpenTest, AFullDiskNeverMovesTheStoreAside) {
    // A new store cannot even be started on a full disk: the run plays in memory.
    for (Fault fault : {Fault::DiskFull, Fault::WriteError}) {
        fs::remove(path);
        FaultVfs::Arm(fault);
        sqlite::StoreOpening fresh = OpenFaulty();
        FaultVfs::Disarm();
        EXPECT_EQ(fresh.status, OpenStatus::Unavailable);
        EXPECT_FALSE(fresh.store);
        EXPECT_TRUE(MovedAside().empty());
    }
    auto again = Open();
    ASSERT_TRUE(again) << "the next start makes it";
    again.reset();
    // An existing store opens (opening writes nothing) and its writes say the disk is full.
    WriteHealthyStore();
    FaultVfs::Arm(Fault::DiskFull);
    sqlite::StoreOpening o = OpenFaulty();
    if (o.store) {
        EXPECT_FALSE(o.store->WriteInt("cashin", 0));
        EXPECT_EQ(o.store->LastFault(), StoreFault::Full);
    }
    FaultVfs::Disarm();
    o.store.reset();
    ExpectHealthyStoreKept();
}

TEST_F(OpenTest, AReadOnlyStoreIsKeptAndItsValuesCanBeCopied) {
    WriteHealthyStore();
    FaultVfs::Arm(Fault::ReadOnly);
    sqlite::StoreOpening o = OpenFaulty();
    EXPECT_EQ(o.status, OpenStatus::ReadOnly);
    EXPECT_FALSE(o.store);
    EXPECT_NE(o.notice.find("cannot be saved this time"), std::string::npos) << o.notice;
    sqlite::SqliteStoreOptions options;
    options.vfs = FaultVfs::Name();
    auto copy = sqlite::SqliteSettingsStore::ReadCopy(path, options);
    FaultVfs::Disarm();
    ASSERT_TRUE(copy) << "the player keeps their progress on screen for the run: "
                      << (Log::Captured().empty() ? "" : Log::Captured().back().text);
    EXPECT_EQ(copy->ReadInt("cashin"), 1900);
    EXPECT_EQ(copy->ReadInt("car4"), 1);
    ExpectHealthyStoreKept();
}

TEST_F(OpenTest, AStoreThatIsNotOursIsMovedAsideWithANotice) {
    const char* schemas[] = {
        "CREATE TABLE scores(name TEXT, points INTEGER);",
        "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT);",
        "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival "
        "INTEGER, fval REAL) WITHOUT ROWID; CREATE TRIGGER t AFTER INSERT ON settings BEGIN "
        "DELETE FROM settings; END;",
    };
    for (const char* schema : schemas) {
        SCOPED_TRACE(schema);
        fs::remove_all(dir);
        fs::create_directories(dir);
        Exec(schema);
        sqlite::StoreOpening o = sqlite::SqliteSettingsStore::OpenFile(path);
        EXPECT_EQ(o.status, OpenStatus::MovedAside);
        ASSERT_TRUE(o.store) << "a fresh store is made, not a memory one";
        EXPECT_NE(o.notice.find("is not a store of this game"), std::string::npos) << o.notice;
        ASSERT_EQ(MovedAside().size(), 1u);
        EXPECT_EQ(MovedAside()[0].string(), o.movedTo);
        EXPECT_TRUE(o.store->WriteInt("cashin", 10));
        EXPECT_EQ(o.store->ReadInt("cashin"), 10);
    }
}

TEST_F(OpenTest, AnEmptyFileIsANewStoreButAnEmptyFileWithAJournalIsKept) {
    std::ofstream(path).close();
    {
        sqlite::StoreOpening o = sqlite::SqliteSettingsStore::OpenFile(path);
        EXPECT_EQ(o.status, OpenStatus::Opened);
        ASSERT_TRUE(o.store);
        EXPECT_TRUE(o.notice.empty());
        EXPECT_TRUE(o.store->WriteInt("cashin", 700));
    }
    EXPECT_TRUE(MovedAside().empty());

    // An empty main file beside a journal that holds pages: SQLite alone would delete the journal.
    fs::remove(path);
    std::ofstream(path).close();
    std::ofstream(path + "-wal") << std::string(4096, 'w');
    sqlite::StoreOpening o = sqlite::SqliteSettingsStore::OpenFile(path);
    EXPECT_EQ(o.status, OpenStatus::MovedAside);
    ASSERT_EQ(MovedAside().size(), 1u);
    EXPECT_EQ(fs::file_size(o.movedTo + "-wal"), 4096u) << "the journal is kept, whole";
}

// The game itself: a save it cannot open at start-up is kept, not replaced by a fresh one, and
// the player is told that this run cannot save.
TEST_F(OpenTest, TheGameKeepsASaveItCannotOpenAndSaysSo) {
    WriteHealthyStore();
    fs::create_directory(path + "-wal");  // the journal cannot be opened
    std::string script = dir + "/notice.lua";
    std::ofstream(script) << "game.run(3.2)\n"
                             "assert(game.scene() == 'User')\n"
                             "game.frames(1)\n"
                             "assert(game.get('StoreNoticePanel', 'panel.active'), 'no notice')\n"
                             "local text = game.get('StoreNoticePanel', 'message.text')\n"
                             "assert(text:find('cannot be saved this time', 1, true), text)\n";
    GameProcess game({"--headless", "--data-dir", dir, "--script", script}, dir + "/err.txt");
    ASSERT_TRUE(game.Started());
    game.RestOfLines();
    EXPECT_EQ(game.Wait(), 0) << ReadFile(dir + "/err.txt");
    fs::remove(path + "-wal");
    ExpectHealthyStoreKept();
}

}  // namespace
}  // namespace stuntway::testing
