/*
 * Plays the two ways a drive can end: entering the finish trigger, and entering the fail trigger
 * with the revive offer that follows. Saved settings are written before Open, because the scene
 * takes its mode, level and cash from them; each test then sends trigger notices by hand and steps
 * time. The completion tests follow the cash through the finish pay, three timed count-ups and the
 * closing panel. The failure tests follow the offer through its two waits and the fill between
 * them, and check that a granted revive cancels what was still to come.
 */
#include "game_flow/saved_keys.h"
#include "gameplay_fixture.h"

namespace stuntway::testing {
namespace {

// FixFigures works on the scene that Open has built, so it has to be called after Open and before
// the count-ups begin; a new Open draws new figures.
class CompletionTest : public GameplayTest {
protected:
    // Pins the three count-ups to end exactly on the given figures: each slider's range stops at
    // its target, so the last step lands on it.
    void FixFigures(int time, int stunts, int bonus) {
        GCParkingbarScrip& f = *scene.finish;
        f.Timer = time;
        f.stunter = stunts;
        f.bonuser = bonus;
        // Whole numbers of this size are exact as floats, so a slider stopped at its maximum
        // equals its target and the text can be compared as "+57" without a tolerance.
        f.TimeSlider->maxValue = static_cast<float>(time);
        f.StuntsSlider->maxValue = static_cast<float>(stunts);
        f.BonusSlider->maxValue = static_cast<float>(bonus);
    }
};

TEST_F(CompletionTest, TargetsAreDrawnInTheirRanges) {
    // The figures are drawn at random, so one scene proves little; twenty separate scenes give a
    // wrong bound a fair chance to show. Both ends of each range are allowed values.
    for (int run = 0; run < 20; ++run) {
        Open();
        GCParkingbarScrip& f = *scene.finish;
        EXPECT_GE(f.Timer, 20);
        EXPECT_LE(f.Timer, 100);
        EXPECT_GE(f.stunter, 30);
        EXPECT_LE(f.stunter, 149);
        EXPECT_GE(f.bonuser, 10);
        EXPECT_LE(f.bonuser, 49);
        // The three figures can be read straight after Open, but the earned amount is read only
        // once the panel has been on for a frame.
        f.CompletePanel->SetActive(true);
        Frames(1);
        EXPECT_GE(scene.earned->num, 200);
        EXPECT_LE(scene.earned->num, 599);
        EXPECT_EQ(scene.earned->cashearnd->text, std::to_string(scene.earned->num));
    }
}

TEST_F(CompletionTest, LevelSixPaysTheFinishTheExtraAndTheThreeFigures) {
    store.WriteInt(keys::kMode, 0);
    store.WriteInt(keys::kLevelNumber, 6);
    store.WriteInt(keys::kCashin, 1000);
    Open();
    scene.ui->ModleSelctionBtn();
    FixFigures(57, 120, 33);
    GCParkingbarScrip& f = *scene.finish;

    engine.SendNotice(f.Object(), ContactNotice::TriggerEnter, HitTagged("Untagged"));
    EXPECT_EQ(Settings::GetInt(keys::kCashin), 1000) << "only the player finishes";
    engine.SendNotice(f.Object(), ContactNotice::TriggerEnter, HitTagged("Player"));
    // 1000 saved + 300 for the finish + 200 extra for level 6 = 1500, paid at the moment of entry;
    // the three figures follow later.
    EXPECT_EQ(Settings::GetInt(keys::kCashin), 1500);
    EXPECT_FALSE(scene.ui->RcPanel->ActiveSelf());
    EXPECT_TRUE(f.winsound->ActiveSelf());
    auto* car = scene.ui->CarModle[0]->GetComponent<VehicleController>();
    EXPECT_TRUE(car->drifting);
    EXPECT_FLOAT_EQ(scene.ui->CarModle[0]->GetComponent<RigidBody>()->drag, 0.5f);

    // The checks bracket each stage on one running clock: 4.95 s is just before the count-ups,
    // 5.45 s is after them but inside the panel's wait, and 6.65 s is after the panel has opened.
    Seconds(4.95);
    EXPECT_FALSE(f.tslider) << "the count-ups wait 5 s";
    Seconds(0.5);
    EXPECT_FALSE(f.CompletePanel->ActiveSelf()) << "the panel waits 1 s after the count-ups";
    EXPECT_EQ(f.TTimeText->text, "+57");
    EXPECT_EQ(f.SStuntsText->text, "+120");
    EXPECT_EQ(f.BBonusText->text, "+33");
    Seconds(1.2);
    EXPECT_EQ(Settings::GetInt(keys::kCashin), 1000 + 710);
    // The earned text covers the finish and the figures, 300 + 57 + 120 + 33 = 510. The 200 extra
    // reaches the saved cash, which rises by 710, but not this text.
    EXPECT_EQ(f.cashEarned->text, " 510");
    EXPECT_EQ(Settings::GetInt(keys::kDumping), 33);
    EXPECT_EQ(Settings::GetInt(keys::kLevelNumber), 7);
    EXPECT_GE(Settings::GetInt(keys::kCompare), 7);
    EXPECT_TRUE(f.CompletePanel->ActiveSelf());
    EXPECT_FALSE(f.PointsPanel->ActiveSelf());
    EXPECT_EQ(Audio::MasterVolume(), 0);

    // A second entry pays the finish and the extra again; each stage, already at its target,
    // ends at once and pays the last figure (33) again; the level does not advance again.
    engine.SendNotice(f.Object(), ContactNotice::TriggerEnter, HitTagged("Player"));
    // 6.5 s is enough for the 5 s wait, the stages that end at once and the 1 s wait before the
    // panel.
    Seconds(6.5);
    // The total is 1710 + 500 + 99 = 2309.
    EXPECT_EQ(Settings::GetInt(keys::kCashin), 1710 + 300 + 200 + 3 * 33);
    EXPECT_EQ(Settings::GetInt(keys::kLevelNumber), 7);
}

TEST_F(CompletionTest, ExtraAndDragDependOnLevelAndMode) {
    struct Case {
        int mode, level, extra;
        float drag;
        bool winsound;
    };
    // Level sets the extra: level 3 gives 0, level 8 gives 200, levels 9 and 12 give 700. Mode
    // sets the drag and the win sound, which plays here in mode 0 only; mode 4 leaves the drag at
    // 0.
    const Case cases[] = {{0, 3, 0, 0.5f, true}, {1, 12, 700, 1.0f, false}, {2, 8, 200, 0.5f, false},
                          {0, 9, 700, 0.5f, true}, {4, 0, 0, 0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        store.WriteInt(keys::kMode, c.mode);
        store.WriteInt(keys::kLevelNumber, c.level);
        store.WriteInt(keys::kCashin, 0);
        Open();
        // Calling the method directly skips the trigger and its tag check, and the cash is read
        // before any frame runs, so the count-ups add nothing to the 300 and the extra.
        scene.finish->completecond();
        EXPECT_EQ(Settings::GetInt(keys::kCashin), 300 + c.extra);
        EXPECT_FLOAT_EQ(scene.ui->CarModle[0]->GetComponent<RigidBody>()->drag, c.drag);
        EXPECT_EQ(scene.finish->winsound->ActiveSelf(), c.winsound);
    }
}

TEST_F(CompletionTest, LeavingTheTriggerResetsTheParkingBar) {
    Open();
    GCParkingbarScrip& f = *scene.finish;
    f.PBar->SetValue(0.7f);
    // Unlike entering, leaving is not tied to the "Player" tag; an arbitrary tag resets the bar
    // too.
    engine.SendNotice(f.Object(), ContactNotice::TriggerExit, HitTagged("Anything"));
    EXPECT_EQ(f.PBar->Value(), 0);
    EXPECT_FALSE(f.ParkingBar->ActiveSelf());
    EXPECT_TRUE(f.anim->GetBool("Paint"));
}

// ---- failure and revive ---------------------------------------------------------------------

TEST_F(GameplayTest, ReviveOfferFillsInGameTimeWhileItsWaitsStayRealTime) {
    Open();
    scene.ui->ModleSelctionBtn();
    // At half speed game time and real time drift apart, so each measured length shows which clock
    // a stage uses.
    Time::SetTimeScale(0.5f);
    GCFailScript& fail = *scene.fail;
    engine.SendNotice(fail.Object(), ContactNotice::TriggerEnter, HitTagged("Player"));
    EXPECT_FALSE(scene.ui->RcPanel->ActiveSelf());
    EXPECT_FALSE(scene.ui->rccam->GetComponent<ChaseCamera>()->Enabled());
    EXPECT_EQ(Audio::MasterVolume(), 0);
    double start = Time::RealTime();
    // Returns the real time since the trigger, not since the previous call, so a stage's length is
    // the difference of two results. The frame cap turns a stage that never ends into a failed
    // check instead of a hang.
    auto runUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) Frames(1);
        return Time::RealTime() - start;
    };
    double shown = runUntil([&] { return fail.revivePanel->ActiveSelf(); });
    EXPECT_NEAR(shown, 0.5, 0.02) << "the first wait is real time";
    EXPECT_TRUE(fail.OfferRunning());
    double full = runUntil([&] { return !fail.OfferRunning(); });
    // 10 s of real time at scale 0.5 is 5 s of game time, the length of the fill.
    EXPECT_NEAR(full - shown, 10.0, 0.05) << "the fill runs on game time: 10 s at half speed";
    EXPECT_GE(fail.revivefill->fillAmount, 1);
    EXPECT_FALSE(fail.FailPanel->ActiveSelf());
    double failed = runUntil([&] { return fail.FailPanel->ActiveSelf(); });
    EXPECT_NEAR(failed - full, 1.0, 0.02) << "the second wait is real time";
    EXPECT_FALSE(fail.revivePanel->ActiveSelf());
    EXPECT_EQ(Log::CountCaptured("Show banner and Interstial"), 1);
}

TEST_F(GameplayTest, OtherCollidersDoNotFailTheLevel) {
    Open();
    engine.SendNotice(scene.fail->Object(), ContactNotice::TriggerEnter, HitTagged("hurderl"));
    Seconds(1);
    EXPECT_FALSE(scene.fail->revivePanel->ActiveSelf());
    EXPECT_EQ(Audio::MasterVolume(), 1);
}

TEST_F(GameplayTest, ReviveGrantClosesTheOfferAndPutsTheCarOnTheRespawnPoint) {
    Open();
    GCPlayUI& ui = *scene.ui;
    ui.ModleSelctionBtn();
    ui.dummy->Pose().SetPosition({5, 30, 80});
    GCFailScript& fail = *scene.fail;
    engine.SendNotice(fail.Object(), ContactNotice::TriggerEnter, HitTagged("Player"));
    // At normal speed the offer runs from about 0.5 s to 5.5 s after the trigger, so 2 s falls
    // inside it.
    Seconds(2);
    ASSERT_TRUE(fail.OfferRunning());
    fail.RewardedVideoComplete();
    EXPECT_FALSE(fail.OfferRunning());
    EXPECT_EQ(fail.revivefill->fillAmount, 0);
    EXPECT_FALSE(fail.revivePanel->ActiveSelf());
    EXPECT_FALSE(fail.FailPanel->ActiveSelf());
    EXPECT_TRUE(ui.RcPanel->ActiveSelf());
    EXPECT_TRUE(ui.rccam->GetComponent<ChaseCamera>()->Enabled());
    EXPECT_EQ(Audio::MasterVolume(), 1);
    EXPECT_EQ(ui.CarModle[0]->Pose().Position(), (Vec3{5, 30, 80}));
    // The indicator starts from 0 on the next failure; the offer never shows the failure panel.
    Seconds(8);
    EXPECT_FALSE(fail.FailPanel->ActiveSelf());
    fail.rewardSuccessfull();
    EXPECT_TRUE(ui.RcPanel->ActiveSelf());
}

TEST_F(GameplayTest, ReviveInTheLastSecondIsNotFollowedByTheFailurePanel) {
    Open();
    scene.ui->ModleSelctionBtn();
    GCFailScript& fail = *scene.fail;
    engine.SendNotice(fail.Object(), ContactNotice::TriggerEnter, HitTagged("Player"));
    // The offer is also not running during the first half second, so a stopped offer alone does
    // not mark the last second; the revive panel must be showing as well.
    for (int i = 0; i < 1000 && (fail.OfferRunning() || !fail.revivePanel->ActiveSelf()); ++i) Frames(1);
    ASSERT_FALSE(fail.OfferRunning());
    ASSERT_TRUE(fail.revivePanel->ActiveSelf()) << "still offered during the last second";
    // Half of the final 1 s wait is used up here, so the 2 s after the grant run well past the
    // moment the failure panel was due.
    Seconds(0.5);
    fail.RewardedVideoComplete();
    Seconds(2);
    EXPECT_FALSE(fail.FailPanel->ActiveSelf());
    EXPECT_TRUE(scene.ui->RcPanel->ActiveSelf());
    EXPECT_EQ(Log::CountCaptured("Show banner and Interstial"), 0);
}

}  // namespace
}  // namespace stuntway::testing
