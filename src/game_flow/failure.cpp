/*
 * Turns a car lost in a failure volume into either a revive or the failure panel. The trigger
 * freezes driving and starts revivefun, which sets Rsldr. While that flag is set, OnFrame fills
 * the indicator, and a full indicator hands over to levelFail. A completed video cuts in through
 * RewardedVideoComplete, which stops the countdown and calls revider to undo what the trigger did.
 */
#include "game_flow/failure.h"

#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "game_flow/gameplay_controller.h"
#include "kits/cameras/chase_camera.h"
#include "platform/audio.h"
#include "services/ads_manager.h"
#include "track/wreck.h"
#include "vehicles/player_car.h"

namespace stuntway {

// StartSequence and StopSequence use the quoted sequence names, so a rename has to change both
// places.
void GCFailScript::Describe(Describer<GCFailScript>& d) {
    d.Field("FailPanel", &GCFailScript::FailPanel)
        .Field("revivePanel", &GCFailScript::revivePanel)
        .Field("rcpanel", &GCFailScript::rcpanel)
        .Field("rccam", &GCFailScript::rccam)
        .Field("revivefill", &GCFailScript::revivefill)
        .Field("Speed", &GCFailScript::Speed)
        .Field("Rsldr", &GCFailScript::Rsldr)
        .Static("inst", &GCFailScript::inst)
        .Sequence("revivefun", &GCFailScript::revivefun)
        .Sequence("levelFail", &GCFailScript::levelFail)
        .Handler("revivefunctionality", &GCFailScript::revivefunctionality)
        .Handler("RewardedVideoComplete", &GCFailScript::RewardedVideoComplete)
        .Handler("rewardSuccessfull", &GCFailScript::rewardSuccessfull)
        .Handler("revider", &GCFailScript::revider);
}

// With several volumes in a scene, inst refers to the one enabled last.
void GCFailScript::OnEnable() {
    Rsldr = false;
    inst = this;
}

void GCFailScript::SetFollowCamera(bool on) {
    if (auto* chase = rccam->GetComponent<ChaseCamera>()) chase->SetEnabled(on);
}

void GCFailScript::OnTriggerEnter(const ColliderHit& hit) {
    // A car the spikes wrecked has failed already; it gets no revive offer.
    if (hit.tag != "Player" || IsWrecked(hit)) return;
    rcpanel->SetActive(false);
    SetFollowCamera(false);
    Audio::SetMasterVolume(0);
    StartSequence("revivefun");
}

Sequence GCFailScript::revivefun() {
    // Repeated from the trigger because the sequence is also started directly when the vehicle's
    // health runs out.
    Audio::SetMasterVolume(0);
    co_await WaitRealtime(0.5);
    revivePanel->SetActive(true);
    Rsldr = true;
}

void GCFailScript::OnFrame() {
    if (!Rsldr) return;
    if (revivefill->fillAmount < 1) {
        revivefill->fillAmount += Speed * Time::DeltaTime();
    } else {
        // Cleared first so that the next frame does not start levelFail again.
        Rsldr = false;
        StartSequence("levelFail");
    }
}

Sequence GCFailScript::levelFail() {
    co_await WaitRealtime(1);
    revivePanel->SetActive(false);
    FailPanel->SetActive(true);
    Log::Info("Show banner and Interstial");
    if (KarvoAdsManager::instance) KarvoAdsManager::instance->ShowInterstitial();
}

void GCFailScript::revivefunctionality() {
    if (!KarvoAdsManager::instance) {
        Log::Error("GCFailScript: no ads manager for the revive video");
        return;
    }
    KarvoAdsManager::instance->ShowRewardedVideo(
        OnRewardedComplete::Bind(this, &GCFailScript::OnRevideoVideo));
}

// Any other state grants nothing and leaves the countdown running.
void GCFailScript::OnRevideoVideo(std::string state, std::string) {
    if (state == "incentivized_result_complete") RewardedVideoComplete();
}

void GCFailScript::RewardedVideoComplete() {
    // A revive in the second before the failure panel would otherwise still be followed by it.
    StopSequence("levelFail");
    Rsldr = false;
    // OnFrame only adds to the fill, so without this the next offer would begin partly or wholly
    // used up.
    revivefill->fillAmount = 0;
    if (player_Car::inst) {
        player_Car::inst->OTP = true;
        player_Car::inst->carhealth->SetValue(player_Car::kFullHealth);
    }
    revider();
}

void GCFailScript::rewardSuccessfull() { RewardedVideoComplete(); }

void GCFailScript::revider() {
    revivePanel->SetActive(false);
    // A video can complete after levelFail has already shown this panel, so it is closed here too.
    FailPanel->SetActive(false);
    rcpanel->SetActive(true);
    SetFollowCamera(true);
    Audio::SetMasterVolume(1);
    if (GCPlayUI::inst) GCPlayUI::inst->Reset();
    else Log::Error("GCFailScript: no gameplay controller to put the car back");
}

}  // namespace stuntway
