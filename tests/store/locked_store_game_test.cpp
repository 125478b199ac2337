// The showroom on a real store file that another program holds locked: BUY does not say
// "purchased" for a purchase that was not stored, and works once the lock is gone.
#include <sqlite3.h>

#include "game_flow/saved_keys.h"
#include "gameplay/gameplay_fixture.h"
#include "store_fixture.h"

namespace stuntway::testing {
namespace {

class LockedStoreGameTest : public GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        char pattern[] = "/tmp/stuntway-locked-XXXXXX";
        dir = mkdtemp(pattern);
        sqlite::SqliteStoreOptions o;
        o.busyTimeoutMs = 50;
        file = sqlite::SqliteSettingsStore::OpenFile(dir + "/settings.db", o).store;
        ASSERT_TRUE(file);
        Settings::Use(file.get());
    }
    void TearDown() override {
        sqlite3_close(holder);
        GameplayTest::TearDown();
        file.reset();
        fs::remove_all(dir);
    }
    // Another connection takes the write lock and keeps it.
    void Lock() {
        ASSERT_EQ(sqlite3_open((dir + "/settings.db").c_str(), &holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void Unlock() {
        sqlite3_close(holder);
        holder = nullptr;
    }
    std::string dir;
    std::unique_ptr<sqlite::SqliteSettingsStore> file;
    sqlite3* holder = nullptr;
};

TEST_F(LockedStoreGameTest, BuyOnALockedStoreIsNotShownAsPurchased) {
    ASSERT_TRUE(file->WriteInt(keys::kCashin, 1500));
    Open();
    GCPlayUI& ui = *scene.ui;
    ui.NextModleBtn();
    Frames(1);
    ASSERT_EQ(ui.ShownModel(), 1);
    Lock();
    ui.buyCars();
    EXPECT_FALSE(ui.PurchasedText->ActiveSelf());
    EXPECT_TRUE(ui.SaveFailedText->Object().ActiveSelf());
    EXPECT_EQ(ui.SaveFailedText->text, "NOT SAVED: the save file is in use by another program");
    EXPECT_TRUE(ui.buybtn->ActiveSelf());
    EXPECT_EQ(file->ReadInt(keys::kCashin), 1500);
    EXPECT_FALSE(file->HasKey(keys::CarKey(1)));

    Unlock();
    Seconds(3.1);
    ui.buyCars();
    EXPECT_TRUE(ui.PurchasedText->ActiveSelf());
    EXPECT_FALSE(ui.SaveFailedText->Object().ActiveSelf());
    EXPECT_EQ(file->ReadInt(keys::kCashin), 0);
    EXPECT_EQ(file->ReadInt(keys::CarKey(1)), 1);
}

}  // namespace
}  // namespace stuntway::testing
