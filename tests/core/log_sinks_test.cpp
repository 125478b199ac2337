// The run's log sinks: a quiet console, the full log in a size-capped file, and a file that
// cannot be had said once.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "core/log_sinks.h"

namespace stuntway::testing {
namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own and a temporary file in place of the console, so that
// what a sink prints can be read back and compared byte for byte.
class LogSinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("stuntway-log-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted earlier run may have left under the same name; old log files
        // would upset the size and rotation checks.
        fs::remove_all(dir);
        fs::create_directories(dir);
        console = std::tmpfile();
        ASSERT_NE(console, nullptr);
    }
    void TearDown() override {
        std::fclose(console);
        fs::remove_all(dir);
    }
    std::string Console() {
        // The stream is open for both writing and reading, and C requires a flush or a reposition
        // between the two. Reading starts at the beginning, so the result is everything written
        // since the file was last emptied.
        std::fflush(console);
        std::rewind(console);
        std::string out;
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, console)) out.append(buf, n);
        return out;
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Sends one line of each level, lowest first, so a sink's threshold shows in which lines come
    // out.
    void WriteAll(const Log::Sink& sink) {
        sink(LogLevel::Info, "NOS :76");
        sink(LogLevel::Notice, "audio: OpenAL Soft");
        sink(LogLevel::Warning, "audio: no device; the game plays without sound");
        sink(LogLevel::Error, "player_Car: no failure controller");
    }

    fs::path dir;
    std::FILE* console = nullptr;
};

TEST_F(LogSinksTest, ConsoleKeepsToNoticesWarningsAndErrorsWhileTheFileKeepsEverything) {
    const std::string all =
        "[info] NOS :76\n[notice] audio: OpenAL Soft\n"
        "[warning] audio: no device; the game plays without sound\n"
        "[error] player_Car: no failure controller\n";
    struct Case {
        bool verbose;
        // The quiet console is expected to show `all` from the notice on, which drops just the
        // info line.
        std::string console;
    } cases[] = {{false, all.substr(all.find("[notice]"))}, {true, all}};
    for (const Case& c : cases) {
        fs::path path = dir / (c.verbose ? "verbose.log" : "quiet.log");
        auto file = std::make_shared<LogFile>(path.string());
        ASSERT_TRUE(file->Ok()) << file->Error();
        // The flush comes first so that no buffered text reaches the file after it is cut to zero.
        // The rewind then puts the next write at offset 0; without it the file would begin with a
        // gap of zero bytes.
        std::fflush(console);
        ASSERT_EQ(ftruncate(fileno(console), 0), 0);
        std::rewind(console);
        WriteAll(ConsoleAndFileSink(file, c.verbose, console));
        EXPECT_EQ(Console(), c.console) << "verbose " << c.verbose;
        EXPECT_EQ(Read(path), all) << "the file keeps every line, exactly";
    }
}

TEST_F(LogSinksTest, AReportRunShowsOnlyItsErrors) {
    WriteAll(ErrorsOnlySink(console));
    EXPECT_EQ(Console(), "[error] player_Car: no failure controller\n");
}

TEST_F(LogSinksTest, TheFileRotatesAtItsCapAndAStartPastTheCapBeginsAfresh) {
    fs::path path = dir / "stuntway.log";
    const std::string line(60, 'x');
    {
        LogFile file(path.string(), 1024);
        // Each line takes 69 or 70 bytes with its "[info] " prefix, number and newline, so about
        // 14 fit under the cap and 100 lines force several rotations.
        for (int i = 0; i < 100; ++i) ASSERT_TRUE(file.Write(LogLevel::Info, line + std::to_string(i)));
        EXPECT_TRUE(file.Write(LogLevel::Info, "last"));
    }
    EXPECT_LE(fs::file_size(path), 1024u);
    EXPECT_LE(fs::file_size(dir / "stuntway.log.1"), 1024u);
    // The newest line must be in the current file, however the rotations fell.
    EXPECT_NE(Read(path).find("[info] last\n"), std::string::npos);
    EXPECT_EQ(fs::exists(dir / "stuntway.log.2"), false) << "one old file at most";
    // An old file already at the cap is moved aside when the next run starts.
    std::ofstream(path, std::ios::trunc) << std::string(2000, 'y');
    LogFile again(path.string(), 1024);
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(fs::file_size(path), 0u);
    // The size of exactly 2000 shows that the oversized file was moved whole and took the place of
    // the earlier ".1" file.
    EXPECT_EQ(fs::file_size(dir / "stuntway.log.1"), 2000u);
}

TEST_F(LogSinksTest, AFileThatCannotBeOpenedIsSaidOnceAndTheConsoleGoesOn) {
    // The parent directory does not exist, so opening the file fails.
    auto file = std::make_shared<LogFile>((dir / "no-such-dir" / "stuntway.log").string());
    EXPECT_FALSE(file->Ok());
    Log::Sink sink = ConsoleAndFileSink(file, false, console);
    WriteAll(sink);
    // The second round goes through the same sink, so a message repeated on every write or every
    // round would be found by the second search below.
    WriteAll(sink);
    std::string out = Console();
    std::size_t first = out.find("cannot be opened");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find("cannot be opened", first + 1), std::string::npos) << out;
    EXPECT_NE(out.find("[error] player_Car: no failure controller"), std::string::npos);
    EXPECT_EQ(out.find("NOS :76"), std::string::npos);
}

}  // namespace
}  // namespace stuntway::testing

namespace stuntway::testing {
namespace {

// A session that logs a line every frame for hours keeps a bounded capture, newest lines kept.
TEST(LogCaptureTest, KeepsTheNewestLinesUpToTheCap) {
    Log::SetSink(nullptr);
    Log::ClearCaptured();
    Log::StartCapture();
    // Ten lines more than the capture may hold, so some must be dropped.
    const std::size_t total = Log::kMaxCaptured + 10;
    for (std::size_t i = 0; i < total; ++i) Log::Info(std::to_string(i));
    const auto& lines = Log::Captured();
    EXPECT_LE(lines.size(), Log::kMaxCaptured);
    // Old lines may be dropped in batches, but at least half the cap must remain.
    EXPECT_GE(lines.size(), Log::kMaxCaptured / 2);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, std::to_string(total - 1));
    EXPECT_EQ(Log::CountCaptured(std::to_string(total - 1)), 1);
    // "0" was the first line logged and so is among the first to go.
    EXPECT_EQ(Log::CountCaptured("0"), 0);
    Log::ClearCaptured();
}

}  // namespace
}  // namespace stuntway::testing
