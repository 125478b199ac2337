// The autopilot's plan and the autoplay runner: jump speeds, the line past hazards, a broken
// level file named in the report while the game plays on, and how each stage meets a failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/runtime.h"
#include "automation/autopilot.h"
#include "automation/autoplay.h"
#include "core/engine.h"
#include "core/scene_object.h"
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

// The shipped content with a broken impossible-tracks level (1-03) and three deadly-tracks levels
// that cannot be passed: a road blocked by an obstacle (2-00), a gap too long to jump (2-01) and
// spikes across the road (2-02).
class AutoplayRun : public ::testing::Test {
protected:
    void SetUp() override {
        const char* env = std::getenv("STUNTWAY_CONTENT_DIR");
        original = env ? env : STUNTWAY_CONTENT_DIR;
        dir = fs::temp_directory_path() / ("stuntway-autoplay-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::copy(original, dir, fs::copy_options::recursive);
        std::ofstream(dir / "levels" / "1" / "03.json")
            << R"({"mode": 1, "level": 3, "start": {"position": [0, 60, 0], "heading": 90},
                  "track": [{"type": "straight", "length": 50}, {"type": "ramp", "angle": 80,
                  "length": 20}], "objects": [{"type": "finish2", "at": 40}]})";
        const char* start = R"("width": 9, "start": {"position": [0, 40, 0], "heading": 90},)";
        std::ofstream(dir / "levels" / "2" / "00.json")
            << R"({"mode": 2, "level": 0, )" << start
            << R"("track": [{"type": "straight", "length": 200}],
                  "objects": [{"type": "hurderl", "at": 60, "offset": 0, "width": 12, "height": 1.4},
                              {"type": "finish2", "at": 180}]})";
        std::ofstream(dir / "levels" / "2" / "01.json")
            << R"({"mode": 2, "level": 1, )" << start
            << R"("track": [{"type": "straight", "length": 100},
                            {"type": "gap", "length": 45, "drop": 2, "landing": -5},
                            {"type": "straight", "length": 100}],
                  "objects": [{"type": "finish2", "at": 220}]})";
        std::ofstream(dir / "levels" / "2" / "02.json")
            << R"({"mode": 2, "level": 2, )" << start
            << R"("track": [{"type": "straight", "length": 200}],
                  "objects": [{"type": "Sspikes", "at": 60, "offset": 0, "width": 12},
                              {"type": "finish2", "at": 180}]})";
        setenv("STUNTWAY_CONTENT_DIR", dir.c_str(), 1);
    }
    void TearDown() override {
        setenv("STUNTWAY_CONTENT_DIR", original.c_str(), 1);
        fs::remove_all(dir);
    }
    static RuntimeOptions Options(bool boot) {
        RuntimeOptions options;
        options.memoryStore = true;
        options.boot = boot;
        options.seed = 1;
        return options;
    }
    std::string original;
    fs::path dir;
};

TEST_F(AutoplayRun, ABrokenLevelIsNamedAndTheNextOneIsStillPlayedToTheFinish) {
    Runtime runtime(Options(false));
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

// Plays one level and keeps what it said.
struct Played {
    automation::AutoplayResult result;
    std::string text;
};
Played PlayCaptured(Runtime& runtime, int mode, int level, bool realScene) {
    automation::AutoplayOptions options;
    options.realScene = realScene;
    options.out = std::tmpfile();
    if (!options.out) {
        ADD_FAILURE() << "no temporary file for the commentary";
        return {};
    }
    Played played{automation::AutoplayLevel(runtime, runtime.GetEngine(), mode, level, options),
                  ""};
    std::rewind(options.out);
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, options.out))
        played.text.append(buffer, n);
    std::fclose(options.out);
    return played;
}

TEST_F(AutoplayRun, EachStageMeetsAFailureItsOwnWay) {
    struct Case {
        bool realScene;
        int level;
        const char* failure;
        bool revived;
        bool damageFromFullHealth;   ///< after a revive, the first obstacle hit leaves 20
    };
    const Case cases[] = {
        // The bare stage stands in for the game: obstacle damage, its own fall line, a revive
        // for every failure, with full health again.
        {false, 0, "wrecked on obstacles", true, true},
        {false, 1, "fell off the track", true, false},
        {false, 2, "hit spikes", true, false},
        // The gameplay scene decides itself: its revive offer, and none for spikes.
        {true, 0, "health ran out", true, false},
        {true, 1, "fell off the track", true, false},
        {true, 2, "hit spikes", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.realScene ? "gameplay" : "bare") + " stage, level 2-0" +
                     std::to_string(c.level));
        Runtime runtime(Options(c.realScene));
        Played p = PlayCaptured(runtime, 2, c.level, c.realScene);
        const automation::AutoplayResult& r = p.result;
        EXPECT_TRUE(r.error.empty()) << r.error;
        EXPECT_FALSE(r.finished);
        EXPECT_NE(p.text.find(std::string("): ") + c.failure + "\n"), std::string::npos) << p.text;
        EXPECT_GE(r.failures, 1);
        EXPECT_LE(r.revives, automation::AutoplayOptions{}.maxRevives);
        if (c.revived) {
            EXPECT_GE(r.revives, 1);
            EXPECT_NE(p.text.find("  revive 1 at "), std::string::npos) << p.text;
        } else {
            EXPECT_EQ(r.revives, 0);
            EXPECT_EQ(r.failures, 1);
        }
        if (c.damageFromFullHealth) {
            std::size_t revive = p.text.find("  revive 1 at ");
            ASSERT_NE(revive, std::string::npos) << p.text;
            std::size_t hit = p.text.find("  hit an obstacle at ", revive);
            ASSERT_NE(hit, std::string::npos) << p.text;
            EXPECT_EQ(p.text.compare(p.text.find('(', hit), 12, "(health 20)\n"), 0) << p.text;
        }
    }
}

// A game whose bootstrap never hands over to the menu is not driven as if it had.
TEST_F(AutoplayRun, TheGameplayStageSaysSoWhenTheGameNeverReachesTheMenu) {
    Runtime runtime(Options(false));
    automation::AutoplayOptions o;
    o.realScene = true;
    o.out = nullptr;
    const automation::AutoplayResult r =
        automation::AutoplayLevel(runtime, runtime.GetEngine(), 0, 0, o);
    EXPECT_FALSE(r.finished);
    EXPECT_NE(r.error.find("did not reach the main menu"), std::string::npos) << r.error;
}

TEST_F(AutoplayRun, TheBareStageCanBeLoadedAgainAfterItsDrive) {
    Runtime runtime(Options(false));
    automation::AutoplayOptions quiet;
    quiet.out = nullptr;
    automation::AutoplayLevel(runtime, runtime.GetEngine(), 2, 2, quiet);
    // The engine keeps the stage's scene; loading it again builds the same level and car.
    runtime.GetEngine().LoadScene("Autoplay");
    runtime.Frame(quiet.frameSeconds);
    SceneObject* car = runtime.GetEngine().FindWithTag("Player");
    ASSERT_NE(car, nullptr);
    EXPECT_NE(car->GetComponent<Autopilot>(), nullptr);
    EXPECT_NE(runtime.GetEngine().FindWithTag("spwan"), nullptr);
}

}  // namespace stuntway::testing
