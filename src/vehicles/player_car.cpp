/*
 * Turns what the vehicle touches into changes of camera, time scale, grip, health and finish. The
 * trigger and contact handlers mostly flip switches, and OnFrame acts on them: it moves the stunt
 * camera while `checker` is set and `switcher` is 0, and starts the revive offer once the health
 * bar is drained. The three sequences form a chain that takes `switcher` through 1 and 2 back to
 * 0, which holds the stunt camera's glide meanwhile.
 */
#include "vehicles/player_car.h"

#include <string>

#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "game_flow/completion.h"
#include "game_flow/failure.h"
#include "kits/cameras/chase_camera.h"
#include "kits/cameras/smooth_follow_camera.h"
#include "track/wreck.h"
#include "vehicles/tyre_grip.h"

namespace stuntway {

void player_Car::Describe(Describer<player_Car>& d) {
    d.Field("Player_Car_Camera", &player_Car::Player_Car_Camera)
        .Field("carcontrollers", &player_Car::carcontrollers)
        .Field("revivepanel", &player_Car::revivepanel)
        .Field("switcher", &player_Car::switcher)
        .Field("checker", &player_Car::checker)
        .Field("carhealth", &player_Car::carhealth)
        .Field("OTP", &player_Car::OTP)
        .Field("stunt_point_One", &player_Car::stunt_point_One)
        .Static("inst", &player_Car::inst)
        .Handler("changeCameraPosition", &player_Car::changeCameraPosition)
        .Sequence("Onesec", &player_Car::Onesec)
        .Sequence("Onesec1", &player_Car::Onesec1)
        .Sequence("Onesec2", &player_Car::Onesec2);
}

// Each activation makes this vehicle `inst`, fills the bar and arms one revive offer; the bar is
// filled before OnFrame can read it with `OTP` set.
void player_Car::OnEnable() {
    inst = this;
    switcher = 0;
    checker = false;
    if (carhealth) carhealth->SetValue(kFullHealth);
    OTP = true;
}

void player_Car::OnStart() {
    switcher = 0;
    checker = false;
}

void player_Car::OnFrame() {
    // The stunt camera glides to its viewpoint and keeps the vehicle in view.
    if (switcher == 0 && checker && Player_Car_Camera && stunt_point_One) {
        Transform& cam = Player_Car_Camera->Pose();
        // The camera covers this share of the remaining distance each frame, 0.06 at 0.02 s, so it
        // slows as it nears the viewpoint. The clamp keeps a frame longer than a third of a second
        // from overshooting.
        float fraction = Clamp01(3.0f * Time::DeltaTime());
        cam.SetPosition(Lerp(cam.Position(), stunt_point_One->Pose().Position(), fraction));
        cam.LookAt(Pose().Position(), Vec3::Up());
        // The smooth follow runs after this step and would put the camera back behind the car.
        if (auto* follow = Player_Car_Camera->GetComponent<SmoothFollowCamera>())
            follow->YieldThisFrame();
    }
    // At most 1, not exactly 0: a bar whose range or steps never reach 0 still ends the run.
    if (carhealth && carhealth->Value() <= 1 && OTP) {
        if (GCFailScript::inst) GCFailScript::inst->StartSequence("revivefun");
        else Log::Error("player_Car: no failure controller for the revive offer");
        // Cleared even when no controller was found, so the error is logged once and not on every
        // frame.
        OTP = false;
    }
}

void player_Car::SetKitCamera(bool on) {
    if (!Player_Car_Camera) return;
    if (auto* c = Player_Car_Camera->GetComponent<ChaseCamera>()) c->SetEnabled(on);
}

void player_Car::SetFollowCamera(bool on) {
    if (!Player_Car_Camera) return;
    if (auto* c = Player_Car_Camera->GetComponent<SmoothFollowCamera>()) c->SetEnabled(on);
}

// Only the component's enabled state changes, so its settings and air timer are kept while the
// grip is off.
void player_Car::SetGrip(bool on) {
    if (auto* grip = Object().GetComponent<HandleTyreGrip>()) grip->SetEnabled(on);
}

void player_Car::OnTriggerEnter(const ColliderHit& hit) {
    const std::string& tag = hit.tag;
    Log::Info("tag   " + tag);
    if (tag == "start_stunt") {
        // The two camera components trade places, so that they do not both steer the same camera;
        // End_stunt swaps them back.
        SetKitCamera(false);
        SetFollowCamera(true);
        checker = true;
        Time::SetTimeScale(0.5f);
    }
    if (tag == "End_stunt") {
        SetKitCamera(true);
        SetFollowCamera(false);
        checker = false;
        Time::SetTimeScale(1);
    }
    if (tag == "lose") SetGrip(false);
    if (tag == "grip") SetGrip(true);
    // A wreck may still be sliding from its push, and crossing the line must not complete the
    // level.
    if (tag == "finish2" && !IsWrecked(Object())) {
        SetKitCamera(false);
        if (GCParkingbarScrip::inst) GCParkingbarScrip::inst->completecond();
        else Log::Error("player_Car: no completion controller for the finish");
    }
}

void player_Car::OnContact(const ColliderHit& hit) {
    if (hit.tag != "hurderl" || !carhealth) return;
    // From 30, hits leave 20, 10 and 0, so the third one brings the bar to the limit tested in
    // OnFrame. At 0 further contacts change nothing.
    if (carhealth->Value() > 0) carhealth->SetValue(carhealth->Value() - kHitDamage);
}

void player_Car::changeCameraPosition() { Log::Info("value" + std::to_string(switcher)); }

// Each step starts the next by the name registered in Describe, so the names must match there.
// `switcher` is 1 from 0.65 s, 2 from 1.3 s and 0 again from 1.95 s.
Sequence player_Car::Onesec() {
    co_await WaitSeconds(0.65);
    switcher = 1;
    StartSequence("Onesec1");
}

Sequence player_Car::Onesec1() {
    co_await WaitSeconds(0.65);
    switcher = 2;
    StartSequence("Onesec2");
}

Sequence player_Car::Onesec2() {
    co_await WaitSeconds(0.65);
    switcher = 0;
}

}  // namespace stuntway
