// Analytics event names, the three LogEvent forms, the placeholder and the app events; the event
// log on disk (a locked, full, damaged or shared log, and its listing).
#include "services_fixture.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "backends/sim/event_log.h"

namespace stuntway::testing {
namespace {

using E = KarvoAnalyticsEvent;

// Checks how analytics events get their names and are sent, and how the event log stores them on
// disk. The name tests call the conversions directly, while the fixture tests boot the services
// and read back what the simulated service received. The disk tests open a log, send events, wait
// with Flush or let the log close, and then read the file through a separate SQLite connection.
// Sending only queues an event for a writer, so nothing may be expected in the file before a
// successful Flush or the end of the log's scope.
struct NameCase {
    int value;
    int number;
    const char* name;
};

TEST(AnalyticsNames, EveryValueOfTheTableGivesItsEventName) {
    // Each row is the enum value, the number passed with it and the expected name. The number is
    // inserted only where the name has a place for it: {13, 2} gives "player-2-purchased", while
    // {0, 9} still gives "GameLaunch". Values outside the table, including the gap at 23 and the
    // negative one, give "unrecognized".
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
    // 24 + 3 is 27, the same value that yields "gamemode-2-selected" in the name table.
    EXPECT_EQ(ToText(static_cast<E>(24 + 3)), "GameModeSelected");
    EXPECT_EQ(ToText(static_cast<E>(23)), "23");
    EXPECT_EQ(ToText(static_cast<E>(31)) + "-mode0", "31-mode0");
}

TEST_F(ServicesTest, LogEventFormsSendTheNameAndTheAbsoluteNumber) {
    withAds = false;
    Boot();
    KarvoAnalyticsManager& a = *KarvoAnalyticsManager::instance;
    // The sign is dropped, so -7 is sent as level 7. Leaving the number out in the next call
    // counts as 0.
    a.LogEvent(E::LevelComplete, -7);
    a.LogEvent(E::LevelComplete);
    a.LogEvent(E::PlayBtn, 5);
    a.LogEvent(static_cast<E>(40), 2);
    // INT_MIN has no positive counterpart in int. Its absolute value is held at INT_MAX, which is
    // why the expected name contains 2147483647.
    a.LogEvent(E::LevelPlay, INT_MIN);
    a.LogEvent("EventsBtn Name");
    std::vector<std::string> events = Sim().EventNames();
    // One launch event from Boot() plus the six calls above. Stopping here on a wrong count keeps
    // the indexing below in range.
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
    // The standard manager is left out so that the one built below, with its debug flag already
    // set at start-up, is the one that runs.
    withAnalytics = false;
    extraObjects = [] {
        CreateObject("Analytics").AddComponent<KarvoAnalyticsManager>().AnalyticsDebugLog = Status::YES;
    };
    Boot();
    EXPECT_TRUE(Sim().Events().DebugMode());
    EXPECT_EQ(Logged("KarvoAnalytics EVENT: GameLaunch-com.stuntway.game"), 1);
}

// Without Boot() both LogEvent forms reach the placeholder, which logs one error line per call and
// sends nothing on.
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
    // The launch event comes first, followed by pause, resume and quit in the order the engine
    // delivered them.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1], "OnApplicationPause");
    EXPECT_EQ(events[2], "OnApplicationResume");
    EXPECT_EQ(events[3], "OnApplicationQuit");
}

TEST(EventLogFile, KeepsEventsAcrossRunsWithTheirRunNumber) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("sw-events-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "events.db").string();
    {
        // The inner scope closes the log, which writes out what is queued before the second run
        // opens the same file.
        sim::EventLog log(path);
        log.SendGameStart();
        // The quote and the statement after it must be stored as plain text. Pasted into an
        // INSERT, they would end the string early and drop the table.
        log.SendCustomEvent("first'); DROP TABLE events; --");
    }
    {
        sim::EventLog log(path);
        ASSERT_TRUE(log.Flush(5));   // the run number is taken by the writer
        EXPECT_EQ(log.Run(), 2);
        log.SendCustomEvent("second");
    }
    std::string outPath = (dir / "out.txt").string();
    std::FILE* out = std::fopen(outPath.c_str(), "w");
    ASSERT_NE(out, nullptr);
    // Print returns the number of rows: the game start and one custom event from the first run,
    // one custom event from the second.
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
    // A log that does not exist is reported as -1, which sets it apart from an empty log with 0
    // rows.
    EXPECT_EQ(sim::EventLog::Print((dir / "missing.db").string(), devNull, devNull), -1);
    std::fclose(devNull);
    fs::remove_all(dir);
}

// A data directory of its own, and the log's rows read straight from the file.
class EventLogDisk : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("sw-eventlog-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left, so each test starts with
        // an empty directory.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "events.db").string();
        Log::StartCapture();
        Log::ClearCaptured();
    }
    void TearDown() override {
        Log::StopCapture();
        std::filesystem::remove_all(dir);
    }

