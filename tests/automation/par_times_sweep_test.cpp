// The par-time sweep: a clean finish becomes the level's "par" entry in its file, with every other
// entry kept as written; an unclean finish or par times the level would refuse leave the file
// as it was, and the sweep says so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/runtime.h"
#include "automation/par_times_sweep.h"
#include "game_flow/completion.h"
#include "game_flow/medals.h"
#include "vehicles/driving_hud.h"
#include "track/level_data.h"

namespace stuntway::testing {
namespace fs = std::filesystem;

class ParSweepTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* env = std::getenv("STUNTWAY_CONTENT_DIR");
        original = env ? env : STUNTWAY_CONTENT_DIR;
        dir = fs::temp_directory_path() / ("sw-par-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "levels" / "1");
        setenv("STUNTWAY_CONTENT_DIR", dir.c_str(), 1);
        Write(kLevel);
    }
    void TearDown() override {
        setenv("STUNTWAY_CONTENT_DIR", original.c_str(), 1);
        fs::remove_all(dir);
    }
    std::string Path() const { return LevelFilePath(1, 3); }
    void Write(const std::string& text) { std::ofstream(Path(), std::ios::trunc) << text; }
    std::string Read() const {
        std::ifstream in(Path());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // What the sweep prints for level 1-03 played with `result`, and its exit code.
    int Sweep(const automation::AutoplayResult& result, std::string& printed) {
        std::FILE* out = std::tmpfile();
        int code = automation::RunParTimes(1, 3, [&](int, int) { return result; }, out);
        std::rewind(out);
        char buf[512];
        printed.clear();
        while (std::fgets(buf, sizeof buf, out)) printed += buf;
        std::fclose(out);
        return code;
    }

    static constexpr const char* kLevel = R"({
 "name": "Test",
 "mode": 1,
 "level": 3,
 "time_limit": 200,
 "par": {
  "autopilot": 10.0,
  "gold": 10.0,
  "silver": 12.0,
  "bronze": 14.0
 },
 "start": {
  "position": [
   0.0,
   10.0,
   0.0
  ],
  "heading": 0
 },
 "track": [
  {
   "type": "straight",
   "length": 100
  }
 ],
 "objects": [
  {
   "type": "finish2",
   "at": 90.5
  }
 ]
}
)";
    std::string original;
    fs::path dir;
};

TEST_F(ParSweepTest, ACleanFinishReplacesTheParEntryAndKeepsTheRestAsWritten) {
    automation::AutoplayResult r;
    r.mode = 1;
    r.level = 3;
    r.finished = true;
    r.finishSeconds = 59.637;
    r.timeLimit = 200;
    std::string printed;
    EXPECT_EQ(Sweep(r, printed), 0) << printed;
    EXPECT_NE(printed.find("par 1-03  autopilot   59.64  gold   60.0  silver   69.0  "
                           "bronze   81.0"),
              std::string::npos)
        << printed;
    std::string expected = kLevel;
    const std::string old = R"("autopilot": 10.0,
  "gold": 10.0,
  "silver": 12.0,
  "bronze": 14.0)";
    expected.replace(expected.find(old), old.size(), R"("autopilot": 59.64,
  "gold": 60.0,
  "silver": 69.0,
  "bronze": 81.0)");
    EXPECT_EQ(Read(), expected);
    EXPECT_FALSE(fs::exists(Path() + ".par-tmp"));

    // A file without par times gets them right after its time limit.
    std::string bare = kLevel;
    bare.erase(bare.find(" \"par\""), bare.find(" \"start\"") - bare.find(" \"par\""));
    Write(bare);
    EXPECT_EQ(Sweep(r, printed), 0) << printed;
    EXPECT_EQ(Read(), expected);
}

TEST_F(ParSweepTest, WhatCannotBeParTimesLeavesTheFileAsItWas) {
    struct Case {
        const char* what;
        bool finished;
        int revives;
        double seconds;
        float limit;
        const char* told;
    } cases[] = {
        {"not finished", false, 0, 50, 200, "the autopilot did not finish cleanly"},
        {"revived", true, 1, 50, 200, "the autopilot did not finish cleanly"},
        {"late", true, 0, 250, 200, "the autopilot did not finish cleanly"},
        // The report's limit is the file's; a limit the file does not hold would write a bronze
        // past the file's own limit, which the level would then refuse.
        {"beyond the file's limit", true, 0, 190, 300, "would not load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        automation::AutoplayResult r;
        r.finished = c.finished;
        r.revives = c.revives;
        r.failures = c.revives;
        r.finishSeconds = c.seconds;
        r.timeLimit = c.limit;
        std::string printed;
        EXPECT_EQ(Sweep(r, printed), 1);
        EXPECT_NE(printed.find("NOT WRITTEN"), std::string::npos) << printed;
        EXPECT_NE(printed.find(c.told), std::string::npos) << printed;
        EXPECT_EQ(Read(), kLevel);
    }
    // A file that is no level is not touched either.
    Write("[1, 2]");
    EXPECT_NE(automation::WriteLevelPar(Path(), ParTimes{59.64f, 60, 69, 81}), "");
    EXPECT_EQ(Read(), "[1, 2]");
    fs::remove(Path());
    EXPECT_NE(automation::WriteLevelPar(Path(), ParTimes{59.64f, 60, 69, 81}), "");
    EXPECT_FALSE(fs::exists(Path()));
}

}  // namespace stuntway::testing

namespace stuntway::testing {

// The par times are fair to the car they came from: the autopilot's own drive in the gameplay
// scene, timed by the HUD as a player's is, wins gold.
TEST(ParTimesInPlay, TheAutopilotsOwnDriveWinsGold) {
    RuntimeOptions options;
    options.memoryStore = true;
    options.seed = 1;
    Runtime runtime(options);
    automation::AutoplayOptions play;
    play.realScene = true;
    play.out = nullptr;
    const automation::AutoplayResult r =
        automation::AutoplayLevel(runtime, runtime.GetEngine(), 2, 0, play);
    ASSERT_TRUE(r.Clean()) << r.error;
    ASSERT_TRUE(GCParkingbarScrip::inst && GCParkingbarScrip::inst->medal);
    const FinishMedal& card = *GCParkingbarScrip::inst->medal;
    ASSERT_TRUE(card.par.Present());
    ASSERT_TRUE(card.hud);
    EXPECT_NEAR(card.hud->Elapsed(), r.finishSeconds, 0.1) << "the HUD times the drive alike";
    EXPECT_EQ(card.Won(), Medal::Gold);
    EXPECT_EQ(SavedMedal(2, 0), Medal::Gold);
}

}  // namespace stuntway::testing
