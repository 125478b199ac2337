/*
 * Prepares the menu from the saved settings and leads the player from the main panel through mode
 * and level to the driving scene. Each choice is stored before the panels change, because GCPlayUI
 * learns the mode and level from the store after the scene load. LevelSelection sets isloading,
 * OnFrame then advances the bar, and the full bar starts Onload. Apart from the stored choices,
 * the player's place in the menu is held only by which panel is active.
 */
#include "game_flow/main_menu.h"

#include <algorithm>

#include "core/engine.h"
#include "core/log.h"
#include "core/random.h"
#include "core/time.h"
#include "game_flow/gameplay_controller.h"
#include "game_flow/saved_keys.h"
#include "game_flow/saved_progress.h"
#include "platform/app_services.h"
#include "platform/audio.h"
#include "platform/settings_store.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"

namespace stuntway {

void GCHCI::Describe(Describer<GCHCI>& d) {
    d.Field("MainPanel", &GCHCI::MainPanel)
        .Field("LoadingPanel", &GCHCI::LoadingPanel)
        .Field("QuitPanel", &GCHCI::QuitPanel)
        .Field("modeSelection", &GCHCI::modeSelection)
        .Field("Ramptrack", &GCHCI::Ramptrack)
        .Field("Impossibletrack", &GCHCI::Impossibletrack)
        .Field("deadlylvlpanel", &GCHCI::deadlylvlpanel)
        .Field("LevelNum", &GCHCI::LevelNum)
        .Field("levelnum2", &GCHCI::levelnum2)
        .Field("levelnum3", &GCHCI::levelnum3)
        .Field("Rampslevelsimg", &GCHCI::Rampslevelsimg)
        .Field("stuntsimg", &GCHCI::stuntsimg)
        .Field("deadlyimg", &GCHCI::deadlyimg)
        .Field("loadingbar", &GCHCI::loadingbar)
        .Field("Cashin", &GCHCI::Cashin)
        .Field("soundonbtnb", &GCHCI::soundonbtnb)
        .Field("soundoffbtn", &GCHCI::soundoffbtn)
        .Field("bgs", &GCHCI::bgs)
        .Field("moreAppsLink", &GCHCI::moreAppsLink)
        .Field("isloading", &GCHCI::isloading)
        .Field("framees", &GCHCI::framees)
        .Static("inst", &GCHCI::inst)
        .Handler("OnPlay", &GCHCI::OnPlay)
        .Handler("Rampstracks", &GCHCI::Rampstracks)
        .Handler("Impossibletracks", &GCHCI::Impossibletracks)
        .Handler("deadlyTracks", &GCHCI::deadlyTracks)
        .Handler("LevelSelection", &GCHCI::LevelSelection)
        .Handler("LevelBackbtn", &GCHCI::LevelBackbtn)
        .Handler("modebackbtn", &GCHCI::modebackbtn)
        .Handler("soundfun", &GCHCI::soundfun)
        .Handler("rateUs", &GCHCI::rateUs)
        .Handler("moreApps", &GCHCI::moreApps)
        .Handler("OnQuit", &GCHCI::OnQuit)
        .Handler("OnQuitYes", &GCHCI::OnQuitYes)
        .Handler("OnQuitNo", &GCHCI::OnQuitNo)
        .Sequence("Onload", &GCHCI::Onload);
}

void GCHCI::OnCreate() { inst = this; }

void GCHCI::OnStart() {
    if (KarvoAdsManager::instance) KarvoAdsManager::instance->showBanners();
    PickBackground();
    // Has to come before the reads below, since the volume, the cash and the unlock counters are
    // taken from the store.
    ApplyFirstRunValues();
    // The loading bar advances in scaled time, so a slowed scale left over from driving would
    // stretch the loading as well.
    Time::SetTimeScale(1);
    Audio::SetMasterVolume(Settings::GetFloat(keys::kSound));
    Cashin->text = std::to_string(Settings::GetInt(keys::kCashin));

    // Each mode has its own counter, so progress in one does not unlock levels in another.
    UnlockButtons(LevelNum, Rampslevelsimg, Settings::GetInt(keys::kCompare));
    int compare2 = Settings::GetInt(keys::kCompare2);
    Log::Info(std::to_string(compare2) + "unlock value");
    UnlockButtons(levelnum2, stuntsimg, compare2);
    UnlockButtons(levelnum3, deadlyimg, Settings::GetInt(keys::kCompare3));

    // Set when the player left the driving scene through next: the main and mode panels are
    // skipped and the level panel of the stored mode opens.
    if (GCPlayUI::isnextClick) {
        Handle<SceneObject> panel;
        switch (Settings::GetInt(keys::kMode)) {
            case 0: panel = Ramptrack; break;
            case 1: panel = Impossibletrack; break;
            case 2: panel = deadlylvlpanel; break;
            default: break;
        }
        MainPanel->SetActive(false);
        if (panel.Exists()) panel->SetActive(true);
    }
}

// Only ever unlocks, so the buttons must start out locked in the scene. A counter of 3 opens
// levels 0 to 3, and a negative one opens none.
void GCHCI::UnlockButtons(const std::vector<Handle<Button>>& buttons,
                          const std::vector<Handle<SceneObject>>& locks, int counter) {
    // Levels 0 up to the counter are playable; a counter past the last button unlocks them all.
    for (int j = 0; j <= counter && j < static_cast<int>(buttons.size()); ++j) {
        buttons[j]->interactable = true;
        // The icon list may be shorter than the button list; buttons beyond its end are still
        // unlocked.
        if (j < static_cast<int>(locks.size())) locks[j]->SetActive(false);
    }
}

void GCHCI::PickBackground() {
    if (bgs.empty()) return;
    auto* image = MainPanel->GetComponent<Image>();
    // The upper bound is left out of the draw, so 4 pictures give 0 to 3. The same picture can
    // come up twice in a row.
    if (image) image->sprite = bgs[Random::Range(0, static_cast<int>(bgs.size()))];
}

void GCHCI::OnFrame() {
    framees += Time::DeltaTime();
    // Despite its name framees holds seconds, so the background is drawn again about every 10 s.
    if (framees > 10) {
        framees = 0;
        PickBackground();
    }
    if (isloading) {
        // The slider itself holds the progress. At 4 units per second, a frame of 0.02 s adds
        // 0.08, and 20 is reached from 0 after about 5 s.
        loadingbar->SetValue(loadingbar->Value() + 4 * Time::DeltaTime());
        if (loadingbar->Value() >= 20) {
            // Cleared before the start so that later frames do not begin a second load.
            isloading = false;
            StartSequence(Onload(), "Onload");
        }
    }
}

Sequence GCHCI::Onload() {
    // The short wait lets OnFrame finish before the scene is replaced.
    co_await WaitSeconds(0.001);
    LoadScene("PlayMenu");
}

void GCHCI::OnPlay() {
    MainPanel->SetActive(false);
    modeSelection->SetActive(true);
}

// A mode or level that was not stored would start another track than the one chosen: the menu
// stays where it is and the notice panel says why.
void GCHCI::Rampstracks() {
    // The number is the case GCPlayUI::OnStart switches on: 0 here, 1 and 2 in the two handlers
    // below.
    if (!Settings::SetInt(keys::kMode, 0)) return;
    modeSelection->SetActive(false);
    Ramptrack->SetActive(true);
}

void GCHCI::Impossibletracks() {
    if (!Settings::SetInt(keys::kMode, 1)) return;
    modeSelection->SetActive(false);
    Impossibletrack->SetActive(true);
}

void GCHCI::deadlyTracks() {
    if (!Settings::SetInt(keys::kMode, 2)) return;
    modeSelection->SetActive(false);
    deadlylvlpanel->SetActive(true);
}

// The number counts from 0, as it becomes the index into the track lists. Locked levels are held
// back by their buttons, which UnlockButtons leaves as they are, and not by a check here.
void GCHCI::LevelSelection(int num) {
    if (!Settings::SetInt(keys::kLevelNumber, num)) return;
    // All three modes share this handler, so it closes every level panel without asking which one
    // is open.
    Ramptrack->SetActive(false);
    Impossibletrack->SetActive(false);
    deadlylvlpanel->SetActive(false);
    LoadingPanel->SetActive(true);
    isloading = true;
    if (KarvoAdsManager::instance) {
        KarvoAdsManager::instance->ShowInterstitial();
        // The level is added to the enum value, so the level events must follow LevelPlay without
        // gaps and in level order. Level 3 in mode 1 logs the text of LevelPlay + 3 followed by
        // "-mode1".
        auto event = static_cast<KarvoAnalyticsEvent>(static_cast<int>(KarvoAnalyticsEvent::LevelPlay) + num);
        KarvoAnalyticsManager::instance->LogEvent(ToText(event) + "-mode" +
                                                  std::to_string(Settings::GetInt(keys::kMode)));
    }
}

void GCHCI::LevelBackbtn() {
    Ramptrack->SetActive(false);
    Impossibletrack->SetActive(false);
    deadlylvlpanel->SetActive(false);
    modeSelection->SetActive(true);
}

void GCHCI::modebackbtn() {
    MainPanel->SetActive(true);
    modeSelection->SetActive(false);
}

// The stored volume is the toggle's only state: exactly 0 turns to 1, and any other value, such as
// 0.5, turns to 0.
void GCHCI::soundfun() {
    // The buttons follow the stored value: a toggle that was not stored changes nothing.
    if (Settings::GetFloat(keys::kSound) == 0.0f) {
        if (!Settings::SetFloat(keys::kSound, 1.0f)) return;
        // The visible button names the action on offer, so soundoffbtn shows while the sound is
        // on.
        soundoffbtn->SetActive(true);
        soundonbtnb->SetActive(false);
        Audio::SetMasterVolume(1);
    } else {
        if (!Settings::SetFloat(keys::kSound, 0.0f)) return;
        soundoffbtn->SetActive(false);
        soundonbtnb->SetActive(true);
        Audio::SetMasterVolume(0);
    }
}

// The market scheme is handled by the store app, which opens the page of this package.
void GCHCI::rateUs() { App::OpenURL("market://details?id=" + App::PackageId()); }

void GCHCI::moreApps() { App::OpenURL(moreAppsLink); }

// Only swaps in the dialog; the app ends in OnQuitYes, and OnQuitNo reverses the swap.
void GCHCI::OnQuit() {
    MainPanel->SetActive(false);
    QuitPanel->SetActive(true);
    if (KarvoAdsManager::instance) KarvoAdsManager::instance->ShowInterstitial();
}

void GCHCI::OnQuitYes() { App::Quit(); }

void GCHCI::OnQuitNo() {
    QuitPanel->SetActive(false);
    MainPanel->SetActive(true);
}

}  // namespace stuntway
