// Medals in a real window: the level buttons with their discs, the HUD's comparison with par and
// the completion panel's medal card (STUNTWAY_SHOTS_DIR keeps the pictures).
#include "core/time.h"
#include "game_flow/completion.h"
#include "game_flow/gameplay_controller.h"
#include "game_flow/main_menu.h"
#include "game_flow/medals.h"
#include "game_flow/saved_keys.h"
#include "platform/settings_store.h"
#include "vehicles/driving_hud.h"
#include "window_fixture.h"

namespace stuntway::testing {
namespace {

// Opens the game's window, brings it to a screen that shows medals and judges the discs by their
// colour in a captured picture. RectOfImage finds where an image lies in the resolved UI, and
// MeanColour averages the picture over the middle of that rectangle. The rectangle and the picture
// must come from the same layout, so the tests take the shot and look up the rectangle without
// running frames in between.
class MedalsWindowTest : public WindowTest {
protected:
    std::optional<Rect> RectOfImage(const Image* image) {
        for (const UiElement& e : ResolveUi(static_cast<float>(Screen::Width()),
                                            static_cast<float>(Screen::Height())))
            if (e.image == image) return e.rect;
        return std::nullopt;
    }
    // Mean colour of the middle of `r` (UI pixels, bottom-left origin).
    static Color MeanColour(const VarietyShot& s, const Rect& r) {
        double sum[3] = {0, 0, 0};
        int n = 0;
        // The middle 40% each way is sampled, which keeps the rim and the background out of the
        // mean. A rectangle with y 100 and height 50 gives rows 115 to 134.
        for (int y = static_cast<int>(r.y + r.height * 0.3f); y < r.y + r.height * 0.7f; ++y)
            for (int x = static_cast<int>(r.x + r.width * 0.3f); x < r.x + r.width * 0.7f; ++x) {
                // A rectangle may hang over the edge of the picture; pixels outside it are
                // skipped, not read.
                if (x < 0 || y < 0 || x >= s.w || y >= s.h) continue;
                // The picture stores its top row first while UI y counts up from the bottom: with
                // a height of 720, y 0 reads row 719.
                const std::size_t row = static_cast<std::size_t>(s.h - 1 - y);
                const std::uint8_t* c = &s.px[(row * s.w + x) * 4];
                for (int i = 0; i < 3; ++i) sum[i] += c[i] / 255.0;
                ++n;
            }
        // With no pixel sampled there is nothing to divide by. Alpha 0 tells this apart from a
        // truly black mean, whose alpha is 1.
        if (!n) return {0, 0, 0, 0};
        return {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n),
                static_cast<float>(sum[2] / n), 1};
    }
};

TEST_F(MedalsWindowTest, LevelSelectionShowsEachLevelsMedal) {
    RuntimeOptions o;
    o.seed = 5;
    o.ads = "interstitial=none,banner=none";
    ASSERT_NO_FATAL_FAILURE(OpenWindow(o));
    // Six levels open, four with medals.
    Settings::SetInt(keys::kCompare, 5);
    // MedalKey takes the mode and then the level; the stored 3, 2 and 1 are checked below as gold,
    // silver and bronze.
    Settings::SetInt(keys::MedalKey(0, 0), 3);
    Settings::SetInt(keys::MedalKey(0, 1), 2);
    Settings::SetInt(keys::MedalKey(0, 2), 1);
    Settings::SetInt(keys::MedalKey(0, 3), 3);
    ASSERT_NO_FATAL_FAILURE(OpenRampsLevels());
    ASSERT_TRUE(Visible("Ramptrack"));
    VarietyShot shot = CaptureFrame<VarietyShot>("level_select_medals.png");
    LevelMedalBadges* badges = FindObjectOfType<LevelMedalBadges>().TryGet();
    ASSERT_NE(badges, nullptr);
    auto colourOf = [&](int level) {
        std::optional<Rect> r = RectOfImage(badges->badges[static_cast<std::size_t>(level)].Get());
        EXPECT_TRUE(r) << level;
        // The missing badge has already been reported, so a blank colour lets the test go on
        // without reading an empty optional.
        return r ? MeanColour(shot, *r) : Color{0, 0, 0, 0};
    };
    const Color gold = colourOf(0), silver = colourOf(1), bronze = colourOf(2);
    EXPECT_GT(gold.r, 0.6f);
    // Green and blue are compared as shares of red, so the hue is tested apart from how bright the
    // disc is drawn.
    EXPECT_GT(gold.g / gold.r, 0.7f);
    EXPECT_LT(gold.b / gold.r, 0.35f);
    EXPECT_GT(silver.b / silver.r, 0.95f) << "silver is a cool grey";
    EXPECT_GT(silver.r, 0.45f);
    EXPECT_LT(bronze.g / bronze.r, 0.7f);
    EXPECT_LT(bronze.b / bronze.r, 0.45f);
}

TEST_F(MedalsWindowTest, TheHudComparesWithParAndTheCompletionPanelShowsTheMedal) {
    ASSERT_NO_FATAL_FAILURE(OpenFirstLevel(11, "interstitial=none,review_request=error"));
    ASSERT_TRUE(FramesUntil([&] { return runtime->GetEngine().ActiveSceneName() == "PlayMenu"; },
                            20));
    // The condition is never true, so this simply runs frames until the time limit.
    FramesUntil([] { return false; }, 0.5);
    ASSERT_TRUE(GCPlayUI::inst);
    GCPlayUI::inst->ModleSelctionBtn();
    FramesUntil([] { return false; }, 1);
    ASSERT_TRUE(Visible("ParText"));
    DrivingHud* hud = GCPlayUI::inst->RcPanel->GetComponent<DrivingHud>();
    ASSERT_NE(hud, nullptr);
    // Only the prefix is compared; the par time after it may change with the level's par.
    EXPECT_EQ(hud->parText->text.substr(0, 6), "GOLD -");
    CaptureFrame<VarietyShot>("driving_par.png");

    ASSERT_TRUE(GCParkingbarScrip::inst && GCParkingbarScrip::inst->medal);
    FinishMedal& card = *GCParkingbarScrip::inst->medal;
    // A drive a little slower than gold: silver, with gold's time to beat.
    card.AwardFor(card.par.gold + 1.2);
    GCParkingbarScrip::inst->completecond();
    Time::SetTimeScale(8);   // the 5 s wait and the count-ups run on game time
    ASSERT_TRUE(FramesUntil([&] { return Visible("CompletePanel"); }, 10));
    // The time scale is global, so it goes back to 1 before the frames that settle the panel for
    // the picture.
    Time::SetTimeScale(1);
    FramesUntil([] { return false; }, 1);
    EXPECT_EQ(card.medalText->text, "SILVER MEDAL");
    // The expected text is built from the card's own par, so it follows a change of the par times.
    EXPECT_EQ(card.nextText->text, "BEAT " + ParClock(card.par.gold) + " FOR GOLD");
    // The medal must also reach the settings, here under mode 0 and level 0.
    EXPECT_EQ(SavedMedal(0, 0), Medal::Silver);
    VarietyShot shot = CaptureFrame<VarietyShot>("completion_medal.png");
    std::optional<Rect> disc = RectOfImage(card.medalDisc.Get());
    ASSERT_TRUE(disc);
    const Color silver = MeanColour(shot, *disc);
    EXPECT_GT(silver.b / silver.r, 0.95f);
    EXPECT_GT(silver.r, 0.45f);
}

}  // namespace
}  // namespace stuntway::testing
