// The model sweep's drive watch (a road surface crossed between steps, no headway), how a drive
// is classified, its CSV read back (and refused when it is not one), and the economy's table
// and mini-game values.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/runtime.h"
#include "automation/drive_watch.h"
#include "automation/economy_report.h"
#include "automation/minigame_value.h"
#include "automation/model_sweep.h"
#include "core/engine.h"
#include "core/scene_object.h"
#include "platform/physics3d.h"
#include "rewards/coins_manager.h"

namespace stuntway::testing {
namespace fs = std::filesystem;
using namespace automation;

namespace {

RuntimeOptions Quiet(bool boot) {
    RuntimeOptions options;
    options.memoryStore = true;
    options.boot = boot;
    options.seed = 1;
    return options;
}

// A flat 40 m square at height `y`, named `name`.
void Surface(Engine& engine, const char* name, float y) {
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-20, y, -20}, {20, y, -20}, {20, y, 20}, {-20, y, 20}};
    mesh->indices = {0, 2, 1, 0, 3, 2};
    engine.CreateObject(name).AddComponent<MeshCollider>().mesh = mesh;
}

}  // namespace

TEST(DriveWatch, ARoadCrossedDownwardBetweenStepsIsTunnellingAndNothingElseIs) {
    Runtime runtime(Quiet(false));
    Surface(runtime.GetEngine(), "RoadCollider", 0);
    Surface(runtime.GetEngine(), "Scenery", -10);
    runtime.Frame(0.02f);
    struct Case {
        const char* what;
        Vec3 from, to;
        bool crossed;
    };
    const Case cases[] = {
        {"straight down through the road", {0, 1, 0}, {0, -1, 0}, true},
        {"a fast diagonal step through it", {-8, 0.6f, 0}, {8, -0.4f, 3}, true},
        {"down onto the road but still above it", {0, 1, 0}, {0, 0.3f, 0}, false},
        {"up through the road from below", {0, -1, 0}, {0, 1, 0}, false},
        {"through a surface that is not the road", {0, -9, 0}, {0, -11, 0}, false},
        {"standing still", {0, 0.5f, 0}, {0, 0.5f, 0}, false},
        {"beside the road", {30, 1, 0}, {30, -1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Vec3> hit = DriveWatch::RoadCrossed(c.from, c.to, nullptr);
        EXPECT_EQ(hit.has_value(), c.crossed);
        if (hit) {
            EXPECT_NEAR(hit->y, 0, 1e-3f);
        }
    }
}

// A body fired at the road fast enough to pass it within one step is seen as tunnelled; one that
// lands on it is not.
TEST(DriveWatch, ABodyCarriedThroughTheRoadInOneStepHasTunnelled) {
    for (float speed : {1000.0f, 5.0f}) {
        SCOPED_TRACE(speed);
        Runtime runtime(Quiet(false));
        Engine& engine = runtime.GetEngine();
        Surface(engine, "RoadCollider", 0);
        SceneObject& car = engine.CreateObject("Car");
        car.Pose().SetPosition({0, 2, 0});
        car.AddComponent<RigidBody>().mass = 1000;
        car.AddComponent<BoxCollider>().size = {1.8f, 1, 4};
        runtime.Frame(0.02f);
        car.GetComponent<RigidBody>()->SetVelocity({0, -speed, 0});
        DriveWatch watch;
        std::string said;
        for (int i = 0; i < 100 && said.empty(); ++i) {
            said = watch.Check({&car, 0.02 * i, 0});
            runtime.Frame(0.02f);
        }
        const bool through = car.GetComponent<RigidBody>()->Position().y < 0;
        EXPECT_EQ(through, speed > 100);
        EXPECT_EQ(watch.Verdict() == WatchVerdict::Tunnelled, through) << said;
        if (through) {
            EXPECT_EQ(said.rfind("tunnelled through the road at (0.0 0.0 0.0)", 0), 0u) << said;
        }
    }
}

// On a shipped level the watch finds the road under the driven car, so a car that passed down
// through it would be seen; the drive ends where the watcher says so.
TEST(DriveWatch, SeesTheShippedRoadUnderTheCarAndEndsTheDriveWhenAsked) {
    Runtime runtime(Quiet(true));
    AutoplayOptions options;
    options.realScene = true;
    options.out = nullptr;
    int looks = 0, under = 0;
    options.onStep = [&](const AutoplayStep& step) -> std::string {
        SceneObject* car = step.car.TryGet();
        RigidBody* body = car ? car->GetComponent<RigidBody>() : nullptr;
        if (!body || step.seconds < 2) return "";
        ++looks;
        const Vec3 at = body->Position();
        under += DriveWatch::RoadCrossed(at, at - Vec3{0, 3, 0}, body).has_value();
        return looks == 50 ? "looked enough" : "";
    };
    AutoplayResult r = AutoplayLevel(runtime, runtime.GetEngine(), 1, 0, options);
    EXPECT_EQ(r.error, "");
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(r.stopped, "looked enough");
    EXPECT_EQ(looks, 50);
    EXPECT_EQ(under, 50);
}

TEST(DriveWatch, TenSecondsWithoutAMetreOfHeadwayIsStuck) {
    struct Case {
        const char* what;
        float metresPerSecond;       ///< along the road
        double seconds;              ///< driven
        bool stuck;
    };
    const Case cases[] = {
        {"standing for 9.9 s", 0, 9.9, false},
        {"standing for 10 s", 0, 10.02, true},
        {"creeping at 0.05 m/s", 0.05f, 30, true},
        {"crawling at 0.5 m/s", 0.5f, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DriveWatch watch;
        std::string said;
        for (double t = 0; t <= c.seconds + 1e-9 && said.empty(); t += 0.02)
            said = watch.Check({{}, t, 100 + c.metresPerSecond * static_cast<float>(t)});
        EXPECT_EQ(!said.empty(), c.stuck) << said;
        EXPECT_EQ(watch.Verdict() == WatchVerdict::Stuck, c.stuck);
        if (c.stuck) {
            EXPECT_EQ(said.rfind("stuck: no headway for 10 s", 0), 0u) << said;
        }
    }
}

TEST(ModelSweep, EachDriveGetsOneOutcomeAndItsReason) {
    auto result = [](auto&& change) {
        AutoplayResult r;
        r.mode = 1;
        r.level = 4;
        r.finishSeconds = 61.5;
        change(r);
        return r;
    };
    struct Case {
        AutoplayResult r;
        WatchVerdict verdict;
        SweepOutcome outcome;
        const char* why;
    };
    const Case cases[] = {
        {result([](AutoplayResult& r) { r.finished = true; }), WatchVerdict::None,
         SweepOutcome::Finished, ""},
        {result([](AutoplayResult& r) { r.error = "levels/1/04.json: bad"; }),
         WatchVerdict::None, SweepOutcome::Broken, "levels/1/04.json: bad"},
        {result([](AutoplayResult& r) { r.failure = "fell off the track"; }),
         WatchVerdict::None, SweepOutcome::Failed, "fell off the track"},
        {result([](AutoplayResult& r) { r.stopped = "tunnelled through the road"; }),
         WatchVerdict::Tunnelled, SweepOutcome::Tunnelled, "tunnelled through the road"},
        {result([](AutoplayResult& r) { r.stopped = "stuck: no headway"; }), WatchVerdict::Stuck,
         SweepOutcome::Stuck, "stuck: no headway"},
        {result([](AutoplayResult& r) { r.stopped = "past the wall time limit"; }),
         WatchVerdict::None, SweepOutcome::Stopped, "past the wall time limit"},
    };
    for (const Case& c : cases) {
        SweepRun run = ClassifySweepRun(7, c.r, c.verdict);
        SCOPED_TRACE(SweepOutcomeName(c.outcome));
        EXPECT_EQ(run.outcome, c.outcome);
        EXPECT_EQ(run.why, c.why);
        EXPECT_EQ(run.model, 7);
        EXPECT_EQ(run.mode, 1);
        EXPECT_EQ(run.level, 4);
    }
}

// A sweep run drives a model nobody bought, and its wall limit ends the drive.
TEST(ModelSweep, ARunDrivesAnyModelAndStopsAtItsWallLimit) {
    Runtime runtime(Quiet(true));
    SweepOptions options;
    options.wallLimitSeconds = 1e-6;
    SweepRun run = SweepOne(runtime, runtime.GetEngine(), 5, 1, 0, options);
    EXPECT_EQ(run.outcome, SweepOutcome::Stopped) << run.why;
    EXPECT_EQ(run.why, "past the wall time limit");
    EXPECT_EQ(run.model, 5);
    EXPECT_LT(run.seconds, 1.0);
}

class SweepCsv : public ::testing::Test {
protected:
    void SetUp() override {
        path = fs::temp_directory_path() /
               ("stuntway-sweep-" + std::to_string(::getpid()) + ".csv");
    }
    void TearDown() override { fs::remove(path); }
    void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    fs::path path;
};

TEST_F(SweepCsv, RunsComeBackAsWrittenWithQuotesAndCommasInTheReason) {
    SweepRun a{26, 2, 14, SweepOutcome::Tunnelled, 12.5, "tunnelled at (1.0, -3.5), \"fast\"",
               310.5f, 812, 3571, 0.75};
    SweepRun b{0, 0, 0, SweepOutcome::Finished, 27.68, "", 116, 766, 910, 0.2};
    Write(SweepCsvHeading() + "\r\n" + SweepCsvLine(a) + "\n" + SweepCsvLine(b) + "\n");
    std::vector<SweepRun> runs;
    ASSERT_EQ(ReadSweepCsv(path.string(), runs), "");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].why, a.why);
    EXPECT_EQ(runs[0].outcome, SweepOutcome::Tunnelled);
    EXPECT_EQ(runs[0].model, 26);
    EXPECT_EQ(runs[0].level, 14);
    EXPECT_NEAR(runs[0].peakSpeed, 310.5f, 0.05f);
    EXPECT_NEAR(runs[1].seconds, 27.68, 0.005);
    EXPECT_EQ(runs[1].outcome, SweepOutcome::Finished);
}

TEST_F(SweepCsv, AFileThatIsNotASweepIsRefusedAtItsFirstBadLine) {
    const std::string good = SweepCsvLine({3, 1, 2, SweepOutcome::Failed, 9, "hit spikes", 90, 200,
                                           900, 0.1});
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"another heading", "a,b,c\n" + good + "\n", "line 1 is not the sweep heading"},
        {"empty", "", "empty"},
        {"model 27", SweepCsvHeading() + "\n" + good + "\n27,0,0,finished,1,1,1,1,1,\"\"\n",
         "line 3"},
        {"an outcome nobody has", SweepCsvHeading() + "\n0,0,0,flew,1,1,1,1,1,\"\"\n", "line 2"},
        {"not a number", SweepCsvHeading() + "\n0,0,0,failed,nan,1,1,1,1,\"\"\n", "line 2"},
        {"a negative time", SweepCsvHeading() + "\n0,0,0,failed,-4,1,1,1,1,\"\"\n", "line 2"},
        {"a reason without its quotes", SweepCsvHeading() + "\n0,0,0,failed,1,1,1,1,1,why\n",
         "line 2"},
        {"a stray quote", SweepCsvHeading() + "\n0,0,0,failed,1,1,1,1,1,\"a\"b\"\n", "line 2"},
        {"too few fields", SweepCsvHeading() + "\n0,0,0,failed\n", "line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.text);
        std::vector<SweepRun> runs;
        const std::string error = ReadSweepCsv(path.string(), runs);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // What came before the bad line is kept; nothing after it.
        EXPECT_LE(runs.size(), 1u);
    }
    std::vector<SweepRun> runs;
    EXPECT_NE(ReadSweepCsv((path.string() + ".missing"), runs), "");
    EXPECT_TRUE(runs.empty());
}