    struct Row {
        long long run;
        std::string kind, name;
    };
    // Opens its own read-only connection for every call, so it sees only what has really been
    // committed. If the file cannot be opened or lacks the table, the result is empty, which is
    // why callers check the size before indexing.
    std::vector<Row> Rows() const {
        std::vector<Row> rows;
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT run, kind, name FROM events ORDER BY id;", -1, &st,
                               nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                rows.push_back({sqlite3_column_int64(st, 0),
                                reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                reinterpret_cast<const char*>(sqlite3_column_text(st, 2))});
        // The statement has to be finalized first, because SQLite refuses to close a connection
        // that still has one. Finalizing a null statement does nothing, so the failure path may
        // come through here too.
        sqlite3_finalize(st);
        sqlite3_close(db);
        return rows;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Row& r : Rows()) names.push_back(r.name);
        return names;
    }
    // Runs SQL on the log from a connection of the test's own (another program).
    static sqlite3* Connect(const std::string& file, const char* sql) {
        // The connection goes back to the caller open, and the caller must close it. With "BEGIN
        // EXCLUSIVE;" it holds the file locked until the ROLLBACK.
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        return db;
    }
    // What `stuntway --events` prints, and its result.
    std::pair<int, std::string> Listing() const {
        char* buf = nullptr;
        std::size_t len = 0;
        std::FILE* out = open_memstream(&buf, &len);
        std::FILE* err = std::fopen("/dev/null", "w");
        int rows = sim::EventLog::Print(path, out, err);
        // Closing the stream flushes it and sets buf and len to their final values, so the text
        // can be copied only afterwards. The buffer then belongs to this function and is freed
        // below.
        std::fclose(out);
        std::fclose(err);
        std::string text(buf, len);
        std::free(buf);
        return {rows, text};
    }
    // Lists everything in the directory, including SQLite's "-wal" and "-shm" companions, so a
    // stray file shows up.
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            names.insert(e.path().filename().string());
        return names;
    }
    static std::string Bytes(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A log of the game's own with a few events, closed.
    void MakeLog(int events) {
        // The log is destroyed at the end of this function, and its closing is what gets the
        // events onto the disk.
        sim::EventLog log(path);
        for (int i = 0; i < events; ++i) log.SendCustomEvent("old-" + std::to_string(i));
    }

    std::filesystem::path dir;
    std::string path;
};

using Seconds = std::chrono::duration<double>;
Seconds Since(std::chrono::steady_clock::time_point t) {
    return std::chrono::steady_clock::now() - t;
}

TEST_F(EventLogDisk, ALockedLogNeverHoldsUpTheGameAndGetsEveryEventInOrderOnceFree) {
    MakeLog(1);
    // The lock is taken before the log opens, so its writer can store nothing, not even its run
    // number, until the ROLLBACK.
    sqlite3* other = Connect(path, "BEGIN EXCLUSIVE;");
    sim::EventLog log(path);
    auto start = std::chrono::steady_clock::now();
    log.SendGameStart();
    for (int i = 0; i < 5; ++i) log.SendCustomEvent("e" + std::to_string(i));
    // Six sends must return at once. One that waited for the file would go far beyond this bound.
    EXPECT_LT(Since(start).count(), 0.1) << "sending waited for the locked file";
    EXPECT_FALSE(log.Flush(0.3)) << "the events cannot be on disk yet";
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(log.Flush(10));
    std::vector<Row> rows = Rows();
    // One row from MakeLog, the game start and the five events sent during the lock.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].name, "old-0");
    EXPECT_EQ(rows[1].kind, "game_start");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[2 + i].name, "e" + std::to_string(i));
    // Starts at 1 because row 0 belongs to the earlier run that MakeLog made.
    for (int i = 1; i < 7; ++i) EXPECT_EQ(rows[i].run, log.Run());
    EXPECT_EQ(log.Run(), 2);
    EXPECT_EQ(log.Dropped(), 0);
    // The writer may meet the lock many times, but the notice appears once.
    EXPECT_EQ(Log::CountCaptured("event log " + path +
                                 " is locked by another program; events wait"),
              1);
}

