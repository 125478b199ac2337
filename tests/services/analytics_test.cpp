// Analytics event names, the three LogEvent forms, the placeholder and the app events.
#include "services_fixture.h"

#include <climits>
#include <cstdio>
#include <filesystem>

namespace stuntway::testing {
namespace {

using E = KarvoAnalyticsEvent;

struct NameCase {
    int value;
    int number;
    const char* name;
};

TEST(AnalyticsNames, EveryValueOfTheTableGivesItsEventName) {
    const NameCase cases[] = {
        {0, 9, "GameLaunch"}, {1, 5, "play-btn-click"}, {2, 0, "settings-btn-click"},
        {3, 0, "rateus-btn-click"}, {4, 0, "rateus-in-game"}, {5, 0, "rateus-yes"},
        {6, 0, "rateus-no"}, {7, 0, "moregames-btn-click"}, {8, 0, "exit-btn-click"},
        {9, 0, "help-ban-click"}, {10, 0, "shop-open"}, {11, 0, "watch-video-UnlcokLVL"},
        {12, 3, "watch-video-EarnCoins"}, {13, 2, "player-2-purchased"}, {14, 2, "player-2-selected"},
        {15, 3, "vehicle-3-purchased"}, {16, 4, "vehicle-4-selected"}, {17, 5, "weapon-5-purchased"},
        {18, 6, "weapon-6-selected"}, {19, 7, "tool-7-purchased"}, {20, 8, "tool-8-selected"},
        {21, 9, "item-9-purchased"}, {22, 10, "item-10-selected"}, {23, 1, "unrecognized"},
        {24, 11, "level-11-play"}, {25, 12, "level-12-failed"}, {26, 13, "level-13-complete"},
        {27, 2, "gamemode-2-selected"}, {28, 1, "OnApplicationPause"}, {29, 1, "OnApplicationResume"},
        {30, 1, "OnApplicationQuit"}, {31, 1, "unrecognized"}, {-1, 0, "unrecognized"},
    };
    KarvoAnalyticsManager m;
    for (const auto& c : cases)
        EXPECT_EQ(m.getStringFromEventType(static_cast<E>(c.value), c.number), c.name) << c.value;
}

TEST(AnalyticsNames, TextFormIsTheMemberNameOrTheNumber) {
    EXPECT_EQ(ToText(E::LevelComplete), "LevelComplete");
    EXPECT_EQ(ToText(E::GameLaunch), "GameLaunch");
    EXPECT_EQ(ToText(static_cast<E>(24 + 3)), "GameModeSelected");
    EXPECT_EQ(ToText(static_cast<E>(23)), "23");
    EXPECT_EQ(ToText(static_cast<E>(31)) + "-mode0", "31-mode0");
}

TEST_F(ServicesTest, LogEventFormsSendTheNameAndTheAbsoluteNumber) {
    withAds = false;
    Boot();
    KarvoAnalyticsManager& a = *KarvoAnalyticsManager::instance;
    a.LogEvent(E::LevelComplete, -7);
    a.LogEvent(E::LevelComplete);
    a.LogEvent(E::PlayBtn, 5);
    a.LogEvent(static_cast<E>(40), 2);
    a.LogEvent(E::LevelPlay, INT_MIN);
    a.LogEvent("EventsBtn Name");
    std::vector<std::string> events = Sim().EventNames();
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0], "GameLaunch-com.stuntway.game");
    EXPECT_EQ(std::vector<std::string>(events.begin() + 1, events.end()),
              (std::vector<std::string>{"level-7-complete", "level-0-complete", "play-btn-click",
                                        "unrecognized", "level-2147483647-play", "EventsBtn Name"}));
    EXPECT_EQ(Sim().Events().GameStarts(), 1);
    EXPECT_FALSE(Sim().Events().DebugMode());
    // Debug log off: events leave no log line.
    for (const auto& line : Log::Captured()) EXPECT_EQ(line.text.find("KarvoAnalytics EVENT"), std::string::npos);
}

TEST_F(ServicesTest, DebugLogWritesEachEventAndSwitchesTheServiceDebugMode) {
    withAds = false;
    withAnalytics = false;
    extraObjects = [] {
        CreateObject("Analytics").AddComponent<KarvoAnalyticsManager>().AnalyticsDebugLog = Status::YES;
    };
    Boot();
    EXPECT_TRUE(Sim().Events().DebugMode());
    EXPECT_EQ(Logged("KarvoAnalytics EVENT: GameLaunch-com.stuntway.game"), 1);
}

TEST_F(ServicesTest, PlaceholderDropsEventsWithItsErrorLine) {
    ASSERT_FALSE(KarvoAnalyticsManager::instance);
    KarvoAnalyticsManager::instance->LogEvent("early");
    KarvoAnalyticsManager::instance->LogEvent(E::LevelPlay, 2);
    EXPECT_EQ(Logged("LOAD SPLASH SCREEN ANALYTICS NOT WORKING..."), 2);
    EXPECT_TRUE(Sim().EventNames().empty());
}

TEST_F(ServicesTest, PauseResumeAndQuitAreSentByTheManager) {
    withAds = false;
    Boot();
    rt->GetEngine().SendAppPause(true);
    rt->GetEngine().SendAppPause(false);
    rt->GetEngine().SendAppQuit();
    std::vector<std::string> events = Sim().EventNames();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1], "OnApplicationPause");
    EXPECT_EQ(events[2], "OnApplicationResume");
    EXPECT_EQ(events[3], "OnApplicationQuit");
}

TEST(EventLogFile, KeepsEventsAcrossRunsWithTheirRunNumber) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("sw-events-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "events.db").string();
    {
        sim::EventLog log(path);
        log.SendGameStart();
        log.SendCustomEvent("first'); DROP TABLE events; --");
    }
    {
        sim::EventLog log(path);
        EXPECT_EQ(log.Run(), 2);
        log.SendCustomEvent("second");
    }
    std::string outPath = (dir / "out.txt").string();
    std::FILE* out = std::fopen(outPath.c_str(), "w");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(sim::EventLog::Print(path, out, stderr), 3);
    std::fclose(out);
    std::string text;
    {
        std::FILE* in = std::fopen(outPath.c_str(), "r");
        char buf[512];
        while (std::fgets(buf, sizeof buf, in)) text += buf;
        std::fclose(in);
    }
    EXPECT_NE(text.find("\tcustom\tfirst'); DROP TABLE events; --\n"), std::string::npos);
    EXPECT_NE(text.find("2\t"), std::string::npos);
    EXPECT_NE(text.find("\tcustom\tsecond\n"), std::string::npos);
    std::FILE* devNull = std::fopen("/dev/null", "w");
    EXPECT_EQ(sim::EventLog::Print((dir / "missing.db").string(), devNull, devNull), -1);
    std::fclose(devNull);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace stuntway::testing
