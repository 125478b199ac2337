// GCPlayUI: the gameplay scene's controller. At scene start it reads "mode", "level_number" and
// "MNum", activates the mode's root, the level's track and the chosen model, and places the
// finish point and the level base of a mega-ramps level. It serves the in-game buttons (pause,
// resume, restarts, home, next, reverse camera, speed buttons, panel toggle), the completion
// panel's double-coin reward, the revive reset, and the showroom (showroom.cpp).
//
// The two class-wide flags cross scene loads without the store: `isnextClick` (the player left
// through next; the menu then opens the mode's level panel) and `tfunction` (state of the driving
// panel toggle). Both are false when the app starts.
#pragma once

#include <string>
#include <vector>

#include "core/describe.h"
#include "platform/ui.h"

namespace stuntway {

// Where a mega-ramps level ends: the finish point's position and yaw, and the level base height.
struct MegaRampPlacement {
    Vec3 endpoint;        ///< world, m
    float yaw;            ///< degrees
    float baseHeight;     ///< m, y of the level base
};

class GCPlayUI : public Component {
    SW_COMPONENT(GCPlayUI)
public:
    static void Describe(Describer<GCPlayUI>& d);

    // Panels, cameras and markers of the scene.
    Handle<SceneObject> RcPanel;              // driving controls panel
    Handle<SceneObject> PausePanel;
    std::vector<Handle<SceneObject>> CarModle;   // models 0..26, roots tagged "Player"
    std::vector<Handle<SceneObject>> levels;     // mega-ramps tracks, index = level
    std::vector<Handle<SceneObject>> levels2;    // impossible tracks
    std::vector<Handle<SceneObject>> levels3;    // deadly tracks
    Handle<SceneObject> MegarmpGO, imposibleGO, DeadlyGo;   // mode roots 0, 1, 2
    Handle<SceneObject> Endpoint;             // finish point, placed per mega-ramps level
    Handle<SceneObject> bbase;                // level base, its height set per mega-ramps level
    Handle<SceneObject> dummy;                // respawn point, the object tagged "spwan"
    Handle<SceneObject> Startpoint;           // start marker, hidden in the deadly tracks mode
    Handle<Text> cash;
    Handle<Animator> uianim;                  // sliding panel, boolean "Open"

    // Showroom.
    Handle<SceneObject> CarSelectionPanel;
    Handle<SceneObject> carscam;              // showroom camera
    Handle<SceneObject> rccam;                // driving camera
    Handle<SceneObject> buybtn, Selectbtn, LockImage;
    Handle<Text> CashRequired;
    Handle<SceneObject> PurchasedText, LowCashText;
    Handle<Text> SaveFailedText;              // a purchase or reward that could not be stored

    static inline bool isnextClick = false;
    static inline bool tfunction = false;
    static inline Handle<GCPlayUI> inst;

    // Finish point and base of mega-ramps levels 0..14; nullptr for any other level.
    static const MegaRampPlacement* MegaRampLevel(int level);

    void OnCreate() override { inst = this; }
    void OnStart() override;

    // In-game buttons.
    void OnPause();
    void OnResume();
    void OnRestart();
    void OnCompleteRestart();   // replays the level just completed
    void OnHome();
    void OnNext();
    void toglee();
    void cameraReverse();
    void speedresuce();
    void speedinc();
    // Completion panel: a rewarded video that doubles "dumping" and the completion cash text.
    void doubleupCoin();
    void RewardedVideoComplete();
    // After a revive: the current model onto the respawn point's pose, at rest.
    void Reset();

    // Showroom (showroom.cpp).
    void NextModleBtn();
    void PreviousModleBtn();
    void buyCars();
    void ModleSelctionBtn();
    void CarCheck();
    void textoff();
    Sequence NextCar();
    Sequence PreviousCar();

    int ShownModel() const { return ModleNum; }

private:
    void PlaceMegaRampLevel(int level);
    void OnDoubleCoinVideo(std::string state, std::string tag);
    SceneObject* CurrentModel() const;
    void ShowModel(int model, bool active);

    int ModleNum = 0;
};

}  // namespace stuntway
