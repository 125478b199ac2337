// GhostCar: a see-through copy of the car that drives the level's best run with the model in use
// beside the player, posed from the run on the HUD's clock and interpolated between its samples;
// it stands at the run's last pose once the run is over. It is renderers only, drawn see-through
// and without shadows: no body, collider, trigger, tag or sound, so it changes nothing in the game.
//
// It wakes when the drive begins (the HUD starts running) and takes the model of the car tagged
// "Player". Whether it shows is the "ghost" setting (on unless switched off), and `allowedInRun`,
// which a run without a player (headless) switches off unless asked for.
#pragma once

#include <optional>
#include <vector>

#include "core/describe.h"
#include "core/scene_query.h"
#include "game_flow/best_runs.h"
#include "platform/ui.h"
#include "vehicles/vehicle_models.h"

namespace stuntway {

class DrivingHud;

class GhostCar : public Component {
    SW_COMPONENT(GhostCar)
public:
    static void Describe(Describer<GhostCar>& d);

    int mode = 0, level = 0;                  // set by the scene
    Handle<DrivingHud> hud;                   // its clock poses the ghost
    std::vector<VehicleModel> models;         // the looks, by model number
    float alpha = 0.35f;                      ///< 0..1, the share of the car's colour drawn
    Handle<Text> toggleLabel;                 // "GHOST ON" / "GHOST OFF"

    static inline bool allowedInRun = true;

    // The "ghost" setting; on when absent.
    static bool Wanted();

    void OnStart() override;
    void OnLateFrame() override;

    // The GHOST ON/OFF button: flips the setting (shown at once, also when it could not be
    // stored, which the label then says) and shows or hides the ghost.
    void toggleGhost();

    bool Showing() const;                     // a look is up and visible
    bool HasRun() const { return mRun.has_value(); }
    const SceneObject* Look() const { return mLook.TryGet(); }

private:
    void Begin();
    void Load();
    void Pose(double t);
    void ShowLabel(bool saved);

    bool mBegun = false, mLoaded = false, mShown = true;
    int mModel = -1;
    std::optional<BestRun> mRun;
    std::size_t mCursor = 0;
    double mLastT = 0, mSpinDegrees = 0;
    Handle<SceneObject> mLook;
    // The look's wheel visuals, found once when it is built (front ones steer).
    struct Wheel {
        Handle<SceneObject> visual;
        bool front = false;
    };
    std::vector<Wheel> mWheels;
    TaggedObject mPlayer{"Player"};
};

}  // namespace stuntway
