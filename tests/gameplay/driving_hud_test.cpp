// The driving readouts: speed and gear, the clock against the level's limit, the checkpoints
// passed, nitro and the signs, on the small gameplay scene.
#include <cmath>

#include "gameplay_fixture.h"
#include "track/nitro.h"
#include "vehicles/driving_hud.h"
#include "vehicles/tyre_grip.h"

namespace stuntway::testing {
namespace {

// Covers the static text functions without a scene, including values a broken speed or clock could
// hand them.
TEST(DrivingHudText, GearsClocksAndSignNames) {
    struct Gear {
        float speed, top, step;
        const char* shown;
    } gears[] = {{0, 220, 45, "N"},     {0.5f, 220, 45, "N"},   {-5, 220, 45, "R"},
                 {10, 220, 45, "1"},    {44.9f, 220, 45, "1"},  {45, 220, 45, "2"},
                 {219, 220, 45, "5"},   {400, 220, 45, "5"},    {100, 200, 50, "3"},
                 {1e30f, 220, 45, "5"}, {NAN, 220, 45, "N"},    {60, NAN, NAN, "2"}};
    // Gears go up by one per step: 100 / 50 = 2 full steps, so third gear. 400 km/h would be ninth
    // with a step of 45, but the top speed of 220 holds it at fifth. A NaN speed reads as neutral,
    // and a NaN top and step still give a usable gear.
    for (const Gear& g : gears)
        EXPECT_EQ(DrivingHud::GearName(g.speed, g.top, g.step), g.shown) << g.speed << " km/h";
    struct Clock {
        double seconds;
        const char* shown;
    } clocks[] = {{0, "0:00"},      {9.99, "0:09"},  {60, "1:00"},   {142, "2:22"},
                  {-3, "0:00"},     {NAN, "0:00"},   {INFINITY, "0:00"},
                  {1e12, "5999:59"}};
    // Seconds are cut, not rounded, so 9.99 reads 0:09. Negative, NaN and infinite times read
    // 0:00, while a huge finite time stops at 5999:59.
    for (const Clock& c : clocks) EXPECT_EQ(DrivingHud::Clock(c.seconds), c.shown) << c.seconds;
    EXPECT_EQ(DrivingHud::SignNames(0), "");
    // Signs are bits of one number, and the names come out in a fixed order: LowGrip is written
    // first here but SLOW-MO leads the text.
    EXPECT_EQ(DrivingHud::SignNames(DrivingHud::LowGrip | DrivingHud::SlowMotion),
              "SLOW-MO + NO GRIP");
}

// Builds the readouts as children of the driving panel's Hud object or loose in the scene, wires
// them by hand and starts the drive, so each test begins one frame in.
class DrivingHudTest : public GameplayTest {
protected:
    // A limit of 0 means no limit, and a count of 0 leaves the level without checkpoints. All
    // wiring is done before the first driving frame.
    void Open(float limit, int checkpointCount) {
        GameplayTest::Open();
        auto text = [&](const char* name) {
            return Handle<Text>(&engine.CreateObject(name).AddComponent<Text>());
        };
        SceneObject& panel = engine.CreateObject("Hud", scene.ui->RcPanel.Get());
        hud = &panel.AddComponent<DrivingHud>();
        hud->speedText = text("Speed");
        hud->gearText = text("Gear");
        hud->timeText = text("Time");
        hud->checkpointText = text("Checkpoints");
        hud->nitroText = text("NitroText");
        hud->signText = text("SignText");
        hud->checkpointBar = &engine.CreateObject("Bar").AddComponent<Slider>();
        hud->checkpointGroup = &engine.CreateObject("CheckpointGroup");
        hud->signGroup = &engine.CreateObject("SignGroup");
        hud->signTints.emplace_back(&engine.CreateObject("Edge").AddComponent<Image>());
        hud->timeLimit = limit;
        hud->respawn = scene.ui->dummy;
        for (int i = 0; i < checkpointCount; ++i) {
            SceneObject& cp = engine.CreateObject("CP" + std::to_string(i + 1));
            cp.Pose().SetPosition({0, 0, 100.0f * (i + 1)});
            // Checkpoints form a chain: only the first is on at the start, and later ones are
            // switched on as the drive goes along. They stand at z = 100, 200 and 300.
            cp.SetActive(i == 0);
            hud->checkpoints.emplace_back(&cp);
        }
        car = scene.ui->CarModle[0].Get();
        // The NO GRIP sign is tested by switching this component off and on, so the car needs one.
        car->AddComponent<HandleTyreGrip>();
        scene.ui->ModleSelctionBtn();   // drive
        Frames(1);
    }
    // The nitro flag and the time scale are global and would carry over into the next test's
    // readouts.
    void TearDown() override {
        nos::NOS = false;
        Time::SetTimeScale(1);
        GameplayTest::TearDown();
    }
    VehicleController& Car() { return *car->GetComponent<VehicleController>(); }