TEST(Economy, ModelsAreBoughtInOrderFromTheLevelsThenReplaysOfTheLast) {
    std::vector<EconomyLevel> levels(3);
    levels[0] = {0, 0, true, 50, 10, 500, 400, ""};
    levels[1] = {0, 1, false, 0, 0, 0, 0, "not finished"};
    levels[2] = {0, 2, true, 110, 10, 0, 1000, ""};
    MiniGameValue games;
    games.visitSeconds = 30;
    games.visit.coins = 500;
    games.visit.diamonds = 2;            // + 100 coins' worth
    const std::vector<EconomyRow> rows = EconomyTable(levels, games, 500);
    ASSERT_EQ(rows.size(), 27u);
    EXPECT_EQ(rows[0].levels, 0);
    EXPECT_EQ(rows[0].totalPrice, 0);
    // Model 1 costs 1500: 500 + 400 + 0 + 1000 covers it after three plays (2 min 20 s).
    EXPECT_EQ(rows[1].price, 1500);
    EXPECT_EQ(rows[1].levels, 3);
    EXPECT_NEAR(rows[1].minutes, (60 + 0 + 120) / 60.0, 1e-9);
    EXPECT_NEAR(rows[1].minutesWithVisits, (180 + 3 * 30) / 60.0, 1e-9);
    EXPECT_NEAR(rows[1].coinsByThen, 3 * 600.0, 1e-9);
    // Counted as cash, the first visit's 600 covers it after one play.
    EXPECT_EQ(rows[1].levelsCoinsAsCash, 1);
    EXPECT_NEAR(rows[1].minutesCoinsAsCash, (60 + 30) / 60.0, 1e-9);
    // Models 1 and 2 together (3500): the last level replayed at 1000 a play.
    EXPECT_EQ(rows[2].totalPrice, 3500);
    EXPECT_EQ(rows[2].levels, 5);
    EXPECT_EQ(rows[26].totalPrice, 287000);
    EXPECT_EQ(rows[26].levels, 3 + (287000 - 1900 + 999) / 1000);

    // Levels that pay nothing leave every model out of reach.
    std::vector<EconomyLevel> none(2);
    const std::vector<EconomyRow> broke = EconomyTable(none, MiniGameValue{}, 500);
    EXPECT_EQ(broke[1].levels, -1);
    EXPECT_EQ(broke[0].levels, 0);
    // Out of reach, the plain figures stay empty, not negative; the visits' worth still counts.
    const std::vector<EconomyRow> visiting = EconomyTable(none, games, 500);
    EXPECT_EQ(visiting[1].levels, -1);
    EXPECT_EQ(visiting[1].minutesWithVisits, 0);
    EXPECT_EQ(visiting[1].coinsByThen, 0);
    EXPECT_EQ(visiting[1].levelsCoinsAsCash, 2) << "500 + 2 x 600 covers 1500";
}

