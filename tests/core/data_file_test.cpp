// Replacing a data file: the new bytes whole or the old file untouched, every failure said, and
// no temporary file left behind either way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/data_file.h"

namespace stuntway::testing {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ReplaceDataFileTest, WritesWholeOrLeavesTheOldFileAndSaysWhy) {
    const fs::path dir = fs::temp_directory_path() /
                         ("stuntway-replace-" +
                          std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "run.bin").string(), temporary = path + ".tmp";

    EXPECT_EQ(ReplaceDataFile(path, std::string("old\0one", 7), temporary), "");
    EXPECT_EQ(Contents(path), std::string("old\0one", 7));
    EXPECT_EQ(ReplaceDataFile(path, "new", temporary), "");
    EXPECT_EQ(Contents(path), "new");
    EXPECT_FALSE(fs::exists(temporary));

    // The temporary name is taken by a directory: nothing can be written.
    fs::create_directories(temporary);
    EXPECT_EQ(ReplaceDataFile(path, "lost", temporary), "cannot be created");
    EXPECT_EQ(Contents(path), "new");
    fs::remove_all(temporary);

    // The place itself is a directory with something in it: the rename fails, the copy goes.
    const std::string taken = (dir / "taken").string();
    fs::create_directories(fs::path(taken) / "inside");
    EXPECT_EQ(ReplaceDataFile(taken, "x", taken + ".tmp").rfind("could not be renamed", 0), 0u);
    EXPECT_FALSE(fs::exists(taken + ".tmp"));

    fs::remove_all(dir);
}

}  // namespace
}  // namespace stuntway::testing