    DrivingHud* hud = nullptr;
    SceneObject* car = nullptr;
};

TEST_F(DrivingHudTest, SpeedGearAndClockFollowTheDriveAndStopWhileThePanelIsHidden) {
    Open(90, 0);
    ASSERT_TRUE(scene.ui->RcPanel->ActiveInHierarchy());
    // The speed is rounded, 99.6 to "100". The sign is dropped from the number and shown by the
    // gear instead, as -8 becomes "8" in "R" below.
    Car().speed = 99.6f;
    Seconds(2.5);
    EXPECT_EQ(hud->speedText->text, "100");
    EXPECT_EQ(hud->gearText->text, "3");
    EXPECT_EQ(hud->timeText->text, "0:02 / 1:30");
    EXPECT_FALSE(hud->checkpointGroup->ActiveSelf()) << "a level without checkpoints shows none";
    // An unchanged readout is not written again.
    hud->speedText->text = "kept";
    Frames(3);
    EXPECT_EQ(hud->speedText->text, "kept");
    Car().speed = -8;
    Frames(1);
    EXPECT_EQ(hud->speedText->text, "8");
    EXPECT_EQ(hud->gearText->text, "R");

    // The pause panel hides the driving panel: the clock stands still.
    scene.ui->OnPause();
    Seconds(5);
    scene.ui->OnResume();
    Frames(1);
    // Of the time so far only about 2.55 s was spent with the panel showing; the 5 s of pause
    // would have made it about 7.5.
    EXPECT_NEAR(hud->Elapsed(), 2.55, 0.1);
    // Past the limit the clock turns red.
    Seconds(87);
    EXPECT_EQ(hud->timeText->text, "1:29 / 1:30");
    EXPECT_FLOAT_EQ(hud->timeText->color.g, 1);
    Seconds(1.5);
    EXPECT_EQ(hud->timeText->text, "1:31 / 1:30");
    EXPECT_LT(hud->timeText->color.g, 0.5f);
}

TEST(DrivingHudText, ParDeltaAgainstTheBestMedalInReach) {
    // The expected texts use the last three figures only: 59.96 is already past 59.64 and is still
    // measured against 60.
    const ParTimes par{59.64f, 60, 69, 81.5f};
    struct Case {
        double seconds;
        const char* shown;
    } cases[] = {{0, "GOLD -60.0"},      {12.34, "GOLD -47.6"},   {59.96, "GOLD -0.0"},
                 {60, "GOLD -0.0"},      {60.04, "SILVER -8.9"},  {81.5, "BRONZE -0.0"},
                 {81.54, "BRONZE +0.1"}, {90, "BRONZE +8.5"},     {-4, "GOLD -60.0"},
                 {NAN, "GOLD -60.0"},    {1e12, "BRONZE +9999.9"}};
    // Time left is cut and time over is rounded up, so neither flatters the driver: 60 - 12.34 =
    // 47.66 reads -47.6, and 81.54 - 81.5 = 0.04 reads +0.1. A time equal to a medal's limit still
    // earns it, and past 60 the next medal takes over: 69 - 60.04 = 8.96 reads -8.9.
    for (const Case& c : cases)
        EXPECT_EQ(DrivingHud::ParDelta(par, c.seconds), c.shown) << c.seconds;
    EXPECT_EQ(DrivingHud::ParDelta(ParTimes{}, 10), "") << "no par times, no comparison";
}

TEST_F(DrivingHudTest, TheParTextTurnsRedOnceNoMedalIsLeft) {
    Open(120, 0);
    hud->parText = &engine.CreateObject("Par").AddComponent<Text>();
    // The limits are close together so that a short drive crosses all of them: 2 s is within 10,
    // 11 s is past 10 but within 11.5, and 15 s is past 13.5, where the text turns red.
    hud->par = ParTimes{9.5f, 10, 11.5f, 13.5f};
    Seconds(2);
    EXPECT_TRUE(hud->parText->Object().ActiveSelf());
    EXPECT_EQ(hud->parText->text.substr(0, 6), "GOLD -");
    EXPECT_GT(hud->parText->color.g, 0.8f);
    Seconds(9);
    EXPECT_EQ(hud->parText->text.substr(0, 8), "SILVER -");
    Seconds(4);
    EXPECT_EQ(hud->parText->text.substr(0, 8), "BRONZE +");
    EXPECT_LT(hud->parText->color.g, 0.5f);
    // The par times are looked at again during the drive, so clearing them hides the text one
    // frame later.
    hud->par = ParTimes{};
    Frames(1);
    EXPECT_FALSE(hud->parText->Object().ActiveSelf()) << "hidden on a level without par times";
}

TEST_F(DrivingHudTest, ALevelWithoutALimitShowsElapsedTimeOnly) {
    Open(0, 0);
    Seconds(61);
    // With no limit the text has no " / " part.
    EXPECT_EQ(hud->timeText->text, "1:01");
}

// No single sign covers the whole count: the marker shows a checkpoint was reached, a later one
// being on shows the earlier ones were passed, and the last has no successor, so its hiding is
// what counts.
TEST_F(DrivingHudTest, CheckpointsCountFromTheRespawnMarkerTheChainAndTheLastOneHiding) {
    Open(120, 3);
    auto cp = [&](int i) { return hud->checkpoints[i].Get(); };
    auto markerTo = [&](Vec3 p) { scene.ui->dummy->Pose().SetPosition(p); };
    struct Step {
        const char* what;
        std::function<void()> act;
        int reached;
    } steps[] = {
        {"start", [] {}, 0},
        {"the marker on the first", [&] { markerTo(cp(0)->Pose().Position()); }, 1},
        {"the first hides itself", [&] { cp(0)->SetActive(false); }, 1},
        {"the third switched on by the second", [&] { cp(2)->SetActive(true); }, 2},
        {"the second hides itself", [&] { cp(1)->SetActive(false); }, 2},
        {"the last hides itself", [&] { cp(2)->SetActive(false); }, 3},
        {"the marker back at the start (a revive)", [&] { markerTo({0, 0, 0}); }, 3},
    };
    // The steps add up and the count never falls: hiding the first after the marker reached it
    // does not count twice, and moving the marker back to the start keeps 3.
    for (const Step& s : steps) {
        s.act();
        Frames(1);
        EXPECT_EQ(hud->Reached(), s.reached) << s.what;
        EXPECT_EQ(hud->checkpointText->text, "CHECKPOINT " + std::to_string(s.reached) + "/3")
            << s.what;
        EXPECT_FLOAT_EQ(hud->checkpointBar->Value(), s.reached / 3.0f) << s.what;
    }
    EXPECT_TRUE(hud->checkpointGroup->ActiveSelf());
}

TEST_F(DrivingHudTest, SignsShowSlowMotionTheSpeedSettingsAndLostGrip) {
    Open(120, 0);
    auto& body = *car->GetComponent<RigidBody>();
    // The SLOW setting leaves a car at rest alone, so the car has to be moving before speedresuce
    // is called.
    Car().speed = 50;
    struct Step {
        const char* what;
        std::function<void()> act;
        int signs;
        const char* text;
    } steps[] = {
        {"nothing", [] {}, 0, nullptr},
        {"slow motion", [] { Time::SetTimeScale(0.5f); }, DrivingHud::SlowMotion, "SLOW-MO"},
        {"the SLOW setting", [&] { scene.ui->speedresuce(); },
         DrivingHud::SlowMotion | DrivingHud::Slow, "SLOW-MO + SLOW"},
        {"slow motion ends", [] { Time::SetTimeScale(1); }, DrivingHud::Slow, "SLOW"},
        {"the FAST setting", [&] { scene.ui->speedinc(); }, DrivingHud::Fast, "FAST"},
        {"its sign times out", [&] { Seconds(2.2); }, 0, nullptr},
        {"a lose zone", [&] { car->GetComponent<HandleTyreGrip>()->SetEnabled(false); },
         DrivingHud::LowGrip, "NO GRIP"},
        {"a grip zone", [&] { car->GetComponent<HandleTyreGrip>()->SetEnabled(true); }, 0, nullptr},
        {"the near-freeze of a failure", [] { Time::SetTimeScale(0.001f); }, 0, nullptr},
    };
    // State carries from step to step, which is how two signs come to show together and how one
    // outlives the other. A time scale of 0.5 counts as slow motion but 0.001 does not.
    for (const Step& s : steps) {
        s.act();
        Frames(1);
        EXPECT_EQ(hud->Signs(), s.signs) << s.what;
        EXPECT_EQ(hud->signGroup->ActiveSelf(), s.signs != 0) << s.what;
        if (s.text) {
            EXPECT_EQ(hud->signText->text, s.text) << s.what;
        }
    }
    // The FAST sign has timed out long ago, yet the drag it stood for is still in force: the sign
    // has a time limit, the setting has not.
    EXPECT_FLOAT_EQ(body.drag, 0.05f);
    // The FAST button shows its sign even when the car was not held back, then it times out.
    Time::SetTimeScale(1);
    hud->ShowFastSign();
    Frames(1);
    EXPECT_EQ(hud->Signs(), DrivingHud::Fast);
    EXPECT_FLOAT_EQ(hud->signTints[0]->color.b, 0.12f) << "tinted in the FAST button's orange";
    // The sign lasts no longer than 2.2 s, and the time scale was put back to 1 above because the
    // last step left it at 0.001.
    Seconds(2.2);
    EXPECT_EQ(hud->Signs(), 0);
}

TEST_F(DrivingHudTest, NitroShowsOnWhileAZoomRuns) {
    Open(120, 0);
    EXPECT_EQ(hud->nitroText->text, "NITRO READY");
    // The flag is set directly, so the readout has to follow it within a frame in both directions.
    nos::NOS = true;
    Frames(1);
    EXPECT_EQ(hud->nitroText->text, "NITRO ON");
    nos::NOS = false;
    Frames(1);
    EXPECT_EQ(hud->nitroText->text, "NITRO READY");
}

}  // namespace
}  // namespace stuntway::testing
