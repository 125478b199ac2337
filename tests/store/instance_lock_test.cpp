// One game per data directory: a second is refused while the first runs, and the lock of a
// killed game goes with it.
#include "backends/sqlite/data_dir_lock.h"
#include "store_fixture.h"

namespace stuntway::testing {
namespace {

using sqlite::DataDirLock;

TEST_F(StoreTest, ASecondGameOnTheSameDataDirectoryIsRefused) {
    std::string script = dir + "/writer.lua";
    // The script prints a number after each write, so a line of output proves that the game is up
    // and still running.
    std::ofstream(script) << "for i = 1, 1000000 do\n"
                             "  game.set_key('n', i)\n"
                             "  io.stdout:write(i, '\\n'); io.stdout:flush()\n"
                             "  game.frames(1)\n"
                             "end\n";
    GameProcess first({"--headless", "--data-dir", dir, "--script", script}, dir + "/first.txt");
    ASSERT_TRUE(first.Started());
    // Waiting for this line settles the order: the first game has the directory before the second
    // one starts.
    ASSERT_TRUE(first.Line(std::chrono::seconds(30))) << ReadFile(dir + "/first.txt");

    GameProcess second({"--headless", "--data-dir", dir, "--frames", "1"}, dir + "/second.txt");
    EXPECT_EQ(second.Wait(), 3);
    std::string said = ReadFile(dir + "/second.txt");
    EXPECT_NE(said.find("another game is already running on the data directory " + dir),
              std::string::npos)
        << said;
    // The refused start must not disturb the running game, which has to keep printing.
    EXPECT_TRUE(first.Line(std::chrono::seconds(10))) << "the first game goes on";

    // Killed with no chance to clean up, so the third start shows that no leftover lock blocks the
    // directory.
    first.Kill();
    GameProcess third({"--headless", "--data-dir", dir, "--frames", "1"}, dir + "/third.txt");
    EXPECT_EQ(third.Wait(), 0) << "a killed game's lock went with it: "
                               << ReadFile(dir + "/third.txt");
}

TEST_F(StoreTest, TheLockIsSharedInsideAProcessAndRefusedToAnother) {
    std::string why;
    auto lock = DataDirLock::Acquire(dir, &why);
    ASSERT_TRUE(lock);
    // "/." spells the path differently, yet the same lock object must come back. The handle
    // returned here is a temporary and is gone after this statement.
    EXPECT_EQ(DataDirLock::Acquire(dir + "/.", &why), lock) << "the same directory, the same lock";
    {
        GameProcess game({"--headless", "--data-dir", dir, "--frames", "1"}, dir + "/err.txt");
        // The test process runs no game itself; holding the lock is enough to have the game exit
        // with 3.
        EXPECT_EQ(game.Wait(), 3) << "another process is refused";
    }
    // This was the only handle left, so the reset releases the directory for the next game.
    lock.reset();
    GameProcess game({"--headless", "--data-dir", dir, "--frames", "1"}, dir + "/err.txt");
    EXPECT_EQ(game.Wait(), 0) << "released with its last holder: " << ReadFile(dir + "/err.txt");
}

}  // namespace
}  // namespace stuntway::testing