TEST(Economy, AVisitsValueFollowsTheRewardScenesOwnGames) {
    Runtime runtime(Quiet(true));
    const MiniGameValue v = MeasureMiniGames(runtime, runtime.GetEngine());
    ASSERT_EQ(v.error, "");
    ASSERT_EQ(v.games.size(), 8u);
    const double coinPrize = (Coins_manager::kWinCoinsLow + Coins_manager::kWinCoinsHigh) / 2.0;
    // Twelve equally likely fortune stops average 375 coins.
    EXPECT_DOUBLE_EQ(v.fortunePrize, 375);
    auto game = [&](const std::string& name) -> const MiniGameValue::Game& {
        for (const auto& g : v.games)
            if (g.name == name) return g;
        ADD_FAILURE() << "no game " << name;
        return v.games.front();
    };
    // Three picks of six chests, four of them holding coins; opening one costs nothing.
    EXPECT_NEAR(game("TreasureHunt").perVisit.coins, 3 * 4.0 / 6 * coinPrize, 1e-9);
    // Coins on half the coin wheel; a turn costs 300.
    EXPECT_NEAR(game("CoinWheel").perTurn.coins, coinPrize / 2, 1e-9);
    EXPECT_NEAR(game("CoinWheel").perVisit.coins, 3 * (coinPrize / 2 - 300), 1e-9);
    // The matching pointers stand opposite: only coins facing coins and star facing star pay,
    // a star pair in every currency; 50 coins a turn.
    const MiniGameValue::Game& match = game("MatchTwo");
    EXPECT_EQ(match.turnCost, 50);
    EXPECT_NEAR(match.perTurn.coins, 0.5 * coinPrize, 1e-9);
    EXPECT_NEAR(match.perTurn.gems, 0.25 * Coins_manager::kWinGems, 1e-9);
    EXPECT_NEAR(match.perTurn.diamonds, 0.25 * Coins_manager::kWinDiamonds, 1e-9);
    // The mean visit is the mean of the games, with the way there and back.
    double worth = 0;
    for (const auto& g : v.games) worth += g.perVisit.CoinWorth() / 8;
    EXPECT_NEAR(v.visit.CoinWorth(), worth, 1e-6);
    EXPECT_GT(v.visitSeconds, kRewardVisitOverheadSeconds);
    // A video gives the turns again (not the hunt's picks) and the bonus panel's prize.
    EXPECT_GT(v.video.coins, coinPrize);
}

}  // namespace stuntway::testing
