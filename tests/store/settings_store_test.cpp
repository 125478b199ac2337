/*
 * Checks what a settings store promises its callers, from single values up to a killed process.
 * One set of value rules runs against both the memory store and the file store, and the Settings
 * facade is checked for turning absent keys into defaults. The file tests then close, damage or
 * kill a writer and open the same path again, so they judge by what is on disk. Damaged files must
 * be moved aside and reported while the game gets a usable store.
 */
#include <cstdio>

#include "store_fixture.h"

namespace stuntway::testing {
namespace {

// Both stores keep the same semantics; run the same cases on each.
void CheckSemantics(SettingsStore& s) {
    // Needs an empty store, and the order matters: the reads come first to show that they leave no
    // key behind.
    EXPECT_EQ(s.ReadInt("cashin"), std::nullopt);
    EXPECT_FALSE(s.HasKey("cashin")) << "a read never creates a key";
    EXPECT_TRUE(s.WriteInt("cashin", 500));
    EXPECT_TRUE(s.WriteFloat("sound", 1.0f));
    EXPECT_EQ(s.ReadInt("cashin"), 500);
    EXPECT_EQ(s.ReadFloat("sound"), 1.0f);
    EXPECT_EQ(s.ReadFloat("cashin"), std::nullopt) << "an int key does not read as a float";
    EXPECT_EQ(s.ReadInt("Cashin"), std::nullopt) << "keys are case-sensitive";
    // The lowest int is written as a subtraction because 2147483648 does not fit in an int
    // literal.
    EXPECT_TRUE(s.WriteInt("cashin", -2147483647 - 1));
    EXPECT_EQ(s.ReadInt("cashin"), -2147483647 - 1);
    // If the key were pasted into the SQL text, it could end the statement and drop the table;
    // reading "sound" afterwards shows that the table is still there.
    EXPECT_TRUE(s.WriteInt("it's; DROP TABLE settings;--", 1));
    EXPECT_EQ(s.ReadInt("it's; DROP TABLE settings;--"), 1);
    EXPECT_EQ(s.ReadFloat("sound"), 1.0f);
}

TEST_F(StoreTest, MemoryAndFileStoresAgree) {
    MemorySettingsStore memory;
    CheckSemantics(memory);
    auto file = Open();
    ASSERT_TRUE(file);
    CheckSemantics(*file);
}

TEST_F(StoreTest, FacadeGivesTheCallersDefaultForAbsentKeys) {
    MemorySettingsStore memory;
    Settings::Use(&memory);
    EXPECT_EQ(Settings::GetInt("First"), 0);
    EXPECT_EQ(Settings::GetInt("First", 7), 7);
    EXPECT_EQ(Settings::GetFloat("sound"), 0.0f);
    EXPECT_FALSE(Settings::HasKey("First"));
    Settings::Use(nullptr);
}

TEST_F(StoreTest, ValuesSurviveReopening) {
    {
        auto s = Open();
        ASSERT_TRUE(s);
        s->WriteInt("level_number", 4);
        // Zero is stored on purpose: it must come back as a value and not as an absent key.
        s->WriteFloat("sound", 0.0f);
    }
    auto s = Open();
    EXPECT_EQ(s->ReadInt("level_number"), 4);
    EXPECT_EQ(s->ReadFloat("sound"), 0.0f);
}

TEST_F(StoreTest, AFileThatIsNotADatabaseIsMovedAsideAndReported) {
    std::ofstream(path) << "this is not a database, it is a shopping list\n";
    std::string notice;
    auto s = Open(&notice);
    ASSERT_TRUE(s) << "the game starts with an empty store";
    EXPECT_EQ(s->ReadInt("cashin"), std::nullopt);
    ASSERT_EQ(MovedAside().size(), 1u);
    std::ifstream moved(MovedAside()[0]);
    std::string firstLine;
    std::getline(moved, firstLine);
    EXPECT_EQ(firstLine, "this is not a database, it is a shopping list") << "moved, never emptied";
    EXPECT_NE(notice.find("could not be opened"), std::string::npos);
    EXPECT_NE(notice.find(MovedAside()[0].string()), std::string::npos);
    ASSERT_FALSE(Log::Captured().empty());
    EXPECT_EQ(Log::Captured().back().level, LogLevel::Error);
}

TEST_F(StoreTest, ADamagedPageFailsTheIntegrityCheck) {
    {
        auto s = Open();
        // Enough keys to spread the table over several pages, so that there is a middle to damage.
        for (int i = 0; i < 400; ++i) s->WriteInt("key" + std::to_string(i), i);
    }
    // Fold the WAL in, then scribble over the middle of the file.
    { auto s = Open(); }
    auto size = fs::file_size(path);
    // Half of more than 8192 is past byte 4096, so the junk misses the file header and its 3000
    // bytes end inside the file. It still looks like a database, and only the check of its
    // contents can find the damage.
    ASSERT_GT(size, 8192u);
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(size / 2));
        std::string junk(3000, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    // A leftover WAL could supply intact copies of the damaged pages.
    fs::remove(path + "-wal");
    std::string notice;
    auto s = Open(&notice);
    ASSERT_TRUE(s);
    EXPECT_EQ(MovedAside().size(), 1u);
    EXPECT_FALSE(notice.empty());
}

// Kills a headless game with -9 while it writes; every write it reported done must be there.
TEST_F(StoreTest, KillNineKeepsEveryCompletedWrite) {
    std::string script = dir + "/writer.lua";
    // The number is printed only after both writes have returned, so each line read vouches for
    // "n" and for its own key.
    std::ofstream(script) << "for i = 1, 100000 do\n"
                             "  game.set_key('n', i)\n"
                             "  game.set_key('k' .. i, i)\n"
                             "  io.stdout:write(i, '\\n'); io.stdout:flush()\n"
                             "end\n";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        execl(STUNTWAY_BINARY, STUNTWAY_BINARY, "--headless", "--data-dir", dir.c_str(), "--script",
              script.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails.
        _exit(127);
    }
    // The parent's copy of the write end must go, or fgets would wait forever if the game died
    // early.
    close(out[1]);
    FILE* in = fdopen(out[0], "r");
    int last = 0;
    char line[64];
    while (last < 150 && std::fgets(line, sizeof line, in)) last = std::atoi(line);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::fclose(in);
    ASSERT_GE(last, 150);

    auto s = Open();
    ASSERT_TRUE(s);
    EXPECT_TRUE(MovedAside().empty());
    ASSERT_TRUE(s->ReadInt("n").has_value());
    // At least, not equal: the game may have written more between the last line read and the kill.
    EXPECT_GE(*s->ReadInt("n"), last);
    for (int i = 1; i <= last; ++i) ASSERT_EQ(s->ReadInt("k" + std::to_string(i)), i) << i;
}

}  // namespace
}  // namespace stuntway::testing
