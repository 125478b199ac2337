/*
 * Per-frame wiring that reads the state of the player's car and of the completion controller and
 * passes it to the cameras and the points panel.
 */
#include "game_flow/scene_wiring.h"

#include "core/engine.h"
#include "game_flow/completion.h"
#include "kits/cameras/chase_camera.h"
#include "kits/cameras/smooth_follow_camera.h"
#include "kits/vehicle/vehicle_controller.h"

namespace stuntway {

void PlayerCameraTarget::Describe(Describer<PlayerCameraTarget>&) {}

void PlayerCameraTarget::Aim() {
    Handle<SceneObject> player = mPlayer.Find();
    // Without a player the cameras keep their last target.
    if (!player) return;
    if (auto* chase = mChase.On(&Object())) {
        chase->target = player;
        auto* car = mCar.On(player.Get());
        // Written on every pass, so the view turns forward again once the flag clears or the car
        // has no controller.
        chase->lookBack = car && car->cameraReverse;
    }
    if (auto* follow = mFollow.On(&Object())) follow->target = player;
}

void PointsPanelReveal::Describe(Describer<PointsPanelReveal>& d) {
    d.Field("PointsPanel", &PointsPanelReveal::PointsPanel);
}

void PointsPanelReveal::OnFrame() {
    if (mShown || !GCParkingbarScrip::inst) return;
    const GCParkingbarScrip& finish = *GCParkingbarScrip::inst;
    if (finish.tslider || finish.sslider || finish.bslider) {
        // Latched even when no panel is set, which ends the polling.
        mShown = true;
        if (PointsPanel) PointsPanel->SetActive(true);
    }
}

}  // namespace stuntway
