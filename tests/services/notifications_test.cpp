// Local notifications: scheduling on focus loss, cancelling on focus, the opened-from answer,
// and the package's pending list across starts.
#include "services_fixture.h"

#include <filesystem>
#include <fstream>
#include <limits>

#include "services/push_notification.h"

namespace stuntway::testing {
namespace {
namespace fs = std::filesystem;

// Exercises local notifications at two levels. Tests on this fixture boot the engine with a push
// component, feed it focus changes and read what the simulated services hold as pending. Tests on
// the file fixture further down skip the engine and build the simulated notification store
// directly over a file with a fixed clock, so each new store stands for another start of the app.
// The last test joins both: a store writes the file first, then a full runtime starts on it as if
// the player had tapped the notification.
class PushNotificationTest : public ServicesTest {
protected:
    // Only stores a builder that runs when Boot loads the scene, so call it before Boot. The rows
    // are captured by value because the builder outlives this call.
    void AddPush(int minutes, std::vector<Notific_Data> rows) {
        extraObjects = [this, minutes, rows] {
            auto& p = CreateObject("Push").AddComponent<PushNotification>();
            p._Minute = minutes;
            p.NotificationsDetail = rows;
            push = &p;
        };
    }
    // Set by the scene builder, so it refers to a component only once Boot has loaded the scene.
    Handle<PushNotification> push;
    const std::vector<Notific_Data> kRows = {{"t1", "Come back and jump"}, {"t2", "A new track waits"}};
};

TEST_F(PushNotificationTest, LosingFocusSchedulesOneAndGainingFocusCancelsAll) {
    AddPush(480, kRows);
    Boot();
    EXPECT_TRUE(push->Object().SurvivesLoads());
    EXPECT_TRUE(Sim().PendingNotifications().empty());
    rt->GetEngine().SendAppFocus(false);
    auto pending = Sim().PendingNotifications();
    ASSERT_EQ(pending.size(), 1u);
    const LocalNotification& n = pending[0];
    EXPECT_EQ(n.title, "Stuntway");
    // Either row passes, so the test does not depend on which message is picked.
    EXPECT_TRUE(n.text == kRows[0].MessageString || n.text == kRows[1].MessageString) << n.text;
    EXPECT_EQ(n.delay.TotalSeconds(), 480 * 60);
    EXPECT_EQ(n.smallIcon, "icon_0");
    EXPECT_EQ(n.largeIcon, "icon_1");
    EXPECT_EQ(n.customData, "OpenFromNotification");
    rt->GetEngine().SendAppFocus(true);
    EXPECT_TRUE(Sim().PendingNotifications().empty());
}

TEST_F(PushNotificationTest, NothingIsScheduledWithoutADelayOrAMessage) {
    struct Case {
        int minutes;
        std::vector<Notific_Data> rows;
    };
    // Zero and negative delays with good rows, then a good delay with no rows, and with a row
    // whose message is empty.
    const Case cases[] = {{0, kRows}, {-5, kRows}, {480, {}}, {480, {{"t", ""}}}};
    for (const Case& c : cases) {
        rt.reset();   // one engine at a time
        // Builds a fresh runtime and registers the scenes again. The scene reads extraObjects when
        // it loads, so the AddPush that follows still takes effect for this case.
        SetUp();
        AddPush(c.minutes, c.rows);
        Boot();
        rt->GetEngine().SendAppFocus(false);
        EXPECT_TRUE(Sim().PendingNotifications().empty()) << c.minutes << " " << c.rows.size();
    }
}

TEST_F(PushNotificationTest, ANormalStartSendsNoNotificationEvent) {
    AddPush(480, kRows);
    Boot();
    EXPECT_EQ(push->CheckOpenNotification, "");
    for (const auto& e : Sim().EventNames()) EXPECT_NE(e, "Open From Notification");
}

class NotificationFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus test name keeps tests that run in parallel from sharing a file.
        dir = fs::temp_directory_path() / ("sw-notify-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        path = (dir / "notifications.json").string();
    }
    // remove_all deletes a symbolic link itself and does not follow it, which matters for the test
    // that links to a device.
    void TearDown() override { fs::remove_all(dir); }
    // One simulated start: a new store over the same file, with its clock pinned to now in
    // seconds. What a test sees in a second store must have come through the file.
    sim::SimNotifications At(long long now, bool tapped) {
        return sim::SimNotifications(path, [now] { return now; }, tapped);
    }
    LocalNotification Make(int minutes, const std::string& data) {
        LocalNotification n;
        n.title = "Stuntway";
        n.text = "text " + std::to_string(minutes);
        // The middle field is minutes and may exceed 59: 600 gives a delay of 36000 seconds.
        n.delay = TimeSpan{0, minutes, 0};
        n.customData = data;
        return n;
    }
    fs::path dir;
    std::string path;
};

TEST_F(NotificationFiles, AnElapsedOneIsDeliveredAtTheNextStartAndATapAnswersItsData) {
    {
        auto first = At(1000, false);
        // Due at 1000 + 60 = 1060, so it has elapsed by the start at 1120. The next one is due at
        // 1000 + 36000 = 37000 and stays pending.
        first.Send(Make(1, "OpenFromNotification"));
        first.Send(Make(600, "later"));
    }
    auto tapped = At(1000 + 120, true);
    ASSERT_EQ(tapped.Delivered().size(), 1u);
    EXPECT_EQ(tapped.Delivered()[0].text, "text 1");
    EXPECT_EQ(tapped.OpenedFromCustomData(), "OpenFromNotification");
    ASSERT_EQ(tapped.PendingList().size(), 1u);
    EXPECT_EQ(tapped.PendingList()[0].notification.customData, "later");
    // Delivered ones leave the file; a start without a tap answers nothing.
    auto again = At(1000 + 130, false);
    EXPECT_TRUE(again.Delivered().empty());
    EXPECT_EQ(again.OpenedFromCustomData(), "");
    EXPECT_EQ(again.PendingList().size(), 1u);
    again.Initialize(true);
    // 41000 is past the remaining due time of 37000, so an empty result shows that
    // Initialize(true) also removed the entry from the file.
    EXPECT_TRUE(At(1000 + 40000, true).Delivered().empty());
}

TEST_F(NotificationFiles, ADamagedListIsDroppedWithOneErrorLine) {
    { std::ofstream(path) << "{ not json"; }
    Log::StartCapture();
    Log::ClearCaptured();
    auto n = At(0, false);
    EXPECT_TRUE(n.PendingList().empty());
    ASSERT_FALSE(Log::Captured().empty());
    EXPECT_EQ(Log::Captured().back().level, LogLevel::Error);
    // The store stays usable after dropping the list. The next line reads the new entry back while
    // this store is still alive, so Send itself must write the file.
    n.Send(Make(5, "x"));
    EXPECT_EQ(At(0, false).PendingList().size(), 1u);
}

// Whatever the file holds, a start never reads past a cap, never converts a number it cannot
// hold and never takes a bad entry for a good one: the list (or the bad entry) is dropped with an
// error line naming the file, and the good entries stay.
TEST_F(NotificationFiles, DamagedValuesAreRefusedWithTheFileNamed) {
    // Due at 5000 while the clock stands at 0, so this entry counts as pending and not as
    // delivered.
    const std::string good = R"({"id": 4, "due": 5000, "title": "T", "text": "kept"})";
    struct Case {
        const char* what;
        std::string text;
        // Entries expected to survive: 0 where the whole list is dropped, 1 where only the bad
        // entry goes and the good one stays.
        std::size_t kept;
        const char* message;
    };
    // The integers sit just outside their types: 2147483648 is one past the largest 32-bit int,
    // and 4294967297 would become a plausible 1 if cut to 32 bits. The oversized text is 2 MiB of
    // spaces before a valid empty object, so only its size can get it refused.
    const Case cases[] = {
        {"number past a double", R"({"next_id": 1e400, "pending": [])", 0, "is damaged ("},
        {"next_id past an int", R"({"next_id": 2147483648, "pending": [)" + good + "]}", 0,
         "is damaged ('next_id' must be a whole number"},
        {"next_id a text", R"({"next_id": "7", "pending": [)" + good + "]}", 0,
         "is damaged ('next_id'"},
        {"pending not a list", R"({"next_id": 5, "pending": 3})", 0, "'pending' must be a list"},
        {"due past a long long", R"({"pending": [{"id": 1, "due": 1e30}, )" + good + "]}", 1,
         ": pending[0] 'due' must be a whole number"},
        {"due a text", R"({"pending": [)" + good + R"(, {"id": 2, "due": "soon"}]})", 1,
         ": pending[1] 'due' must be"},
        {"id past an int", R"({"pending": [{"id": 4294967297, "due": 5000}, )" + good + "]}", 1,
         ": pending[0] 'id' must be"},
        {"title a number", R"({"pending": [{"id": 1, "due": 5000, "title": 7}, )" + good + "]}",
         1, ": pending[0] 'title' must be a text"},
        {"delay past an int",
         R"({"pending": [{"id": 1, "due": 9, "delay_s": 1e30}, )" + good + "]}", 1,
         ": pending[0] 'delay_s' must be"},
        {"larger than the cap", std::string(2 << 20, ' ') + "{}", 0, "is larger than 1 MB"},
    };
    Log::StartCapture();
    for (const Case& c : cases) {
        fs::remove(path);
        { std::ofstream(path) << c.text; }
        // Cleared before each start, so the first captured line belongs to this case.
        Log::ClearCaptured();
        auto n = At(0, false);
        EXPECT_EQ(n.PendingList().size(), c.kept) << c.what;
        if (c.kept) {
            EXPECT_EQ(n.PendingList()[0].notification.text, "kept") << c.what;
        }
        ASSERT_FALSE(Log::Captured().empty()) << c.what;
        const LogLine& line = Log::Captured().front();
        EXPECT_EQ(line.level, LogLevel::Error) << c.what;
        EXPECT_NE(line.text.find("notifications: " + path), std::string::npos) << line.text;
        EXPECT_NE(line.text.find(c.message), std::string::npos) << c.what << ": " << line.text;
    }
    // A link to a device that never ends is refused unread.
    fs::remove(path);
    fs::create_symlink("/dev/zero", path);
    Log::ClearCaptured();
    EXPECT_TRUE(At(0, false).PendingList().empty());
    EXPECT_EQ(Log::CountCaptured("notifications: " + path +
                                 " is not a regular file; pending ones dropped"),
              1);
}

TEST_F(NotificationFiles, IdsWrapPastTheLargestIntAndDueTimesStayInRange) {
    { std::ofstream(path) << R"({"next_id": 2147483646, "pending": [{"id": 1, "due": 9000}]})"; }
    auto n = At(0, false);
    // The ids run 2147483646, 2147483647, then wrap to 1, which is taken, and so give 2. The
    // following start continues with 3.
    EXPECT_EQ(n.Send(Make(1, "a")), 2147483646);
    EXPECT_EQ(n.Send(Make(1, "b")), 2147483647);
    EXPECT_EQ(n.Send(Make(1, "c")), 2);   // 1 is still pending
    auto again = At(0, false);
    ASSERT_EQ(again.PendingList().size(), 4u);
    EXPECT_EQ(again.Send(Make(1, "d")), 3);

    // A clock at the very end of its range schedules ahead of the epoch, not behind it.
    fs::remove(path);
    // Adding 480 minutes, 28800 seconds, to a clock 10 below the maximum would overflow a signed
    // 64-bit value, so the due time has to be held in range.
    auto late = At(std::numeric_limits<long long>::max() - 10, false);
    late.Send(Make(480, "late"));
    ASSERT_EQ(late.PendingList().size(), 1u);
    EXPECT_GT(late.PendingList()[0].due, 0);
    EXPECT_EQ(At(0, false).PendingList().size(), 1u);   // and the file reads back
}

TEST_F(PushNotificationTest, AStartFromATapSendsTheNotificationEventOnce) {
    // The runtime from SetUp uses an in-memory store; this test needs one that reads a data
    // directory.
    rt.reset();
    fs::path dir = fs::temp_directory_path() / ("sw-push-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        // This clock runs an hour behind, so a one-minute delay is already about 59 minutes
        // overdue when the runtime starts.
        sim::SimNotifications earlier((dir / "notifications.json").string(),
                                      [] { return sim::SimNotifications::SystemClock() - 3600; }, false);
        LocalNotification n;
        n.title = "Stuntway";
        n.text = "back";
        n.delay = TimeSpan{0, 1, 0};
        n.customData = PushNotification::kCustomData;
        earlier.Send(n);
    }
    RuntimeOptions o;
    o.headless = true;
    o.dataDir = dir.string();
    o.boot = false;
    o.tapNotification = true;
    rt = std::make_unique<Runtime>(o);
    // The new runtime has none of the scenes from SetUp, so the index Boot loads is registered
    // again, with just analytics and the push component.
    rt->GetEngine().RegisterScene("Push", kServicesScene, [this](Engine&) {
        CreateObject("Analytics").AddComponent<KarvoAnalyticsManager>();
        auto& p = CreateObject("Push").AddComponent<PushNotification>();
        p.NotificationsDetail = kRows;
        push = &p;
    });
    Boot();
    EXPECT_EQ(push->CheckOpenNotification, "OpenFromNotification");
    int sent = 0;
    for (const auto& e : Sim().EventNames()) sent += e == "Open From Notification";
    EXPECT_EQ(sent, 1);
    // Ends the runtime before its data directory is deleted; the reset in TearDown then has
    // nothing left to do.
    rt.reset();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace stuntway::testing
