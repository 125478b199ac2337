// Par times: the rule that makes them from the autopilot's finish, the medal a time wins, the
// "par" entry of a level file as the loader checks it, and the par times the level files carry.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "track/level_data.h"
#include "track/par_times.h"
#include "track/track_builder.h"

namespace stuntway {

void PrintTo(const ParTimes& p, std::ostream* os) {
    *os << "{autopilot " << p.autopilot << ", gold " << p.gold << ", silver " << p.silver
        << ", bronze " << p.bronze << "}";
}

namespace {

TEST(ParTimes, TheRuleOnASmallTable) {
    struct Case {
        double autopilot;
        float limit;
        float gold, silver, bronze;   // all 0: refused
    } cases[] = {
        {27.66, 142, 28, 32.5f, 38},       // each rounded up to half a second
        {53.5, 188, 53.5f, 62, 72.5f},     // a time on the half second stays
        {59.99999, 216, 60, 69, 81},       // noise below a step does not add one
        {100, 120, 100, 115, 120},         // bronze stops at the limit
        {100, 135, 100, 115, 135},         // exactly at the limit is still in time
        {100, 115, 0, 0, 0},               // no room left between silver and bronze
        {100, 99, 0, 0, 0},                // the autopilot itself was late
        {0, 100, 0, 0, 0},
        {-5, 100, 0, 0, 0},
        {NAN, 100, 0, 0, 0},
        {INFINITY, 100, 0, 0, 0},
        {50, NAN, 0, 0, 0},
        {50, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.autopilot << " s, limit " << c.limit);
        std::string why;
        auto par = ParTimesFromAutopilot(c.autopilot, c.limit, &why);
        if (c.gold == 0) {
            EXPECT_FALSE(par);
            EXPECT_NE(why, "");
            continue;
        }
        ASSERT_TRUE(par) << why;
        EXPECT_FLOAT_EQ(par->gold, c.gold);
        EXPECT_FLOAT_EQ(par->silver, c.silver);
        EXPECT_FLOAT_EQ(par->bronze, c.bronze);
        EXPECT_EQ(CheckParTimes(*par, c.limit), "");
        // Applying the rule to what it stored gives the same par times again.
        EXPECT_EQ(ParTimesFromAutopilot(par->autopilot, c.limit, nullptr), par);
    }
}

TEST(ParTimes, MedalsAtTheBoundariesNamesAndClocks) {
    const ParTimes par{59.64f, 60, 69, 81.5f};
    struct Case {
        double seconds;
        Medal medal;
    } cases[] = {{12, Medal::Gold},    {60, Medal::Gold},      {60.01, Medal::Silver},
                 {69, Medal::Silver},  {81.5, Medal::Bronze},  {81.51, Medal::None},
                 {0, Medal::None},     {-1, Medal::None},      {NAN, Medal::None},
                 {INFINITY, Medal::None}};
    for (const Case& c : cases) EXPECT_EQ(MedalFor(par, c.seconds), c.medal) << c.seconds;
    EXPECT_EQ(MedalFor(ParTimes{}, 1), Medal::None) << "a level without par times awards none";
    EXPECT_EQ(NextMedal(Medal::None), Medal::Bronze);
    EXPECT_EQ(NextMedal(Medal::Silver), Medal::Gold);
    EXPECT_EQ(NextMedal(Medal::Gold), Medal::None);
    EXPECT_FLOAT_EQ(MedalTime(par, Medal::Silver), 69);
    EXPECT_EQ(MedalFromNumber(3), Medal::Gold);
    EXPECT_EQ(MedalFromNumber(4), Medal::None);
    EXPECT_EQ(MedalFromNumber(-1), Medal::None);
    EXPECT_EQ(MedalFromNumber(1LL << 40), Medal::None);
    struct Clock {
        double seconds;
        const char* shown;
    } clocks[] = {{0, "0:00.0"},     {61.5, "1:01.5"},  {9.99, "0:09.9"},  {600, "10:00.0"},
                  {-2, "0:00.0"},    {NAN, "0:00.0"},   {1e12, "5999:59.9"}};
    for (const Clock& c : clocks) EXPECT_EQ(ParClock(c.seconds), c.shown) << c.seconds;
}

// A small level with `par` after its time limit of 200 s.
std::string LevelWithPar(const std::string& par) {
    return R"({"mode": 0, "level": 0, "time_limit": 200, )" + par +
           R"("start": {"position": [0, 10, 0], "heading": 0},
              "track": [{"type": "straight", "length": 100}],
              "objects": [{"type": "finish2", "at": 90}]})";
}

