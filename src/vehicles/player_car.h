// player_Car: the player vehicle's trigger and contact handling. It reads the tags of what the
// vehicle drives through: "start_stunt" and "End_stunt" switch the slow-motion stunt camera on
// and off, "lose" and "grip" switch the vehicle's HandleTyreGrip off and on, "finish2" hands the
// finish to GCParkingbarScrip::inst. Contacts with "hurderl" obstacles cost 10 health; at 1 or
// less the revive offer of GCFailScript::inst starts, once per arming of `OTP` (a successful
// revive sets `OTP` and the health again).
#pragma once

#include "core/describe.h"
#include "platform/ui.h"

namespace stuntway {

class player_Car : public Component {
    SW_COMPONENT(player_Car)
public:
    static void Describe(Describer<player_Car>& d);

    Handle<SceneObject> Player_Car_Camera;   // carries a ChaseCamera and a SmoothFollowCamera
    Handle<SceneObject> carcontrollers;      // not read
    Handle<SceneObject> revivepanel;         // not read
    Handle<Slider> carhealth;                // the health bar; its range must hold 0..30
    bool OTP = true;                         // one revive offer may be made
    Handle<SceneObject> stunt_point_One;     // where the stunt camera glides to

    static inline Handle<player_Car> inst;   // set on every activation

    static constexpr float kFullHealth = 30;
    static constexpr float kHitDamage = 10;

    void OnEnable() override;
    void OnStart() override;
    void OnFrame() override;
    void OnTriggerEnter(const ColliderHit& hit) override;
    void OnContact(const ColliderHit& hit) override;

    // Debug line "value" and the camera-switch phase.
    void changeCameraPosition();
    // The camera-switch cycle: three waits of 0.65 s of game time; scene wiring starts Onesec.
    Sequence Onesec();
    Sequence Onesec1();
    Sequence Onesec2();

    int Switcher() const { return switcher; }
    bool InStuntStretch() const { return checker; }

private:
    void SetKitCamera(bool on);
    void SetFollowCamera(bool on);
    void SetGrip(bool on);

    int switcher = 0;                        // 0, 1 or 2; the stunt camera moves only in 0
    bool checker = false;                    // inside a stunt stretch
};

}  // namespace stuntway
