/*
 * Drives the main menu and the bootstrap scene through a headless runtime, pressing buttons by
 * name and then reading panels, settings, audio and captured log lines. The menu takes its state
 * from saved settings when its scene loads, so a test that needs particular values writes them
 * before calling OpenMenu. Timed behaviour is checked by running frames up to just before a
 * deadline and then just past it. The static "next" flag outlives a scene load, so tests set it
 * explicitly or rely on the fixture's reset.
 */
#include "game_flow/bootstrap.h"
#include "menu_fixture.h"
#include "platform/audio.h"
#include "platform/app_services.h"
#include "services/ads_manager.h"

namespace stuntway::testing {
namespace {

// Copying the flags into a plain list lets a test compare a whole row of buttons at once, so one
// wrongly opened level anywhere fails it.
std::vector<bool> Interactable(const std::vector<Handle<Button>>& buttons) {
    std::vector<bool> out;
    for (const auto& b : buttons) out.push_back(b->interactable);
    return out;
}

std::vector<bool> LocksShown(const std::vector<Handle<SceneObject>>& locks) {
    std::vector<bool> out;
    for (const auto& l : locks) out.push_back(l->ActiveSelf());
    return out;
}

TEST_F(MenuTest, FreshInstallShowsFirstRunValuesAndOnlyLevelZero) {
    GCHCI& menu = OpenMenu();
    EXPECT_EQ(menu.Cashin->text, "500");
    EXPECT_EQ(Settings::GetFloat("sound"), 1.0f);
    EXPECT_EQ(Settings::GetInt("First"), 1);
    EXPECT_EQ(Audio::MasterVolume(), 1.0f);
    for (auto* list : {&menu.LevelNum, &menu.levelnum2, &menu.levelnum3}) {
        ASSERT_EQ(list->size(), 15u);
        std::vector<bool> expected(15, false);
        expected[0] = true;
        EXPECT_EQ(Interactable(*list), expected);
    }
    // Lock pictures are the exact inverse of the buttons: the picture is hidden where the level
    // can be chosen.
    std::vector<bool> locks(15, true);
    locks[0] = false;
    EXPECT_EQ(LocksShown(menu.Rampslevelsimg), locks);
    // One such line is expected although all three counters stand at 0; in the next test the line
    // carries the value of "compare2", 7.
    EXPECT_EQ(Log::CountCaptured("0unlock value"), 1);
    EXPECT_TRUE(menu.MainPanel->ActiveSelf());
}

TEST_F(MenuTest, CountersUnlockUpToTheirValueAndNoFurtherThanTheButtons) {
    // "First" at 1 marks an install that has already started once; without it the first-run values
    // would replace the cash of 1234.
    Settings::SetInt("First", 1);
    Settings::SetInt("cashin", 1234);
    Settings::SetInt("compare", 3);
    Settings::SetInt("compare2", 7);
    // 99 lies far past the 15 buttons, so unlocking has to stop at the end of the list.
    Settings::SetInt("compare3", 99);
    GCHCI& menu = OpenMenu();
    EXPECT_EQ(menu.Cashin->text, "1234") << "a second start does not reset the cash";
    std::vector<bool> mode0(15, false);
    // The counter is the last open index, not a count: 3 opens indices 0 to 3, which is four
    // levels.
    for (int j = 0; j <= 3; ++j) mode0[j] = true;
    EXPECT_EQ(Interactable(menu.LevelNum), mode0);
    std::vector<bool> locks0(15, true);
    for (int j = 0; j <= 3; ++j) locks0[j] = false;
    EXPECT_EQ(LocksShown(menu.Rampslevelsimg), locks0);
    EXPECT_EQ(Interactable(menu.levelnum3), std::vector<bool>(15, true));
    EXPECT_EQ(LocksShown(menu.deadlyimg), std::vector<bool>(15, false));
    EXPECT_EQ(Log::CountCaptured("7unlock value"), 1);
}

TEST_F(MenuTest, NextClickOpensTheSavedModesLevelPanelHomeShowsMain) {
    struct Case {
        int mode;
        bool next;
        // Null means that no panel may show, as for mode 5, which matches none of the three level
        // lists.
        const char* panel;
    } cases[] = {{2, true, "deadlylvlpanel"}, {0, true, "Ramptrack"}, {1, true, "Impossibletrack"},
                 {5, true, nullptr}, {2, false, "MainPanel"}};
    for (const auto& c : cases) {
        Settings::SetInt("mode", c.mode);
        GCPlayUI::isnextClick = c.next;
        GCHCI& menu = OpenMenu();
        for (const char* name : {"MainPanel", "Ramptrack", "Impossibletrack", "deadlylvlpanel"}) {
            // A name that is found counts as shown, which relies on FindByName passing over
            // inactive objects.
            bool shown = runtime->GetEngine().FindByName(name) != nullptr;
            // The null test comes first because comparing a std::string with a null pointer is
            // undefined.
            EXPECT_EQ(shown, c.panel && std::string(name) == c.panel)
                << "mode " << c.mode << " next " << c.next << " panel " << name;
        }
        EXPECT_EQ(GCPlayUI::isnextClick, c.next) << "the menu does not clear the flag";
        (void)menu;
    }
}

TEST_F(MenuTest, ChoosingALevelRunsTheFiveSecondBarThenLoadsPlayMenu) {
    GCHCI& menu = OpenMenu();
    ASSERT_TRUE(Press("PlayButton"));
    ASSERT_TRUE(Press("ImpossibleTracksButton"));
    EXPECT_EQ(Settings::GetInt("mode"), 1);
    // Button names count from 1 and saved levels from 0, so "Level2" is index 1, still locked on a
    // fresh store, and "Level1" saves 0.
    EXPECT_FALSE(Press("Level2")) << "level 1 is locked";
    ASSERT_TRUE(Press("Level1"));
    EXPECT_EQ(Settings::GetInt("level_number"), 0);
    EXPECT_TRUE(menu.LoadingPanel->ActiveSelf());
    EXPECT_FALSE(menu.Impossibletrack->ActiveSelf());
    // 4.9 s is 294 frames of 1/60 s, just short of the five-second load; the next 0.2 s brings the
    // total to 306 frames, or 5.1 s.
    Run(4.9);
    EXPECT_EQ(Scene(), "User");
    EXPECT_GT(menu.loadingbar->Value(), 19.0f);
    Run(0.2);
    EXPECT_EQ(Scene(), "PlayMenu");
    EXPECT_EQ(Settings::GetInt("level_number"), 0);
}

TEST_F(MenuTest, LevelChoiceWithoutAdsManagerSkipsInterstitialAndEvent) {
    OpenMenu();
    // The premise is asserted, because with a live manager the zero counts below would say nothing
    // about the path without one.
    ASSERT_FALSE(KarvoAdsManager::instance) << "only the placeholder exists";
    ASSERT_TRUE(Press("PlayButton"));
    ASSERT_TRUE(Press("MegaRampsButton"));
    ASSERT_TRUE(Press("Level1"));
    EXPECT_EQ(Log::CountCaptured("LOAD SPLASH SCREEN ADMANAGER NOT WORKING..."), 0);
    EXPECT_EQ(Log::CountCaptured("LOAD SPLASH SCREEN ANALYTICS NOT WORKING..."), 0);
}

TEST_F(MenuTest, SoundToggleTwiceRestoresStoreVolumeAndButtons) {
    GCHCI& menu = OpenMenu();
    // The button on show names what a press will do, so the "off" button is visible while sound is
    // on.
    EXPECT_TRUE(menu.soundoffbtn->ActiveSelf());
    EXPECT_FALSE(menu.soundonbtnb->ActiveSelf());
    ASSERT_TRUE(Press("SoundOffButton"));
    EXPECT_EQ(Settings::GetFloat("sound"), 0.0f);
    EXPECT_EQ(Audio::MasterVolume(), 0.0f);
    EXPECT_TRUE(menu.soundonbtnb->ActiveSelf());
    ASSERT_TRUE(Press("SoundOnButton"));
    EXPECT_EQ(Settings::GetFloat("sound"), 1.0f);
    EXPECT_EQ(Audio::MasterVolume(), 1.0f);
    EXPECT_TRUE(menu.soundoffbtn->ActiveSelf());
    EXPECT_FALSE(menu.soundonbtnb->ActiveSelf());
    // A muted player comes back to a muted menu showing the button that turns it on.
    ASSERT_TRUE(Press("SoundOffButton"));
    OpenMenu();
    EXPECT_EQ(Audio::MasterVolume(), 0.0f);
    // The reload replaced the menu, so the new one is read through inst; the earlier reference
    // belongs to the old scene.
    EXPECT_TRUE(GCHCI::inst->soundonbtnb->ActiveSelf());
}

TEST_F(MenuTest, QuitDialogLinksAndBackButtons) {
    GCHCI& menu = OpenMenu();
    ASSERT_TRUE(Press("QuitButton"));
    EXPECT_TRUE(menu.QuitPanel->ActiveSelf());
    EXPECT_FALSE(menu.MainPanel->ActiveSelf());
    ASSERT_TRUE(Press("QuitNo"));
    EXPECT_TRUE(menu.MainPanel->ActiveSelf());
    EXPECT_FALSE(runtime->QuitRequested());
    ASSERT_TRUE(Press("QuitButton"));
    ASSERT_TRUE(Press("QuitYes"));
    EXPECT_TRUE(runtime->QuitRequested());
    // Requesting to quit leaves the dialog open, so it has to be closed before the main panel's
    // buttons can be pressed again.
    ASSERT_TRUE(Press("QuitNo"));

    ASSERT_TRUE(Press("RateUsButton"));
    ASSERT_TRUE(Press("MoreAppsButton"));
    ASSERT_EQ(runtime->AppRecord().OpenedUrls().size(), 2u);
    EXPECT_EQ(runtime->AppRecord().OpenedUrls()[0], "market://details?id=" + App::PackageId());
    EXPECT_EQ(runtime->AppRecord().OpenedUrls()[1], menu.moreAppsLink);

    ASSERT_TRUE(Press("PlayButton"));
    ASSERT_TRUE(Press("ModeBack"));
    EXPECT_TRUE(menu.MainPanel->ActiveSelf());
    EXPECT_FALSE(menu.modeSelection->ActiveSelf());
    ASSERT_TRUE(Press("PlayButton"));
    ASSERT_TRUE(Press("DeadlyTracksButton"));
    EXPECT_EQ(Settings::GetInt("mode"), 2);
    ASSERT_TRUE(Press("LevelBack"));
    EXPECT_TRUE(menu.modeSelection->ActiveSelf());
}

TEST_F(MenuTest, BackgroundChangesAboutEveryTenSeconds) {
    GCHCI& menu = OpenMenu();
    auto* image = menu.MainPanel->GetComponent<Image>();
    int changes = 0;
    // 3660 frames are 61 s: six periods of just over 10 s fit with slack for rounding, and a
    // seventh does not.
    for (int i = 0; i < 60 * 61; ++i) {
        runtime->Frame(1.0f / 60.0f);
        // The timer field is read by name through the component's field description; it stands at
        // exactly 0 only on a frame that has just reset it.
        if (menu.Fields().FindField("framees")->get(menu).AsDouble() == 0) ++changes;
    }
    EXPECT_EQ(changes, 6) << "one pick each time the timer passes 10 s";
    menu.bgs.clear();
    image->sprite = "kept";
    // About a second has already built up on the timer, so 11 s more surely takes it past 10 with
    // nothing to pick from.
    Run(11);
    EXPECT_EQ(image->sprite, "kept") << "an empty list leaves the background unchanged";
}

TEST_F(MenuTest, BootstrapHidesLoadingAtHalfASecondAndLoadsMenuAtTime) {
    runtime->GetEngine().LoadScene(0);
    Run(1.0 / 60.0);
    EXPECT_EQ(Scene(), "Bootstrap");
    EXPECT_EQ(Log::CountCaptured("initialized PlayerPrefManager"), 1);
    auto* loading = runtime->GetEngine().FindByName("LoadingPanel");
    ASSERT_NE(loading, nullptr);
    // The handle is taken while the panel is visible, since a lookup by name would no longer find
    // it once hidden.
    Handle<SceneObject> panel(loading);
    // Running totals are 28 frames (0.47 s) here, then 34 (0.57 s), 178 (2.97 s) and 184 (3.07 s),
    // which bracket the hide at 0.5 s and the load at 3 s.
    Run(0.45);
    EXPECT_TRUE(panel->ActiveSelf());
    Run(0.1);
    EXPECT_FALSE(panel->ActiveSelf());
    Run(2.4);
    EXPECT_EQ(Scene(), "Bootstrap");
    Run(0.1);
    EXPECT_EQ(Scene(), "User");
}

TEST_F(MenuTest, BootstrapShorterThanHalfASecondLoadsTheMenuFirst) {
    runtime->GetEngine().LoadScene(0);
    Run(1.0 / 60.0);
    auto prefs = FindObjectOfType<PlayerPrefManager>();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->time, 3.0f);
    // Re-schedule as a scene with time 0.2 would have.
    prefs->CancelCalls("LoadSceneaftervideo");
    // The pending call is cancelled by name first; otherwise the load scheduled for 3 s would
    // remain beside the new one.
    prefs->CallLater("LoadSceneaftervideo", 0.2);
    Run(0.3);
    EXPECT_EQ(Scene(), "User");
    // Running on past the half-second mark shows that hiding the loading panel, whose scene has
    // gone, leaves no message and no error.
    Run(0.5);
    EXPECT_EQ(Log::CountCaptured("LoadingPanel"), 0);
    for (const auto& l : Log::Captured()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST_F(MenuTest, SecondPrefManagerDestroysItselfAndBalancesAdd) {
    runtime->GetEngine().LoadScene(0);
    Run(1.0 / 60.0);
    Handle<PlayerPrefManager> first = PlayerPrefManager::Instance();
    ASSERT_TRUE(first);
    SceneObject& extra = runtime->GetEngine().CreateObject("ExtraPrefs");
    // The handle turns false once its object is destroyed, whereas the plain reference may not be
    // used after the next frame.
    Handle<SceneObject> extraHandle(&extra);
    extra.AddComponent<PlayerPrefManager>();
    Run(1.0 / 60.0);
    EXPECT_FALSE(extraHandle) << "the second one removed its own object";
    EXPECT_TRUE(first);
    EXPECT_EQ(PlayerPrefManager::Instance(), first);

    first->SetGameReward(50, 3, 2);
    // SetGameCoins adds to the balance instead of replacing it: after a reward of 50, adding 0
    // leaves 50 and adding -20 gives 30.
    first->SetGameCoins(0);
    EXPECT_EQ(first->GetGameCoins(), 50);
    first->SetGameCoins(-20);
    EXPECT_EQ(first->GetGameCoins(), 30);
    EXPECT_EQ(first->GetGameDiamonds(), 3);
    EXPECT_EQ(first->GetGameGems(), 2);
}

}  // namespace
}  // namespace stuntway::testing
