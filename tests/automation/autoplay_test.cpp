// The autopilot's plan and the autoplay runner: jump speeds, the line past hazards, a broken
// level file named in the report while the game plays on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/runtime.h"
#include "automation/autopilot.h"
#include "automation/autoplay.h"
#include "track/level_data.h"
#include "track/track_path.h"

namespace stuntway::testing {
namespace fs = std::filesystem;

TEST(AutopilotPlan, JumpSpeedGrowsWithTheGapAndShrinksWithTheDrop) {
    float shortGap = JumpSpeed(10, 10, 0, 3, 0.3f);
    float longGap = JumpSpeed(10, 25, 0, 3, 0.3f);
    float longGapDown = JumpSpeed(10, 25, 6, 3, 0.3f);
    EXPECT_GT(longGap, shortGap);
    EXPECT_LT(longGapDown, longGap);
    // Flat ground and plain gravity: range = v^2 sin(2a) / g.
    float v = JumpSpeed(15, 30, 0, 1, 100);
    EXPECT_NEAR(v * v * std::sin(30 * kDeg2Rad) / 9.81f, 30, 1.0f);
}

TEST(AutopilotPlan, PassesHazardsOnTheirFreeSideAndSlowsForCurvesAndJumps) {
    std::string error;
    LevelData level = ParseLevel(R"({"mode": 2, "level": 0, "width": 9,
        "start": {"position": [0, 40, 0], "heading": 90},
        "track": [{"type": "straight", "length": 200}, {"type": "curve", "angle": 90, "radius": 20},
                  {"type": "straight", "length": 120}, {"type": "ramp", "angle": 10, "length": 50},
                  {"type": "gap", "length": 12, "drop": 2, "landing": -5},
                  {"type": "straight", "length": 80}],
        "objects": [{"type": "Sspikes", "at": 80, "offset": -2, "width": 4.6},
                    {"type": "hurderl", "at": 140, "offset": 2.2, "width": 3,
                     "move": {"axis": "side", "amplitude": 0.6, "period": 2}},
                    {"type": "finish2", "at": 480}]})", "plan.json", &error);
    ASSERT_FALSE(level.track.empty()) << error;
    TrackPath path = TrackPath::Build(level, &error);
    AutopilotSettings settings;
    AutopilotPlan plan = MakeAutopilotPlan(level, path, settings, 2.6f);

    // Spikes on the left: the line runs right of their reach; the block on the right: left.
    EXPECT_GT(plan.OffsetAt(80), 0.3f + settings.carHalfWidth);
    EXPECT_LT(plan.OffsetAt(140), 2.2f - 1.5f - 0.6f - settings.carHalfWidth);
    EXPECT_NEAR(plan.OffsetAt(20), 0, 1e-3f);
    // A 20 m bend is taken far below cruise, and braking for it starts well before.
    float bend = path.SegmentStart(1) + 10;
    EXPECT_LT(plan.SpeedAt(bend), std::sqrt(settings.lateralAccel * 20) + 0.5f);
    EXPECT_LT(plan.SpeedAt(bend - 30), settings.cruise);
    // The run-up to the gap holds the jump's speed.
    float lip = path.SegmentStart(4);
    EXPECT_NEAR(plan.SpeedAt(lip - 20), plan.SpeedAt(lip - 2), 0.01f);
    EXPECT_GT(plan.SpeedAt(lip - 2), 10);
}

// A content folder with one good and one broken impossible-tracks level.
class AutoplayRun : public ::testing::Test {
protected:
    void SetUp() override {
        const char* env = std::getenv("STUNTWAY_CONTENT_DIR");
        original = env ? env : STUNTWAY_CONTENT_DIR;
        dir = fs::temp_directory_path() / ("stuntway-autoplay-" + std::to_string(::getpid()));
        fs::create_directories(dir / "levels" / "1");
        fs::copy_file(fs::path(original) / "levels" / "1" / "00.json", dir / "levels" / "1" / "00.json",
                      fs::copy_options::overwrite_existing);
        std::ofstream(dir / "levels" / "1" / "03.json")
            << R"({"mode": 1, "level": 3, "start": {"position": [0, 60, 0], "heading": 90},
                  "track": [{"type": "straight", "length": 50}, {"type": "ramp", "angle": 80,
                  "length": 20}], "objects": [{"type": "finish2", "at": 40}]})";
        setenv("STUNTWAY_CONTENT_DIR", dir.c_str(), 1);
    }
    void TearDown() override {
        setenv("STUNTWAY_CONTENT_DIR", original.c_str(), 1);
        fs::remove_all(dir);
    }
    std::string original;
    fs::path dir;
};

TEST_F(AutoplayRun, ABrokenLevelIsNamedAndTheNextOneIsStillPlayedToTheFinish) {
    RuntimeOptions options;
    options.memoryStore = true;
    options.boot = false;
    options.seed = 1;
    Runtime runtime(options);
    automation::AutoplayOptions quiet;
    quiet.out = nullptr;

    auto broken = automation::AutoplayLevel(runtime, runtime.GetEngine(), 1, 3, quiet);
    EXPECT_FALSE(broken.finished);
    EXPECT_NE(broken.error.find("levels/1/03.json"), std::string::npos) << broken.error;
    EXPECT_NE(broken.error.find("track[1] (ramp)"), std::string::npos) << broken.error;
    EXPECT_NE(broken.error.find("'angle' is 80"), std::string::npos) << broken.error;

    auto good = automation::AutoplayLevel(runtime, runtime.GetEngine(), 1, 0, quiet);
    EXPECT_TRUE(good.error.empty()) << good.error;
    EXPECT_TRUE(good.Clean()) << automation::AutoplayReportLine(good);
    EXPECT_EQ(good.checkpoints, good.checkpointCount);
    EXPECT_GT(good.peakSpeed, 50);
    EXPECT_NE(automation::AutoplayReportLine(good).find(" ok "), std::string::npos);
}

}  // namespace stuntway::testing
