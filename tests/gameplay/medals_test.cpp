// Medals: the best medal per level in the save, and the completion panel's medal card that the
// first finish of a scene fills from the driving clock. A medal that was not stored is never
// shown as won and kept.
#include "game_flow/medals.h"
#include "game_flow/saved_keys.h"
#include "gameplay_fixture.h"
#include "platform/failing_store.h"
#include "vehicles/driving_hud.h"

namespace stuntway::testing {
namespace {

// The last three are the gold, silver and bronze limits in seconds. A time equal to a limit still
// wins that medal, as the 60 and 81.5 cases below show.
const ParTimes kPar{59.64f, 60, 69, 81.5f};

class MedalTest : public GameplayTest {
protected:
    // A medal card for mode 1, level 4 on the completion panel, with a HUD on the driving panel.
    FinishMedal& Card(const ParTimes& par = kPar) {
        // Needs an open scene: scene.finish is null before Open.
        SceneObject& o = engine.CreateObject("MedalCard", scene.finish->CompletePanel.Get());
        FinishMedal& card = o.AddComponent<FinishMedal>();
        card.mode = 1;
        card.level = 4;
        card.par = par;
        // The first picture shows a medal that is held, the second that none was won or that it
        // could not be saved.
        card.pictures = {"disc", "ring"};
        card.medalDisc = &o.AddComponent<Image>();
        auto text = [&](const char* name) {
            return Handle<Text>(&engine.CreateObject(name, &o).AddComponent<Text>());
        };
        card.medalText = text("MedalText");
        card.timeText = text("MedalTime");
        card.parText = text("ParTimes");
        card.nextText = text("NextMedal");
        return card;
    }
    // Bronze, silver and gold are stored as 1, 2 and 3. The default of -1 tells a key that was
    // never written from any of them.
    int Stored() { return Settings::GetInt(keys::MedalKey(1, 4), -1); }
};

TEST_F(MedalTest, TheSaveKeepsTheBestMedalOfEachLevel) {
    EXPECT_EQ(keys::MedalKey(1, 4), "medal1_4");
    // The steps share one store and depend on their order: silver puts 2 there, a lower or equal
    // medal leaves it, and gold raises it to 3.
    struct Step {
        Medal medal;
        MedalSave result;
        int stored;
    } steps[] = {{Medal::Silver, MedalSave::Stored, 2},    {Medal::Bronze, MedalSave::NotBetter, 2},
                 {Medal::Silver, MedalSave::NotBetter, 2}, {Medal::None, MedalSave::NotBetter, 2},
                 {Medal::Gold, MedalSave::Stored, 3}};
    for (const Step& s : steps) {
        EXPECT_EQ(StoreMedal(1, 4, s.medal), s.result) << static_cast<int>(s.medal);
        EXPECT_EQ(Stored(), s.stored);
    }
    EXPECT_EQ(SavedMedal(1, 4), Medal::Gold);
    EXPECT_EQ(SavedMedal(1, 5), Medal::None) << "other levels are untouched";

    // What the store holds is checked before it is believed.
    const int hostile[] = {4, -1, 1 << 30};
    for (int v : hostile) {
        ASSERT_TRUE(store.WriteInt(keys::MedalKey(2, 0), v));
        EXPECT_EQ(SavedMedal(2, 0), Medal::None) << v;
        EXPECT_EQ(StoreMedal(2, 0, Medal::Bronze), MedalSave::Stored) << "a bad value is no medal";
    }
    // The number would mean gold, but it is stored as a float and so does not count as a medal.
    ASSERT_TRUE(store.WriteFloat(keys::MedalKey(2, 1), 3.0f));
    EXPECT_EQ(SavedMedal(2, 1), Medal::None);

    // Levels that do not exist get no key.
    const std::pair<int, int> outside[] = {{3, 0}, {-1, 0}, {0, 15}, {0, -1}};
    for (auto [mode, level] : outside) {
        EXPECT_EQ(StoreMedal(mode, level, Medal::Gold), MedalSave::Failed);
        EXPECT_FALSE(store.HasKey(keys::MedalKey(mode, level)));
        EXPECT_EQ(SavedMedal(mode, level), Medal::None);
    }
}

TEST_F(MedalTest, TheCardShowsTheMedalWonTheParTimesAndTheNextTimeToBeat) {
    // 65.3 misses gold at 60 but is within silver at 69, so 2 is stored and the next time to beat
    // is gold's 1:00.0. In the last two rows nothing is written, hence -1.
    struct Case {
        double seconds;
        const char* medal;
        int stored;
        const char* next;
        const char* sprite;
    } cases[] = {
        {58.04, "GOLD MEDAL", 3, "BEST MEDAL WON", "disc"},
        {60, "GOLD MEDAL", 3, "BEST MEDAL WON", "disc"},
        {65.3, "SILVER MEDAL", 2, "BEAT 1:00.0 FOR GOLD", "disc"},
        {81.5, "BRONZE MEDAL", 1, "BEAT 1:09.0 FOR SILVER", "disc"},
        {90, "NO MEDAL", -1, "BEAT 1:21.5 FOR BRONZE", "ring"},
        {-1, "NO MEDAL", -1, "BEAT 1:21.5 FOR BRONZE", "ring"},   // no clock to judge
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Emptied in place, so Settings still points at it. Without this the gold of the first row
        // would make the later silver and bronze come back as NotBetter.
        store = MemorySettingsStore();
        // A new card for each row, because a card judges one finish only.
        FinishMedal& card = Card();
        card.AwardFor(c.seconds);
        EXPECT_EQ(card.medalText->text, c.medal);
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_EQ(card.nextText->text, c.next);
        EXPECT_EQ(card.medalDisc->sprite, c.sprite);
        EXPECT_EQ(card.parText->text, "GOLD 1:00.0\nSILVER 1:09.0\nBRONZE 1:21.5");
        EXPECT_EQ(card.timeText->text, c.seconds >= 0 ? "TIME " + ParClock(c.seconds) : "");
        // With no medal won the result is NotBetter even on an empty save; Failed is kept for
        // writes that went wrong.
        EXPECT_EQ(card.SaveResult(), c.stored > 0 ? MedalSave::Stored : MedalSave::NotBetter);
        card.Object().SetActive(false);
    }
}

TEST_F(MedalTest, ASlowerFinishKeepsTheBestMedalAndOnlyTheFirstFinishCounts) {
    Open();
    ASSERT_EQ(StoreMedal(1, 4, Medal::Gold), MedalSave::Stored);
    FinishMedal& card = Card();
    // 75 is past silver's 69 and within bronze's 81.5. The title tells this run's medal, while the
    // line for the next time goes by the gold already saved.
    card.AwardFor(75);
    EXPECT_EQ(card.medalText->text, "BRONZE MEDAL");
    EXPECT_EQ(card.SaveResult(), MedalSave::NotBetter);
    EXPECT_EQ(Stored(), 3);
    EXPECT_EQ(card.nextText->text, "BEST MEDAL WON") << "gold is held already";
    // 59 would be gold, but the card has already been used.
    card.AwardFor(59);
    EXPECT_EQ(card.Won(), Medal::Bronze) << "a second finish in the scene changes nothing";
    EXPECT_EQ(card.medalText->text, "BRONZE MEDAL");

    // Without par times even 20 seconds wins nothing, and the saved gold stays.
    FinishMedal& none = Card(ParTimes{});
    none.AwardFor(20);
    EXPECT_EQ(none.medalText->text, "NO PAR TIMES");
    EXPECT_EQ(none.parText->text, "");
    EXPECT_EQ(none.nextText->text, "");
    EXPECT_EQ(Stored(), 3);
}

TEST_F(MedalTest, TheFinishJudgesTheDrivingClockOnce) {
    Open();
    SceneObject& panel = engine.CreateObject("Hud", scene.ui->RcPanel.Get());
    DrivingHud& hud = panel.AddComponent<DrivingHud>();
    FinishMedal& card = Card();
    // The finish is linked to the card and the card to the HUD, whose clock gives the time to
    // judge.
    card.hud = &hud;
    scene.finish->medal = &card;
    scene.ui->ModleSelctionBtn();   // drive
    // 65 lies at least four seconds from both the gold and silver limits, so the rounding of
    // frames cannot change the medal.
    Seconds(65);
    scene.finish->completecond();
    EXPECT_EQ(card.Won(), Medal::Silver);
    EXPECT_EQ(Stored(), 2);
    // Compared with the HUD's own clock, since the sum of many frame times is not exactly 65.
    EXPECT_EQ(card.timeText->text, "TIME " + ParClock(hud.Elapsed()));
    EXPECT_NEAR(hud.Elapsed(), 65, 0.05);
    // The clock stopped with the driving panel, and a second finish awards nothing more.
    Seconds(10);
    scene.finish->completecond();
    EXPECT_NEAR(hud.Elapsed(), 65, 0.05);
    EXPECT_EQ(card.Won(), Medal::Silver);
}

TEST_F(MedalTest, AMedalThatCouldNotBeStoredIsNotShownAsKept) {
    FailingStore refusing;
    Settings::Use(&refusing);
    Open();
    FinishMedal& card = Card();
    // Turned on only after the scene is open, so the award is the first write to be refused.
    refusing.fail = true;
    card.AwardFor(66);
    EXPECT_EQ(card.SaveResult(), MedalSave::Failed);
    EXPECT_EQ(card.medalText->text, "SILVER MEDAL - NOT SAVED");
    EXPECT_EQ(card.medalDisc->sprite, "ring") << "the disc shows no medal held";
    EXPECT_GT(card.medalText->color.r, 0.9f);
    EXPECT_LT(card.medalText->color.g, 0.5f);
    // This line goes by the silver just won, although it was not saved.
    EXPECT_EQ(card.nextText->text, "BEAT 1:00.0 FOR GOLD");
    refusing.fail = false;
    EXPECT_FALSE(refusing.HasKey(keys::MedalKey(1, 4)));
    // The refusing store is local to this test, so Settings must stop using it before it goes out
    // of scope.
    Settings::Use(&store);
}

}  // namespace
}  // namespace stuntway::testing
