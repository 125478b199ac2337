// Medals in the game's own scenes: the level buttons of the menu show each level's best medal,
// and the gameplay scene hands the chosen level's par times to the HUD and the medal card.
#include "core/engine.h"
#include "game_flow/completion.h"
#include "game_flow/medals.h"
#include "game_flow/saved_keys.h"
#include "menu_fixture.h"
#include "track/level_data.h"
#include "vehicles/driving_hud.h"

namespace stuntway::testing {
namespace {

TEST_F(MenuTest, LevelButtonsShowTheBestMedalOfTheirLevel) {
    ASSERT_TRUE(Settings::SetInt(keys::MedalKey(0, 0), 3));
    ASSERT_TRUE(Settings::SetInt(keys::MedalKey(0, 1), 1));
    ASSERT_TRUE(Settings::SetInt(keys::MedalKey(1, 14), 2));
    ASSERT_TRUE(Settings::SetInt(keys::MedalKey(2, 3), 77));   // not a medal
    OpenMenu();
    LevelMedalBadges* badges = FindObjectOfType<LevelMedalBadges>().TryGet();
    ASSERT_NE(badges, nullptr);
    ASSERT_EQ(badges->badges.size(), 45u);
    struct Case {
        int mode, level;
        Medal medal;
    } cases[] = {{0, 0, Medal::Gold},    {0, 1, Medal::Bronze}, {0, 2, Medal::None},
                 {1, 14, Medal::Silver}, {2, 3, Medal::None},   {2, 14, Medal::None}};
    for (const Case& c : cases) {
        const Image& image = *badges->badges[static_cast<std::size_t>(c.mode * 15 + c.level)];
        EXPECT_EQ(image.sprite, c.medal == Medal::None ? "medal_ring" : "medal")
            << c.mode << "-" << c.level;
        EXPECT_EQ(image.color, MedalColor(c.medal)) << c.mode << "-" << c.level;
        // Each disc sits on its own level's button.
        const std::string button = "Level" + std::to_string(c.level + 1);
        EXPECT_EQ(image.Object().Parent()->Name(), button);
    }
}

TEST_F(MenuTest, TheGameplaySceneJudgesTheChosenLevelByItsParTimes) {
    Settings::SetInt(keys::kMode, 1);
    Settings::SetInt(keys::kLevelNumber, 2);
    runtime->GetEngine().LoadScene("PlayMenu");
    Run(3.0 / 60.0);
    ASSERT_EQ(Scene(), "PlayMenu");
    const LevelData level = LoadLevelFile(LevelFilePath(1, 2), nullptr);
    ASSERT_TRUE(level.par.Present());
    ASSERT_TRUE(GCPlayUI::inst && GCPlayUI::inst->RcPanel);
    auto* hud = GCPlayUI::inst->RcPanel->GetComponent<DrivingHud>();
    ASSERT_TRUE(GCParkingbarScrip::inst);
    FinishMedal* card = GCParkingbarScrip::inst->medal.TryGet();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(hud->par, level.par);
    EXPECT_EQ(card->par, level.par);
    EXPECT_EQ(card->mode, 1);
    EXPECT_EQ(card->level, 2);
    EXPECT_EQ(card->hud.TryGet(), hud);

    // A quick drive and a finish: gold, stored for that level.
    ASSERT_TRUE(Press("SelectButton"));
    Run(1);
    EXPECT_TRUE(hud->parText->Object().ActiveInHierarchy());
    EXPECT_EQ(hud->parText->text.substr(0, 6), "GOLD -");
    GCParkingbarScrip::inst->completecond();
    EXPECT_EQ(card->Won(), Medal::Gold);
    EXPECT_EQ(SavedMedal(1, 2), Medal::Gold);
    EXPECT_EQ(card->medalText->text, "GOLD MEDAL");
    EXPECT_EQ(card->medalDisc->sprite, "medal");
}

}  // namespace
}  // namespace stuntway::testing