TEST_F(EventLogDisk, AFullQueueDropsNewEventsCountsThemAndKeepsTheFirst) {
    MakeLog(0);
    sqlite3* other = Connect(path, "BEGIN EXCLUSIVE;");
    sim::EventLogSettings settings;
    settings.path = path;
    // With the file locked nothing leaves the queue, so the outcome is exact: e0 to e3 fill the
    // four places and e4 to e6 are the three dropped.
    settings.maxPending = 4;
    sim::EventLog log(settings);
    for (int i = 0; i < 7; ++i) log.SendCustomEvent("e" + std::to_string(i));
    EXPECT_EQ(log.Dropped(), 3);
    EXPECT_EQ(log.RunEvents().size(), 7u) << "this run's record in memory keeps every event";
    EXPECT_EQ(Log::CountCaptured("event log " + path +
                                 ": the disk does not keep up; new events are dropped until it "
                                 "does"),
              1);
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(log.Flush(10));
    EXPECT_EQ(Names(), (std::vector<std::string>{"e0", "e1", "e2", "e3"}));
    // Room again: the next event is kept.
    log.SendCustomEvent("e7");
    ASSERT_TRUE(log.Flush(10));
    EXPECT_EQ(Names().back(), "e7");
}

TEST_F(EventLogDisk, ClosingEndsWithinItsBoundStoresWhatItCanAndSaysWhatWasLost) {
    const std::string lostLine =
        "event log " + path + ": 3 events could not be written before the game closed";
    for (bool freedBeforeClosing : {true, false}) {
        SCOPED_TRACE(freedBeforeClosing ? "lock gone before closing" : "still locked");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        MakeLog(0);
        Log::ClearCaptured();
        sqlite3* other = Connect(path, "BEGIN EXCLUSIVE;");
        auto start = std::chrono::steady_clock::now();
        {
            sim::EventLogSettings settings;
            settings.path = path;
            // Closing may spend 0.3 s on the remaining events. The 30 s retry pause is far longer,
            // so closing has to interrupt the pause and not sit it out.
            settings.shutdownSeconds = 0.3;
            settings.retrySeconds = 30;   // the writer is deep in its pause when the game closes
            sim::EventLog log(settings);
            for (int i = 0; i < 3; ++i) log.SendCustomEvent("e" + std::to_string(i));
            // The short wait also lets the writer run into the lock before the log closes.
            EXPECT_FALSE(log.Flush(0.2));
            if (freedBeforeClosing) {
                sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
                sqlite3_close(other);
            }
        }
        // The waits add up to about 0.2 + 0.3 = 0.5 s. The rest is slack for a slow machine, still
        // far below the 30 s pause.
        EXPECT_LT(Since(start).count(), 1.5);
        // In the second round the lock has to outlast the log. It is released only now, so that
        // Names() can read the file.
        if (!freedBeforeClosing) {
            sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        EXPECT_EQ(Log::CountCaptured(lostLine), freedBeforeClosing ? 0 : 1);
        EXPECT_EQ(Names().size(), freedBeforeClosing ? 3u : 0u);
    }
}

TEST_F(EventLogDisk, ADamagedLogIsMovedAsideAndANewOneTakesTheEvents) {
    struct Damage {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const Damage cases[] = {
        {"not a database", [](const std::string& p) {
             std::ofstream(p, std::ios::binary) << std::string(5000, 'x');
         }},
        {"a page overwritten", [&](const std::string& p) {
             {
                 sim::EventLog log(p);
                 // 400 names of 100 characters make about 40,000 bytes, so the file is long enough
                 // for the overwrite below to land inside existing data.
                 for (int i = 0; i < 400; ++i) log.SendCustomEvent(std::string(100, 'a' + i % 26));
             }
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             // With 4096-byte pages this is the second page, just after its first eight bytes. The
             // file header stays intact, so the damage shows only when that page is read.
             f.seekp(4096 + 8);
             f << std::string(3000, '\xff');
         }},
        {"a table of another shape", [](const std::string& p) {
             // A valid database with an "events" table that has none of the columns the log needs.
             sqlite3_close(Connect(p, "CREATE TABLE events (x);"));
         }},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        c.make(path);
        // Taken before the log opens the file, for the byte comparison with the copy moved aside.
        const std::string damaged = Bytes(path);
        Log::ClearCaptured();
        {
            sim::EventLog log(path);
            log.SendCustomEvent("after");
            EXPECT_TRUE(log.Flush(10));
            // The new file starts counting again at 1; nothing is carried over from the damaged
            // one.
            EXPECT_EQ(log.Run(), 1);
        }
        EXPECT_EQ(Names(), (std::vector<std::string>{"after"}));
        std::string aside;
        // Skips the companion files that may have been moved along, so that the main file's name
        // is found.
        for (const std::string& f : Files())
            if (f.starts_with("events.db.corrupt-") && !f.ends_with("-wal") && !f.ends_with("-shm"))
                aside = f;
        ASSERT_FALSE(aside.empty()) << "the damaged file was not kept";
        EXPECT_TRUE(Bytes(dir / aside) == damaged) << "the damaged file was changed";
        const std::string movedTo = "was moved aside to " + (dir / aside).string();
        int said = 0;
        // Adds 1 for each error line that names the new place, so the user must be told exactly
        // once.
        for (const LogLine& line : Log::Captured())
            said += line.level == LogLevel::Error && line.text.find(movedTo) != std::string::npos;
        EXPECT_EQ(said, 1);
    }
}

TEST_F(EventLogDisk, TwoInstancesNeverShareARunNumber) {
    {
        sim::EventLog a(path);
        sim::EventLog b(path);
        a.SendCustomEvent("from a");
        b.SendCustomEvent("from b");
        ASSERT_TRUE(a.Flush(10));
        ASSERT_TRUE(b.Flush(10));
        EXPECT_NE(a.Run(), b.Run());
        // Which of the two gets 1 depends on whose writer comes first, so the numbers are compared
        // as a set.
        EXPECT_EQ(std::set<int>({a.Run(), b.Run()}), (std::set<int>{1, 2}));
    }
    std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].run, rows[1].run);
    // A log from before run numbers were kept apart goes on from its events' highest run.
    std::filesystem::remove(path);
    // This older layout holds only the events table. Its highest run is 5, so the next log must
    // take 6.
    sqlite3_close(Connect(path,
                          "CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                          " run INTEGER NOT NULL, at TEXT NOT NULL, kind TEXT NOT NULL,"
                          " name TEXT NOT NULL);"
                          "INSERT INTO events (run, at, kind, name)"
                          " VALUES (5, 't', 'custom', 'x');"));
    sim::EventLog later(path);
    ASSERT_TRUE(later.Flush(10));
    EXPECT_EQ(later.Run(), 6);
}

