// What the player sees when the store fails: a purchase or reward that could not be stored is
// not shown as done and a short line says so; menu choices that were not stored change nothing;
// the notice panel names each kind of failure once. Balances never wrap.
#include <climits>

#include "game_flow/main_menu.h"
#include "game_flow/saved_keys.h"
#include "game_flow/saved_progress.h"
#include "game_flow/store_notice.h"
#include "gameplay_fixture.h"

namespace stuntway::testing {
namespace {

// A memory store whose commits fail with a chosen fault (all of them, or those that write one
// key), or whose reads fail.
class FailingStore : public MemorySettingsStore {
public:
    // While this is empty, commits succeed.
    std::optional<StoreFault> failCommits;
    std::string onlyWriting;   // when set, only commits that write this key fail
    bool failReads = false;

    // The true in the result marks a failed read, so the caller can tell it from a key that is
    // merely absent.
    SettingsRead Read(std::string_view key) const override {
        if (!failReads) return MemorySettingsStore::Read(key);
        mFault = StoreFault::Io;
        return {std::nullopt, true};
    }
    bool Put(std::string_view key, const SettingsValue& value) override {
        // Stays set through all the writes of one batch: a single write of the chosen key is
        // enough to fail the whole commit.
        mWritesKey = mWritesKey || key == onlyWriting;
        return MemorySettingsStore::Put(key, value);
    }
    bool Commit() override {
        bool fail = failCommits && (onlyWriting.empty() || mWritesKey);
        // Cleared whether or not the commit fails, so the next batch is judged by its own keys.
        mWritesKey = false;
        if (!fail) return MemorySettingsStore::Commit();
        // Drops the pending writes. Left in place, they would land with the next commit that
        // succeeds.
        Rollback();
        mFault = *failCommits;
        return false;
    }
    StoreFault LastFault() const override { return mFault; }

private:
    // Mutable because Read is const and still has to record its fault. A later success does not
    // clear it here.
    mutable StoreFault mFault = StoreFault::None;
    bool mWritesKey = false;
};

class StoreFailureTest : public GameplayTest {
protected:
    // The base SetUp points Settings at the plain store, so the failing one must be set after it.
    // The base TearDown detaches it again.
    void SetUp() override {
        GameplayTest::SetUp();
        Settings::Use(&failing);
    }
    FailingStore failing;
};

TEST_F(StoreFailureTest, APurchaseThatWasNotStoredIsNotShownAsDone) {
    struct Case {
        StoreFault fault;
        const char* told;
    };
    const Case cases[] = {
        {StoreFault::Busy, "NOT SAVED: the save file is in use by another program"},
        {StoreFault::Full, "NOT SAVED: the disk is full"},
        {StoreFault::ReadOnly, "NOT SAVED: the save file is read-only"},
        {StoreFault::Io, "NOT SAVED: the disk reported an error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        // The fault of the previous case is still set at this point and would refuse the starting
        // cash.
        failing.failCommits.reset();
        ASSERT_TRUE(failing.WriteInt(keys::kCashin, 2000));
        Open();
        GCPlayUI& ui = *scene.ui;
        // The limit of five presses turns browsing that never arrives into a failed check instead
        // of an endless loop.
        for (int i = 0; i < 5 && ui.ShownModel() != 2; ++i) {
            ui.NextModleBtn();
            Frames(1);
        }
        ASSERT_EQ(ui.ShownModel(), 2);
        // Set only now, so the purchase is the write that fails and not something done while
        // opening or browsing.
        failing.failCommits = c.fault;
        ui.buyCars();
        EXPECT_FALSE(ui.PurchasedText->ActiveSelf());
        EXPECT_FALSE(ui.LowCashText->ActiveSelf()) << "the cash was enough";
        EXPECT_TRUE(ui.SaveFailedText->Object().ActiveSelf());
        EXPECT_EQ(ui.SaveFailedText->text, c.told);
        EXPECT_EQ(ui.cash->text, " 2000");
        EXPECT_TRUE(ui.buybtn->ActiveSelf());
        EXPECT_FALSE(ui.Selectbtn->ActiveSelf());
        EXPECT_EQ(failing.ReadInt(keys::kCashin), 2000);
        EXPECT_FALSE(failing.HasKey(keys::CarKey(2)));
        // Just past the three seconds for which the short lines stay up.
        Seconds(3.1);
        EXPECT_FALSE(ui.SaveFailedText->Object().ActiveSelf()) << "gone with the other lines";
    }
    // The last scene is still open on model 2, so the same button can be tried again. The price is
    // 2000, which leaves exactly 0.
    failing.failCommits.reset();
    scene.ui->buyCars();
    EXPECT_TRUE(scene.ui->PurchasedText->ActiveSelf());
    EXPECT_EQ(failing.ReadInt(keys::kCashin), 0);
}

class RewardFailureTest : public StoreFailureTest {
protected:
    // Level 6 with the figures 57, 120, 33 (as the completion test), up to the finish.
    GCParkingbarScrip& Finish() {
        // Written before Open, so the scene loads with this level and balance. The figures are set
        // after driving has begun and before the finish is reached.
        failing.WriteInt(keys::kMode, 0);
        failing.WriteInt(keys::kLevelNumber, 6);
        failing.WriteInt(keys::kCashin, 1000);
        Open();
        scene.ui->ModleSelctionBtn();
        GCParkingbarScrip& f = *scene.finish;
        int figures[3] = {57, 120, 33};
        Slider* sliders[3] = {f.TimeSlider.Get(), f.StuntsSlider.Get(), f.BonusSlider.Get()};
        f.Timer = figures[0];
        f.stunter = figures[1];
        f.bonuser = figures[2];
        // Each slider ends exactly at its figure.
        for (int i = 0; i < 3; ++i) sliders[i]->maxValue = static_cast<float>(figures[i]);
        return f;
    }
};

TEST_F(RewardFailureTest, RewardsThatWereNotStoredAreNotCounted) {
    GCParkingbarScrip& f = Finish();
    // Set before the finish, so the first reward is refused along with those of the three sliders.
    failing.failCommits = StoreFault::Full;
    f.completecond();
    EXPECT_TRUE(f.SaveFailedText->Object().ActiveSelf());
    // Long enough for the whole count to run and the completion panel to open.
    Seconds(6.8);
    EXPECT_TRUE(f.CompletePanel->ActiveSelf());
    // The total adds up only what was stored.
    EXPECT_EQ(f.cashEarned->text, " 0") << "nothing earned was stored";
    EXPECT_EQ(failing.ReadInt(keys::kCashin), 1000);
    EXPECT_EQ(failing.ReadInt(keys::kLevelNumber), 6);
    EXPECT_FALSE(failing.HasKey(keys::kDumping));
}

TEST_F(RewardFailureTest, TheLastRewardAndTheLevelAdvanceLandTogether) {
    GCParkingbarScrip& f = Finish();
    f.completecond();
    Seconds(5.1);
    // Once the stunts stage has paid, the store fails for the bonus stage.
    for (int i = 0; i < 600 && !f.bslider; ++i) Frames(1);
    ASSERT_TRUE(f.bslider);
    // Only the level advance cannot be stored: the reward beside it must not land either.
    failing.failCommits = StoreFault::Busy;
    // Refuses only a commit that carries the level number. If the bonus of 33 went in by a commit
    // of its own, it would land and the balance would be 1710 instead of 1677.
    failing.onlyWriting = keys::kLevelNumber;
    for (int i = 0; i < 600 && f.bslider; ++i) Frames(1);
    EXPECT_EQ(failing.ReadInt(keys::kCashin), 1000 + 500 + 57 + 120) << "no reward without it";
    EXPECT_EQ(failing.ReadInt(keys::kLevelNumber), 6);
    EXPECT_FALSE(failing.HasKey(keys::kDumping));
    EXPECT_EQ(f.cashEarned->text, " 477");
    EXPECT_TRUE(f.SaveFailedText->Object().ActiveSelf());
    // The completion panel tries the advance again on its own.
    failing.failCommits.reset();
    Seconds(1.2);
    // 6 + 1: the advance lands once the store accepts writes again.
    EXPECT_EQ(failing.ReadInt(keys::kLevelNumber), 7);
    EXPECT_EQ(failing.ReadInt(keys::kCompare), 7);
}

TEST_F(RewardFailureTest, ADoubledRewardThatWasNotStoredKeepsItsTexts) {
    failing.WriteInt(keys::kDumping, 33);
    failing.WriteInt(keys::kCashin, 1000);
    Open();
    std::string before = scene.earned->cashearnd->text;
    failing.failCommits = StoreFault::ReadOnly;
    // The completion panel is still hidden here, so this covers a reward that arrives while its
    // cash text is not live.
    scene.ui->RewardedVideoComplete();
    EXPECT_EQ(failing.ReadInt(keys::kDumping), 33);
    EXPECT_EQ(scene.earned->cashearnd->text, before);
    EXPECT_TRUE(scene.ui->SaveFailedText->Object().ActiveSelf());
    // With the panel's cash text live, a failed write shows no doubled amount either, and the
    // button stays for another try.
    SceneObject& buttonObj = engine.CreateObject("DoubleCoin", scene.finish->CompletePanel.Get());
    Button& button = buttonObj.AddComponent<Button>();
    scene.earned->doubleButton = &button;
    scene.finish->CompletePanel->SetActive(true);
    Frames(1);
    // Read again, because showing the panel may have changed the text.
    before = scene.earned->cashearnd->text;
    scene.ui->RewardedVideoComplete();
    EXPECT_EQ(scene.earned->cashearnd->text, before);
    EXPECT_EQ(failing.ReadInt(keys::kCashin), 1000);
    EXPECT_EQ(failing.ReadInt(keys::kDumping), 33);
    EXPECT_TRUE(button.interactable);
    failing.failCommits.reset();
    scene.ui->RewardedVideoComplete();
    // The store works again, so the same call adds the amount once and then switches the button
    // off.
    EXPECT_EQ(failing.ReadInt(keys::kCashin), 1000 + scene.earned->num);
    EXPECT_FALSE(button.interactable);
}

// The first value says that the starting values were applied before. If a failed read were taken
// for a missing key, the 1900 would be replaced by the starting 500.
TEST_F(StoreFailureTest, AStoreThatCannotBeReadDoesNotGetTheFirstRunValues) {
    failing.WriteInt(keys::kFirst, 1);
    failing.WriteInt(keys::kCashin, 1900);
    failing.failReads = true;
    EXPECT_FALSE(ApplyFirstRunValues());
    failing.failReads = false;
    EXPECT_EQ(failing.ReadInt(keys::kCashin), 1900);
    // With readable settings and a 0 here, the starting values are written: 500 cash and full
    // sound.
    failing.WriteInt(keys::kFirst, 0);
    EXPECT_TRUE(ApplyFirstRunValues());
    EXPECT_EQ(failing.ReadInt(keys::kCashin), 500);
    EXPECT_EQ(failing.ReadFloat(keys::kSound), 1.0f);
}

TEST_F(StoreFailureTest, BalancesNearTheLimitAreClamped) {
    failing.WriteInt(keys::kLevelNumber, 12);
    // The reward for level 12 begins with 1000, which would make 2147484547, or 900 too many for
    // an int. The log line below gives that full sum, so it is worked out in a wider type before
    // it is cut to the limit.
    failing.WriteInt(keys::kCashin, INT_MAX - 100);
    // 1073741824, the smallest number whose double no longer fits an int.
    failing.WriteInt(keys::kDumping, INT_MAX / 2 + 1);
    Open();
    scene.finish->completecond();
    EXPECT_EQ(failing.ReadInt(keys::kCashin), INT_MAX);
    scene.ui->RewardedVideoComplete();
    EXPECT_EQ(failing.ReadInt(keys::kDumping), INT_MAX);
    // The lower end: a restart leaves the smallest int as it is instead of wrapping round to a
    // large level.
    failing.WriteInt(keys::kLevelNumber, INT_MIN);
    scene.ui->OnCompleteRestart();
    EXPECT_EQ(failing.ReadInt(keys::kLevelNumber), INT_MIN);
    EXPECT_EQ(Log::CountCaptured("settings: cashin would be 2147484547, past the range of a saved "
                                 "number; kept at 2147483647"),
              1);
}

TEST_F(StoreFailureTest, MenuChoicesThatWereNotStoredChangeNothing) {
    auto object = [&](const char* name, bool active) {
        SceneObject& o = engine.CreateObject(name);
        o.SetActive(active);
        return Handle<SceneObject>(&o);
    };
    SceneObject& menuObj = engine.CreateObject("Menu");
    GCHCI& menu = menuObj.AddComponent<GCHCI>();
    menu.modeSelection = object("modeSelection", true);
    menu.Ramptrack = object("Ramptrack", false);
    menu.soundonbtnb = object("soundon", false);
    menu.soundoffbtn = object("soundoff", true);
    failing.WriteFloat(keys::kSound, 1.0f);
    failing.WriteInt(keys::kMode, 2);
    failing.failCommits = StoreFault::Full;
    // The new mode is refused, so the menu must stay where it is; opening the ramp panel would
    // offer tracks that the stored mode does not match.
    menu.Rampstracks();
    EXPECT_TRUE(menu.modeSelection->ActiveSelf());
    EXPECT_FALSE(menu.Ramptrack->ActiveSelf()) << "mode 2 is stored: its levels would load";
    menu.soundfun();
    EXPECT_TRUE(menu.soundoffbtn->ActiveSelf());
    EXPECT_FALSE(menu.soundonbtnb->ActiveSelf());
    failing.failCommits.reset();
    // The same press works once the store accepts writes: the sound goes to 0 and the other button
    // appears.
    menu.soundfun();
    EXPECT_EQ(failing.ReadFloat(keys::kSound), 0.0f);
    EXPECT_TRUE(menu.soundonbtnb->ActiveSelf());
}

TEST_F(StoreFailureTest, TheNoticePanelNamesEachKindOfFailureOnce) {
    SceneObject& canvas = engine.CreateObject("NoticeCanvas");
    SceneObject& panel = engine.CreateObject("StoreNotice", &canvas);
    // Placed on the canvas, not on the panel it controls, so hiding the panel does not switch off
    // the component that has to show it again.
    auto& notice = canvas.AddComponent<StoreNoticePanel>();
    notice.panel = &panel;
    notice.message = &engine.CreateObject("Message", &panel).AddComponent<Text>();
    // With no failure yet, the first frame hides the panel, which was created active.
    Frames(1);
    EXPECT_FALSE(panel.ActiveSelf());

    failing.failCommits = StoreFault::ReadOnly;
    EXPECT_FALSE(Settings::SetInt(keys::kMode, 1));
    Frames(1);
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_EQ(notice.message->text,
              "Your progress could not be saved: the save file is read-only.");
    notice.Dismiss();
    // The same kind of failure after the line was dismissed: the write still returns false, but
    // the panel stays closed.
    EXPECT_FALSE(Settings::SetInt(keys::kMode, 1));
    Frames(1);
    EXPECT_FALSE(panel.ActiveSelf()) << "said once";
    // Another kind of failure opens the panel again, with its own text.
    failing.failCommits = StoreFault::Full;
    EXPECT_FALSE(Settings::SetInt(keys::kMode, 1));
    Frames(1);
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_EQ(notice.message->text, "Your progress could not be saved: the disk is full.");
    // All three refused writes are counted, including the one the panel did not announce.
    EXPECT_EQ(Settings::WriteFailures(), 3);
}

}  // namespace
}  // namespace stuntway::testing