TEST(ParTimes, TheLoaderReadsParTimesAndRefusesBadOnes) {
    std::string error;
    LevelData none = ParseLevel(LevelWithPar(""), "none.json", &error);
    ASSERT_FALSE(none.track.empty()) << error;
    EXPECT_FALSE(none.par.Present()) << "a level without par times has none";

    LevelData good = ParseLevel(
        LevelWithPar(R"("par": {"autopilot": 59.64, "gold": 60, "silver": 69, "bronze": 81.5}, )"),
        "good.json", &error);
    ASSERT_FALSE(good.track.empty()) << error;
    EXPECT_EQ(good.par, (ParTimes{59.64f, 60, 69, 81.5f}));

    struct Bad {
        const char* par;
        const char* problem;
    } bads[] = {
        {R"("par": 60, )", "par: must be an object"},
        {R"("par": {"autopilot": 59, "gold": 60, "silver": 69}, )", "par: 'bronze' is missing"},
        {R"("par": {"autopilot": 59, "gold": "60", "silver": 69, "bronze": 80}, )",
         "par: 'gold' must be a number"},
        {R"("par": {"autopilot": 59, "gold": -60, "silver": 69, "bronze": 80}, )",
         "par: 'gold' is -60, outside 1 to 3600"},
        {R"("par": {"autopilot": 59, "gold": 1e300, "silver": 69, "bronze": 80}, )",
         "par: 'gold' is 1e+300, outside 1 to 3600"},
        {R"("par": {"autopilot": 59, "gold": 70, "silver": 69, "bronze": 80}, )",
         "par: gold must be faster than silver"},
        {R"("par": {"autopilot": 59, "gold": 60, "silver": 80, "bronze": 80}, )",
         "par: silver must be faster than bronze"},
        {R"("par": {"autopilot": 59, "gold": 60, "silver": 69, "bronze": 201}, )",
         "par: bronze is beyond the time limit"},
        {R"("par": {"autopilot": 61, "gold": 60, "silver": 69, "bronze": 80}, )",
         "par: the autopilot's time is above gold"},
        {R"("par": {"autopilot": 59, "gold": 60, "silver": 69, "bronze": 80, "platinum": 50}, )",
         "par: unknown key 'platinum'"},
    };
    for (const Bad& b : bads) {
        error.clear();
        LevelData level = ParseLevel(LevelWithPar(b.par), "bad.json", &error);
        EXPECT_TRUE(level.track.empty()) << b.par;
        EXPECT_FALSE(level.par.Present()) << "a refused level keeps nothing of its par times";
        EXPECT_EQ(error, std::string("bad.json: ") + b.problem) << b.par;
    }
}

TEST(ParTimes, EveryLevelFileCarriesParTimesMadeByTheRule) {
    for (int mode = 0; mode < kModeCount; ++mode) {
        auto levels = LoadModeLevels(mode, nullptr);
        ASSERT_EQ(levels.size(), 15u);
        for (const LevelData& level : levels) {
            SCOPED_TRACE(level.file);
            ASSERT_TRUE(level.par.Present()) << "run stuntway --headless --par-times";
            EXPECT_LT(level.par.gold, level.par.silver);
            EXPECT_LT(level.par.silver, level.par.bronze);
            EXPECT_LE(level.par.bronze, level.timeLimit);
            EXPECT_LE(level.par.autopilot, level.par.gold);
            // Generated, not typed: the rule over the stored autopilot time gives them back.
            EXPECT_EQ(ParTimesFromAutopilot(level.par.autopilot, level.timeLimit, nullptr),
                      level.par);
        }
    }
}

}  // namespace
}  // namespace stuntway
