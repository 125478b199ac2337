// Level failure and revive. GCFailScript sits on a failure volume: a "Player" entering it takes
// the controls and the chase camera away, mutes, and starts "revivefun", the revive offer (also
// started through `inst` when the vehicle's health runs out). The offer's indicator fills in
// game time (5 s at time scale 1); a completed rewarded video before it is full revives the car
// at the respawn point with full health, otherwise the failure panel shows. Both waits of the
// offer are in real time, so slow motion stretches only the fill.
#pragma once

#include <string>

#include "core/describe.h"
#include "platform/ui.h"

namespace stuntway {

class GCFailScript : public Component {
    SW_COMPONENT(GCFailScript)
public:
    static void Describe(Describer<GCFailScript>& d);

    Handle<SceneObject> FailPanel;            // restart and home
    Handle<SceneObject> revivePanel;          // the offer with the revive button
    Handle<SceneObject> rcpanel;              // driving controls
    Handle<SceneObject> rccam;                // driving camera; its chase camera pauses
    Handle<Image> revivefill;                 // fill 0..1
    float Speed = 0.2f;                       // fill per second of game time

    static inline Handle<GCFailScript> inst;

    void OnEnable() override;
    void OnFrame() override;
    void OnTriggerEnter(const ColliderHit& hit) override;

    // The revive offer; started by name.
    Sequence revivefun();
    Sequence levelFail();
    // The revive button: a rewarded video whose completion grants the revive.
    void revivefunctionality();
    // The revive grant; the two entry points are the same.
    void RewardedVideoComplete();
    void rewardSuccessfull();
    // Closes the offer, gives the controls and camera back and puts the car on the respawn point.
    void revider();

    bool OfferRunning() const { return Rsldr; }

private:
    void OnRevideoVideo(std::string state, std::string tag);
    void SetFollowCamera(bool on);

    bool Rsldr = false;
};

}  // namespace stuntway
