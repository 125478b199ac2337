// The pieces of the "PlayMenu" builder that its files share: the world part (tracks, vehicles,
// markers, cameras) is play_menu_scene.cpp, the screens are play_menu_ui.cpp.
#pragma once

#include "core/engine.h"
#include "game_flow/best_runs.h"
#include "game_flow/completion.h"
#include "game_flow/failure.h"
#include "game_flow/gameplay_controller.h"
#include "game_flow/medals.h"
#include "vehicles/driving_controls.h"
#include "vehicles/driving_hud.h"
#include "vehicles/ghost_car.h"

namespace stuntway {

// The controllers whose fields the screens fill, and what the world part made for them.
struct PlayMenuParts {
    GCPlayUI* ui = nullptr;
    GCParkingbarScrip* finish = nullptr;
    // The failure volumes built with the scene (the chosen level's); levels built later wire
    // their own to the same panels.
    std::vector<GCFailScript*> failVolumes;
    SceneObject* controller = nullptr;        // the object carrying GCPlayUI

    // Filled by the screens for the vehicle components.
    Handle<Slider> carhealth;                 // health bar, 0..30
    Handle<SceneObject> failText;             // spike failure caption
    Handle<SceneObject> pointSaved;           // checkpoint notice
    Handle<SceneObject> checkpointSound;
    Handle<SceneObject> settingsPanel;        // the sliding panel of the driving controls
    Handle<SceneObject> failPanel;
    Handle<SceneObject> revivePanel;
    Handle<Image> reviveFill;
    Handle<Button> reviveButton;
    DrivingControls* controls = nullptr;
    DrivingHud* hud = nullptr;                // the driving readouts, on the driving panel
    FinishMedal* medal = nullptr;             // the completion panel's medal card
    BestRunRecorder* bestRun = nullptr;       // records the drive, on the driving panel
    GhostCar* ghost = nullptr;                // the best run's ghost; the vehicles give its looks

    // Filled by the tracks.
    GCFailScript* chosenFail = nullptr;       // the failure volume of the chosen level
    std::vector<Handle<SceneObject>> chosenCheckpoints;   // its checkpoints, in chain order
    float chosenTimeLimit = 0;                // s; 0 when the chosen level has no track
    ParTimes chosenPar;                       // none when the chosen level has no par times
    int chosenMode = 0, chosenLevel = 0;
};

// Builds the canvas with every panel of the scene and binds its buttons to the controllers.
void BuildPlayMenuScreens(PlayMenuParts& parts);
// After the tracks and cameras exist: gives the failure volumes their panels, binds the revive
// button to the chosen level's volume and hands the driving camera to the controls.
void WirePlayMenuScreens(PlayMenuParts& parts);

}  // namespace stuntway
