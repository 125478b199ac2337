// The main menu "User": main panel, mode selection, three level panels of 15 levels each,
// the loading screen and the quit dialog, all driven by GCHCI.
#include "art/names.h"
#include "game_flow/best_runs.h"
#include "game_flow/main_menu.h"
#include "game_flow/medals.h"
#include "game_flow/saved_keys.h"
#include "game_flow/scene_helpers.h"
#include "game_flow/store_notice.h"
#include "platform/settings_store.h"
#include "scenes/scenes.h"
#include "scenes/ui_builder.h"

namespace stuntway {
namespace {

// Fifteen fills the 5 x 3 grid exactly. A sixteenth button would land in row 3 at y = 160 - 480 =
// -320, below the grid, whose half height is 235.
constexpr int kLevelsPerMode = 15;

// What differs between the three level panels. The lockPrefix is joined to the level number
// counted from 1, so "RampLock" names the objects RampLock1 to RampLock15.
struct ModePanel {
    const char* object;
    const char* title;
    Color color;
    const char* lockPrefix;
};

// A level panel: a 5 x 3 grid of numbered buttons, each with its medal disc in the corner, the
// best time with the model in use along its foot and a lock icon over it, and a back button.
void BuildLevelPanel(SceneObject& canvas, GCHCI& menu, const ModePanel& mode,
                     Handle<SceneObject>& panelField, std::vector<Handle<Button>>& buttons,
                     std::vector<Handle<SceneObject>>& locks, LevelMedalBadges& medals,
                     LevelBestTimes& bestTimes) {
    using namespace ui;
    SceneObject& panel = MakePanel(canvas, mode.object, Place::Fill(), Color::White(), "bg_levels");
    // panelField, buttons and locks are GCHCI's own members passed by reference, so filling them
    // here is what connects the panel to the menu.
    panelField = &panel;
    // Titles sit below the top banner strip.
    MakeText(panel, "Title", Place::At({0.5f, 1}, {0, -122}, {900, 80}), mode.title, 56,
             palette::kYellow)
        .bold = true;
    SceneObject& grid = MakeWidget(panel, "Grid", Place::Centre({0, -50}, {1000, 470}));
    for (int j = 0; j < kLevelsPerMode; ++j) {
        // Tiles run left to right, then down: j = 7 gives col 2 and row 1, so position (0, 0), the
        // middle tile, labelled 8.
        int col = j % 5, row = j / 5;
        Vec2 pos{-400.0f + col * 200.0f, 160.0f - row * 160.0f};
        Button& b = MakeButton(grid, "Level" + std::to_string(j + 1), Place::Centre(pos, {150, 130}),
                               std::to_string(j + 1), mode.color, "level_tile", 52);
        // Each tile starts locked in two ways: the button takes no press and the lock picture
        // below stays active. Opening a level means changing both.
        b.interactable = false;
        // The handler gets the index counted from 0 while names and label count from 1, so tile
        // "1" sends 0. The three panels send the same 0 to 14, so the argument alone does not tell
        // the mode.
        OnClick(b, menu, "LevelSelection", {Value(j)});
        SceneObject& badge = MakePanel(b.Object(), "Medal" + std::to_string(j + 1),
                                       Place::At({1, 1}, {-24, -24}, {34, 34}),
                                       MedalColor(Medal::None), pictures::kMedalRing);
        // The badge lies over the button and is kept out of hit testing, so a press on it still
        // reaches the button.
        badge.GetComponent<Image>()->raycastTarget = false;
        // Badges and best times go into lists shared by the three modes, unlike buttons and locks,
        // which have a list for each mode.
        medals.badges.emplace_back(badge.GetComponent<Image>());
        Text& best = MakeText(b.Object(), "BestTime" + std::to_string(j + 1),
                              Place::At({0.5f, 0}, {0, 17}, {140, 26}), "", 20);
        best.bold = true;
        bestTimes.times.emplace_back(&best);
        SceneObject& lock = MakePanel(b.Object(), std::string(mode.lockPrefix) + std::to_string(j + 1),
                                      Place::Fill(), Color{0, 0, 0, 0.55f}, "lock");
        lock.GetComponent<Image>()->raycastTarget = false;
        // Pushed together once per level, so buttons[j] and locks[j] belong to the same tile.
        buttons.emplace_back(&b);
        locks.emplace_back(&lock);
    }
    Button& back = MakeButton(panel, "LevelBack", Place::At({0, 1}, {110, -70}, {170, 80}), "BACK",
                              palette::kRed);
    OnClick(back, menu, "LevelBackbtn");
    panel.SetActive(false);
}

}  // namespace

// The controller's components come first because the widgets below are bound to them or stored in
// their fields. Of the screens on the menu canvas only the main panel is left active; the others
// are built in full and then hidden.
void BuildMainMenuScene(Engine&) {
    using namespace ui;
    SceneObject& controller = CreateObject("MenuController");
    GCHCI& menu = controller.AddComponent<GCHCI>();
    menu.bgs = {"bg_menu_0", "bg_menu_1", "bg_menu_2", "bg_menu_3"};
    auto& medals = controller.AddComponent<LevelMedalBadges>();
    medals.pictures = {pictures::kMedal, pictures::kMedalRing};
    auto& bestTimes = controller.AddComponent<LevelBestTimes>();

    SceneObject& canvas = MakeCanvas("MenuCanvas", 0);

    // Main panel.
    SceneObject& main = MakePanel(canvas, "MainPanel", Place::Fill(), Color::White(), "bg_menu_0");
    menu.MainPanel = &main;
    MakeText(main, "Title", Place::At({0.5f, 1}, {0, -150}, {1100, 150}), "STUNTWAY", 120,
             palette::kYellow)
        .bold = true;
    MakeText(main, "Subtitle", Place::At({0.5f, 1}, {0, -235}, {1000, 50}),
             "stunt driving on tracks in the sky", 30, Color{1, 1, 1, 0.9f});
    SceneObject& cashBox = MakePanel(main, "CashBox", Place::At({1, 1}, {-150, -55}, {260, 70}),
                                     palette::kPanel, "rounded");
    MakePanel(cashBox, "CoinIcon", Place::At({0, 0.5f}, {38, 0}, {48, 48}), palette::kYellow,
              "coin");
    Text& cash = MakeText(cashBox, "Cashin", Place::Fill(6), "0", 36, Color::White(),
                          Text::Align::Right);
    menu.Cashin = &cash;
    Button& play = MakeButton(main, "PlayButton", Place::Centre({0, -40}, {340, 120}), "PLAY",
                              palette::kGreen, "button", 60);
    // Handlers are bound by a name in a string, so renaming one in GCHCI needs the same change
    // here, odd spellings included.
    OnClick(play, menu, "OnPlay");
    // The motorbike demos and the reward mini-games live in scenes of their own, reached by
    // build index.
    Button& bikes = MakeButton(main, "BikesButton", Place::Centre({-140, -170}, {260, 84}), "BIKES",
                               palette::kPurple, "button", 40);
    // Scene changes go through a Handling on the button itself, with the build index as the
    // argument of "swtich". Its anim field gets an Animator on the same object, disabled at once
    // so that it does not animate the button.
    auto& toBikes = bikes.Object().AddComponent<Handling>();
    toBikes.anim = &bikes.Object().AddComponent<Animator>();
    toBikes.anim->SetEnabled(false);
    OnClick(bikes, toBikes, "swtich", {Value(scene_index::kBikeMenu)});
    Button& rewards = MakeButton(main, "RewardsButton", Place::Centre({140, -170}, {260, 84}),
                                 "REWARDS", Color{0.66f, 0.12f, 0.42f, 1}, "button", 40);
    // Same wiring as the bikes button, with a Handling and an Animator of its own and another
    // build index.
    auto& toRewards = rewards.Object().AddComponent<Handling>();
    toRewards.anim = &rewards.Object().AddComponent<Animator>();
    toRewards.anim->SetEnabled(false);
    OnClick(rewards, toRewards, "swtich", {Value(scene_index::kRewards)});
    // The bottom row steps by 220 for buttons 200 wide, which leaves 20 between neighbours: x is
    // -330, -110, 110 and 330, and the two sound buttons share the place at 110.
    Button& rate = MakeButton(main, "RateUsButton", Place::At({0.5f, 0}, {-330, 80}, {200, 80}),
                              "RATE US", palette::kBlue);
    OnClick(rate, menu, "rateUs");
    Button& more = MakeButton(main, "MoreAppsButton", Place::At({0.5f, 0}, {-110, 80}, {200, 80}),
                              "MORE GAMES", palette::kPurple, "button", 26);
    OnClick(more, menu, "moreApps");
    // The button shown is the one that makes the next change: "sound off" while sound is on.
    Button& soundOff = MakeButton(main, "SoundOffButton", Place::At({0.5f, 0}, {110, 80}, {200, 80}),
                                  "SOUND ON", palette::kOrange);
    // The object's name tells the action and its label the present state, so SoundOffButton reads
    // "SOUND ON". Both buttons of the pair call the same handler.
    OnClick(soundOff, menu, "soundfun");
    Button& soundOn = MakeButton(main, "SoundOnButton", Place::At({0.5f, 0}, {110, 80}, {200, 80}),
                                 "SOUND OFF", Color{0.45f, 0.45f, 0.5f, 1});
    OnClick(soundOn, menu, "soundfun");
    menu.soundoffbtn = &soundOff.Object();
    menu.soundonbtnb = &soundOn.Object();
    // Show the pair as the saved setting stands (a fresh install has sound on).
    bool soundOnNow = !Settings::HasKey(keys::kSound) || Settings::GetFloat(keys::kSound) != 0.0f;
    // Exactly one of the pair is active, as they lie on the same spot. A saved 0 shows
    // SoundOnButton; another saved value, or no saved key, shows SoundOffButton.
    soundOff.Object().SetActive(soundOnNow);
    soundOn.Object().SetActive(!soundOnNow);
    Button& quit = MakeButton(main, "QuitButton", Place::At({0.5f, 0}, {330, 80}, {200, 80}), "QUIT",
                              palette::kRed);
    OnClick(quit, menu, "OnQuit");

    // Mode selection.
    SceneObject& modes = MakePanel(canvas, "modeSelection", Place::Fill(), Color::White(), "bg_modes");
    menu.modeSelection = &modes;
    MakeText(modes, "Title", Place::At({0.5f, 1}, {0, -122}, {900, 90}), "SELECT MODE", 60,
             palette::kYellow)
        .bold = true;
    struct Card {
        const char* name;
        const char* label;
        const char* handler;
        Color color;
        const char* sprite;
        float x;
    };
    // Cards 330 wide at a step of 380 leave 50 between them. The handler column names the GCHCI
    // handler that each card calls.
    const Card cards[] = {
        {"MegaRampsButton", "MEGA RAMPS", "Rampstracks", palette::kOrange, "mode_ramps", -380},
        {"ImpossibleTracksButton", "IMPOSSIBLE\nTRACKS", "Impossibletracks", palette::kBlue,
         "mode_impossible", 0},
        {"DeadlyTracksButton", "DEADLY\nTRACKS", "deadlyTracks", palette::kRed, "mode_deadly", 380},
    };
    for (const Card& c : cards) {
        Button& b = MakeButton(modes, c.name, Place::Centre({c.x, -20}, {330, 380}), c.label,
                               c.color, c.sprite, 44);
        OnClick(b, menu, c.handler);
    }
    Button& modeBack = MakeButton(modes, "ModeBack", Place::At({0, 1}, {110, -70}, {170, 80}),
                                  "BACK", palette::kRed);
    OnClick(modeBack, menu, "modebackbtn");
    modes.SetActive(false);

    // Level panels.
    BuildLevelPanel(canvas, menu, {"Ramptrack", "MEGA RAMPS", palette::kOrange, "RampLock"},
                    menu.Ramptrack, menu.LevelNum, menu.Rampslevelsimg, medals, bestTimes);
    // The order of these three calls matters, since medals and bestTimes grow by 15 with each one:
    // entries 0 to 14 are the mega ramps, 15 to 29 the impossible tracks and 30 to 44 the deadly
    // tracks. Level 3 of the impossible tracks is entry 15 + 2 = 17.
    BuildLevelPanel(canvas, menu, {"Impossibletrack", "IMPOSSIBLE TRACKS", palette::kBlue, "StuntLock"},
                    menu.Impossibletrack, menu.levelnum2, menu.stuntsimg, medals, bestTimes);
    BuildLevelPanel(canvas, menu, {"deadlylvlpanel", "DEADLY TRACKS", palette::kRed, "DeadlyLock"},
                    menu.deadlylvlpanel, menu.levelnum3, menu.deadlyimg, medals, bestTimes);

    // Loading screen.
    SceneObject& loading = MakePanel(canvas, "LoadingPanel", Place::Fill(), palette::kDark, "bg_loading");
    menu.LoadingPanel = &loading;
    MakeText(loading, "LoadingText", Place::Centre({0, 60}, {800, 80}), "LOADING TRACK...", 48);
    // The bar is made with the range 0 to 20, not 0 to 1, so the code that moves menu.loadingbar
    // has to use the same scale.
    Slider& bar = MakeSlider(loading, "loadingbar", Place::Centre({0, -40}, {800, 36}), 0, 20,
                             palette::kGreen);
    menu.loadingbar = &bar;
    loading.SetActive(false);

    // Quit dialog.
    SceneObject& quitPanel = MakePanel(canvas, "QuitPanel", Place::Fill(), palette::kDim);
    // The handle is to the full-screen dimmer, the parent of the dialog box, so switching this one
    // object shows or hides the question and both buttons with it.
    menu.QuitPanel = &quitPanel;
    SceneObject& box = MakePanel(quitPanel, "Dialog", Place::Centre({0, 0}, {640, 320}),
                                 palette::kPanel, "rounded");
    MakeText(box, "Question", Place::Centre({0, 60}, {600, 80}), "Do you want to quit?", 40);
    Button& yes = MakeButton(box, "QuitYes", Place::Centre({-140, -70}, {220, 90}), "YES",
                             palette::kRed);
    OnClick(yes, menu, "OnQuitYes");
    Button& no = MakeButton(box, "QuitNo", Place::Centre({140, -70}, {220, 90}), "NO",
                            palette::kGreen);
    OnClick(no, menu, "OnQuitNo");
    quitPanel.SetActive(false);

    // Saved-progress notice, above everything else on the menu.
    SceneObject& noticeCanvas = MakeCanvas("NoticeCanvas", 50);
    // Order 50 puts this canvas over the menu canvas at 0 and still under the ad loading canvas at
    // 31000.
    SceneObject& noticePanel = MakePanel(noticeCanvas, "StoreNotice", Place::Fill(), palette::kDim);
    SceneObject& noticeBox = MakePanel(noticePanel, "Dialog", Place::Centre({0, 0}, {1000, 380}),
                                       palette::kPanel, "rounded");
    Text& noticeText = MakeText(noticeBox, "Message", Place::Centre({0, 50}, {940, 240}), "", 24);
    Button& ok = MakeButton(noticeBox, "StoreNoticeOk", Place::Centre({0, -130}, {220, 80}), "OK",
                            palette::kGreen);
    // The component sits on the canvas and not on the panel it controls, so hiding the panel does
    // not deactivate the component. The panel is not hidden here and its message starts empty;
    // both are handed to StoreNoticePanel.
    auto& notice = noticeCanvas.AddComponent<StoreNoticePanel>();
    notice.panel = &noticePanel;
    notice.message = &noticeText;
    OnClick(ok, notice, "Dismiss");
}

}  // namespace stuntway