TEST_F(EventLogDisk, ListingReadsTheLogWithoutWritingBesideIt) {
    MakeLog(2);
    {
        sim::EventLog log(path);
        log.SendCustomEvent("tab\there\nand a line");
    }
    // Both snapshots are taken after the logs have closed and before the listing runs, so a
    // difference can come only from the listing.
    const std::set<std::string> before = Files();
    const std::string bytes = Bytes(path);
    auto [rows, text] = Listing();
    EXPECT_EQ(rows, 3);
    EXPECT_NE(text.find("\tcustom\told-1\n"), std::string::npos) << text;
    // Tabs and newlines inside a name are printed as \t and \n, which keeps one event to a line
    // and the columns apart.
    EXPECT_NE(text.find("\tcustom\ttab\\there\\nand a line\n"), std::string::npos) << text;
    EXPECT_EQ(Files(), before) << "the listing made files beside the log";
    EXPECT_EQ(Bytes(path), bytes);

    // A game still running holds its latest events in the WAL: they are listed too.
    sqlite3* live = Connect(path, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                                  "INSERT INTO events (run, at, kind, name)"
                                  " VALUES (9, 't', 'custom', 'live');");
    // The new row is still in the WAL, because automatic checkpoints are off and the connection
    // stays open. Closing it first would fold the WAL into the main file and defeat the test.
    auto [liveRows, liveText] = Listing();
    EXPECT_EQ(liveRows, 4);
    EXPECT_NE(liveText.find("9\tt\tcustom\tlive\n"), std::string::npos) << liveText;
    sqlite3_close(live);

    std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(5000, 'x');
    // A file that is no database gives -1, like a missing one.
    EXPECT_EQ(Listing().first, -1);
}

}  // namespace
}  // namespace stuntway::testing
