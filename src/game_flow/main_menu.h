// GCHCI: the main menu "User". Applies the first-run values and the sound setting, shows the
// cash, cycles the background, lets the player pick a mode and an unlocked level, runs the
// 5-second loading bar and loads "PlayMenu". Also the sound toggle, store links and quit dialog.
#pragma once

#include <string>
#include <vector>

#include "core/describe.h"
#include "platform/ui.h"

namespace stuntway {

class GCHCI : public Component {
    SW_COMPONENT(GCHCI)
public:
    static void Describe(Describer<GCHCI>& d);

    Handle<SceneObject> MainPanel;          // carries the background Image
    Handle<SceneObject> LoadingPanel;
    Handle<SceneObject> QuitPanel;
    Handle<SceneObject> modeSelection;
    Handle<SceneObject> Ramptrack;          // level panel of mode 0
    Handle<SceneObject> Impossibletrack;    // mode 1
    Handle<SceneObject> deadlylvlpanel;     // mode 2
    std::vector<Handle<Button>> LevelNum, levelnum2, levelnum3;
    std::vector<Handle<SceneObject>> Rampslevelsimg, stuntsimg, deadlyimg;   // lock icons
    Handle<Slider> loadingbar;              // range must include 20
    Handle<Text> Cashin;
    Handle<SceneObject> soundonbtnb, soundoffbtn;
    std::vector<std::string> bgs;           // background pictures
    std::string moreAppsLink = "market://search?q=pub:Stuntway+Games";

    static inline Handle<GCHCI> inst;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    void OnPlay();
    void Rampstracks();
    void Impossibletracks();
    void deadlyTracks();
    void LevelSelection(int num);
    void LevelBackbtn();
    void modebackbtn();
    void soundfun();
    void rateUs();
    void moreApps();
    void OnQuit();
    void OnQuitYes();
    void OnQuitNo();
    Sequence Onload();

private:
    void PickBackground();
    void UnlockButtons(const std::vector<Handle<Button>>& buttons,
                       const std::vector<Handle<SceneObject>>& locks, int counter);

    bool isloading = false;
    float framees = 0;
};

}  // namespace stuntway
