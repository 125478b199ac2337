/*
 * Checks how the gameplay UI sets up a level from the saved settings and what its buttons do
 * afterwards. Settings go into the store before Open, which picks the level, mode root, car model
 * and respawn point from them. Later calls work on that open scene, and those that load a scene
 * need a frame or more before the result can be read. Some results live in statics, the global
 * time scale and the master volume, so they are checked there and not on the scene's objects.
 */
#include "game_flow/saved_keys.h"
#include "gameplay_fixture.h"

namespace stuntway::testing {
namespace {

// Compares each axis by itself, so a failure names the one that is off; the tolerance absorbs the
// rounding of angles that pass through a rotation.
void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Counts each object's own flag and ignores its parents, so a level under a switched-off root
// would still count. The handles have to be live, as they are not tested for null.
int ActiveCount(const std::vector<Handle<SceneObject>>& list) {
    int n = 0;
    for (const auto& o : list) n += o->ActiveSelf() ? 1 : 0;
    return n;
}

TEST_F(GameplayTest, MegaRampsLevelFiveIsPlacedFromTheTable) {
    store.WriteInt(keys::kMode, 0);
    store.WriteInt(keys::kLevelNumber, 5);
    store.WriteInt(keys::kMNum, 2);
    // The cash text shows the saved amount with a leading space, " 740".
    store.WriteInt(keys::kCashin, 740);
    Open();
    GCPlayUI& ui = *scene.ui;
    EXPECT_TRUE(ui.levels[5]->ActiveSelf());
    EXPECT_EQ(ActiveCount(ui.levels), 1);
    EXPECT_TRUE(ui.MegarmpGO->ActiveSelf());
    EXPECT_FALSE(ui.imposibleGO->ActiveSelf());
    ExpectNear(ui.Endpoint->Pose().Position(), {2944, -213, 202.5f});
    ExpectNear(ui.Endpoint->Pose().EulerAngles(), {0, 180, 0});
    ExpectNear(ui.bbase->Pose().Position(), {0, -180, 0});
    // The saved model number is the index into CarModle, so 2 turns on the third car and leaves
    // the first off.
    EXPECT_TRUE(ui.CarModle[2]->ActiveSelf());
    EXPECT_FALSE(ui.CarModle[0]->ActiveSelf());
    EXPECT_EQ(ui.cash->text, " 740");
}

TEST_F(GameplayTest, EveryModeActivatesItsRootAndOnlyAListedLevel) {
    struct Case {
        int mode, level;
        int activeLevels[3];     // per mode list
        bool roots[3];
    };
    // The root follows the mode alone, while a level also has to be in its list: mode 1 with level
    // 40 shows the root and no level. An unknown mode, here 5, shows nothing at all.
    const Case cases[] = {
        {0, 14, {1, 0, 0}, {true, false, false}},
        {0, 15, {0, 0, 0}, {true, false, false}},    // outside the table: nothing placed
        {1, 3, {0, 1, 0}, {false, true, false}},
        {1, 40, {0, 0, 0}, {false, true, false}},
        {2, 0, {0, 0, 1}, {false, false, true}},
        {5, 0, {0, 0, 0}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        store.WriteInt(keys::kMode, c.mode);
        store.WriteInt(keys::kLevelNumber, c.level);
        // Each case opens the scene afresh, so nothing switched on by the case before can be
        // counted.
        Open();
        GCPlayUI& ui = *scene.ui;
        const std::vector<Handle<SceneObject>>* lists[3] = {&ui.levels, &ui.levels2, &ui.levels3};
        Handle<SceneObject> roots[3] = {ui.MegarmpGO, ui.imposibleGO, ui.DeadlyGo};
        for (int m = 0; m < 3; ++m) {
            EXPECT_EQ(ActiveCount(*lists[m]), c.activeLevels[m]);
            EXPECT_EQ(roots[m]->ActiveSelf(), c.roots[m]);
        }
        // For a level outside the table the end point stays at the origin, which an empty Vec3
        // stands for here.
        if (c.mode == 0 && c.level == 15) ExpectNear(ui.Endpoint->Pose().Position(), {});
    }
}

TEST_F(GameplayTest, DeadlyTracksRespawnAtTheStartObjectAndSelectMovesTheCarThere) {
    store.WriteInt(keys::kMode, 2);
    Open();
    GCPlayUI& ui = *scene.ui;
    // The respawn marker takes both place and heading from the start object, so a revived car
    // faces along the track with a yaw of 90 degrees.
    ExpectNear(ui.dummy->Pose().Position(), {12, 40, -7});
    ExpectNear(ui.dummy->Pose().EulerAngles(), {0, 90, 0});
    // A revive before the first checkpoint puts the car at the deadly start.
    ui.Reset();
    ExpectNear(ui.CarModle[0]->Pose().Position(), {12, 40, -7});
    // Reset has just put the car at the start, so it is moved away first; otherwise the select
    // button could do nothing and still pass.
    ui.CarModle[0]->Pose().SetPosition({0, 0, 0});
    ui.ModleSelctionBtn();
    ExpectNear(ui.CarModle[0]->Pose().Position(), {12, 40, -7});
    EXPECT_FALSE(ui.Startpoint->ActiveSelf());
}

TEST_F(GameplayTest, RestartAfterCompletingLevelFourReplaysLevelFour) {
    store.WriteInt(keys::kMode, 0);
    store.WriteInt(keys::kLevelNumber, 4);
    Open();
    // The completion advanced the level already.
    store.WriteInt(keys::kLevelNumber, 5);
    scene.ui->OnCompleteRestart();
    Frames(2);
    EXPECT_EQ(Settings::GetInt(keys::kLevelNumber), 4);
    EXPECT_TRUE(scene.ui->levels[4]->ActiveSelf());
    EXPECT_FALSE(scene.ui->levels[5]->ActiveSelf());
    // One load from Open and one from the restart.
    EXPECT_EQ(engine.LoadCount(), 2);
}

TEST_F(GameplayTest, HomeAndNextSetTheReturnFlagAndLoadTheMenu) {
    Open();
    // Next comes before Home because the flag is static: Home then has to clear a flag that is
    // really set, not one that was false anyway.
    scene.ui->OnNext();
    Frames(1);
    EXPECT_TRUE(GCPlayUI::isnextClick);
    EXPECT_EQ(engine.ActiveSceneName(), "User");
    // The menu has replaced the gameplay scene, so a new one is needed before Home can be pressed.
    Open();
    scene.ui->OnHome();
    Frames(1);
    EXPECT_FALSE(GCPlayUI::isnextClick);
    EXPECT_EQ(engine.ActiveSceneName(), "User");
}

TEST_F(GameplayTest, PauseMutesAndResumeRestoresVolumeAndTimeScale) {
    Open();
    GCPlayUI& ui = *scene.ui;
    ui.ModleSelctionBtn();
    Time::SetTimeScale(0.5f);   // a slow-motion stretch
    ui.OnPause();
    EXPECT_FALSE(ui.RcPanel->ActiveSelf());
    EXPECT_TRUE(ui.PausePanel->ActiveSelf());
    EXPECT_EQ(Audio::MasterVolume(), 0);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f) << "pause leaves the time scale";
    EXPECT_EQ(Log::CountCaptured("Show banner and Interstial"), 1);
    ui.OnResume();
    EXPECT_TRUE(ui.RcPanel->ActiveSelf());
    EXPECT_FALSE(ui.PausePanel->ActiveSelf());
    EXPECT_EQ(Audio::MasterVolume(), 1);
    // Resume sets the scale to 1 and does not bring back the 0.5 that was in force when the game
    // was paused.
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    EXPECT_EQ(Log::CountCaptured("Hide banner "), 1);
}

TEST_F(GameplayTest, PanelToggleTwiceLeavesItClosed) {
    Open();
    // One call flips the animator's "Open" flag and the static together; other code reads the
    // static, so the two must not come apart.
    scene.ui->toglee();
    EXPECT_TRUE(scene.ui->uianim->GetBool("Open"));
    EXPECT_TRUE(GCPlayUI::tfunction);
    scene.ui->toglee();
    EXPECT_FALSE(scene.ui->uianim->GetBool("Open"));
    EXPECT_FALSE(GCPlayUI::tfunction);
}

TEST_F(GameplayTest, SpeedButtonsActOnTheActivePlayer) {
    Open();
    GCPlayUI& ui = *scene.ui;
    auto* car = ui.CarModle[0]->GetComponent<VehicleController>();
    auto* body = ui.CarModle[0]->GetComponent<RigidBody>();
    // A resting car is tried first, while its drag is still 0, so any change by the button would
    // show.
    car->speed = 0;
    ui.speedresuce();
    EXPECT_EQ(body->drag, 0) << "a car at rest is left alone";
    car->speed = 42;
    ui.speedresuce();
    EXPECT_EQ(car->speed, 0);
    EXPECT_EQ(body->drag, 1);
    // Only the second press found a moving car, so the line is logged once for two presses.
    EXPECT_EQ(Log::CountCaptured("running"), 1);
    ui.speedinc();
    EXPECT_FLOAT_EQ(body->drag, 0.05f);
    ui.cameraReverse();
    EXPECT_TRUE(car->cameraReverse);
    // Without a "Player" both speed buttons do nothing.
    ui.CarModle[0]->SetActive(false);
    ui.speedresuce();
    ui.speedinc();
}

TEST_F(GameplayTest, ReviveResetPutsTheCarOnTheRespawnPointAtRest) {
    Open();
    GCPlayUI& ui = *scene.ui;
    ui.dummy->Pose().SetPosition({100, 20, 300});
    ui.dummy->Pose().SetEulerAngles({0, 270, 0});
    auto* body = ui.CarModle[0]->GetComponent<RigidBody>();
    // The car is falling at 30 when it is reset. Moving it without clearing the velocity would let
    // it drop on from the respawn point.
    body->SetVelocity({0, -30, 5});
    ui.Reset();
    ExpectNear(ui.CarModle[0]->Pose().Position(), {100, 20, 300});
    ExpectNear(ui.CarModle[0]->Pose().EulerAngles(), {0, 270, 0});
    ExpectNear(body->Velocity(), {});
}

TEST_F(GameplayTest, DoubleCoinGrantCreditsWhatItShowsOnceAndSwitchesTheButtonOff) {
    Open();
    store.WriteInt(keys::kDumping, 33);
    SceneObject& buttonObj = engine.CreateObject("DoubleCoin", scene.finish->CompletePanel.Get());
    // The button is a child of the completion panel, so it becomes active along with the panel
    // below.
    Button& button = buttonObj.AddComponent<Button>();
    scene.earned->doubleButton = &button;
    scene.finish->CompletePanel->SetActive(true);   // the double-coin button lives there
    // The earned amount is set up during this frame, and the cash is read after it, so the
    // difference measured below belongs to the grant alone.
    Frames(1);
    int cashBefore = Settings::GetInt(keys::kCashin);
    scene.ui->RewardedVideoComplete();
    EXPECT_EQ(Settings::GetInt(keys::kDumping), 66);
    const std::string& text = scene.earned->cashearnd->text;
    const std::string prefix = "cash Doubled  ";
    // rfind from position 0 can match only at the start, so this is a starts-with test; the number
    // is read from what follows the prefix.
    ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
    int shown = std::stoi(text.substr(prefix.size()));
    // An even amount from 600 to 1398 is twice a figure from 300 to 699. The saved kDumping value
    // is doubled as well, from 33 to 66.
    EXPECT_EQ(shown % 2, 0);
    EXPECT_GE(shown, 600);
    EXPECT_LE(shown, 1398);
    EXPECT_EQ(scene.earned->num, shown);
    EXPECT_EQ(Settings::GetInt(keys::kCashin), cashBefore + shown) << "the shown amount is paid";
    EXPECT_FALSE(button.interactable);
    // A second callback pays nothing and changes nothing.
    scene.ui->RewardedVideoComplete();
    EXPECT_EQ(Settings::GetInt(keys::kCashin), cashBefore + shown);
    EXPECT_EQ(Settings::GetInt(keys::kDumping), 66);
    EXPECT_EQ(scene.earned->cashearnd->text, prefix + std::to_string(shown));
}

}  // namespace
}  // namespace stuntway::testing
