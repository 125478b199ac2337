/*
 * Builds the driving scene from the saved mode, level and car, then serves its buttons. OnStart
 * reads the settings on each scene load, which is why a restart is just a reload and replaying a
 * finished level only needs the stored number stepped back first. ModleNum is the shared index
 * behind CurrentModel, used by the reverse camera and by Reset, while the speed buttons find their
 * car by the "Player" tag. Video rewards arrive later through bound callbacks and are paid in
 * RewardedVideoComplete.
 */
#include "game_flow/gameplay_controller.h"

#include <array>

#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "game_flow/completion.h"
#include "game_flow/saved_keys.h"
#include "game_flow/store_notice.h"
#include "kits/vehicle/vehicle_controller.h"
#include "platform/audio.h"
#include "platform/physics3d.h"
#include "platform/settings_store.h"
#include "services/ads_manager.h"

namespace stuntway {
namespace {

// Finish point (x, y, z), its yaw and the base height of mega-ramps levels 0..14. Rows 7 and 11
// are the same level end; rows 2 and 12 differ only in the base.
constexpr std::array<MegaRampPlacement, 15> kMegaRamps{{
    {{745, -10, 50.5f}, 180, 26},
    {{1150, -28, 28.6f}, 180, 8},
    {{1316, 6, 21}, 180, 35},
    {{2293, -15, -590}, 270, 0},
    {{2850, -45, 19}, 180, -15},
    {{2944, -213, 202.5f}, 180, -180},
    {{2100, -355, 82}, 180, -320},
    {{4782, -339, 181}, 180, -310},
    {{489, -19, -1632}, 270, 10},
    {{1490, -8, 120}, 180, 0},
    {{2293, -15, -612}, 270, 0},
    {{4782, -339, 181}, 180, -310},
    {{1316, 6, 21}, 180, 10},
    {{1500, -8, 120}, 180, 20},
    {{1596, -42, 32}, 180, -10},
}};

// An index outside the list or an empty slot is skipped silently: with 10 tracks, index 10 or -1
// switches nothing on.
void Activate(const std::vector<Handle<SceneObject>>& list, int index) {
    if (index >= 0 && index < static_cast<int>(list.size()) && list[index].Exists())
        list[index]->SetActive(true);
}

}  // namespace

// The pointer refers to the constant table, so it stays valid and must not be freed. Level 14
// gives the last row, level 15 gives nullptr.
const MegaRampPlacement* GCPlayUI::MegaRampLevel(int level) {
    if (level < 0 || level >= static_cast<int>(kMegaRamps.size())) return nullptr;
    return &kMegaRamps[level];
}

void GCPlayUI::Describe(Describer<GCPlayUI>& d) {
    d.Field("RcPanel", &GCPlayUI::RcPanel)
        .Field("PausePanel", &GCPlayUI::PausePanel)
        .Field("CarModle", &GCPlayUI::CarModle)
        .Field("ModleNum", &GCPlayUI::ModleNum)
        .Field("levels", &GCPlayUI::levels)
        .Field("levels2", &GCPlayUI::levels2)
        .Field("levels3", &GCPlayUI::levels3)
        .Field("MegarmpGO", &GCPlayUI::MegarmpGO)
        .Field("imposibleGO", &GCPlayUI::imposibleGO)
        .Field("DeadlyGo", &GCPlayUI::DeadlyGo)
        .Field("Endpoint", &GCPlayUI::Endpoint)
        .Field("bbase", &GCPlayUI::bbase)
        .Field("dummy", &GCPlayUI::dummy)
        .Field("Startpoint", &GCPlayUI::Startpoint)
        .Field("cash", &GCPlayUI::cash)
        .Field("uianim", &GCPlayUI::uianim)
        .Field("CarSelectionPanel", &GCPlayUI::CarSelectionPanel)
        .Field("carscam", &GCPlayUI::carscam)
        .Field("rccam", &GCPlayUI::rccam)
        .Field("buybtn", &GCPlayUI::buybtn)
        .Field("Selectbtn", &GCPlayUI::Selectbtn)
        .Field("LockImage", &GCPlayUI::LockImage)
        .Field("CashRequired", &GCPlayUI::CashRequired)
        .Field("PurchasedText", &GCPlayUI::PurchasedText)
        .Field("LowCashText", &GCPlayUI::LowCashText)
        .Field("SaveFailedText", &GCPlayUI::SaveFailedText)
        .Static("isnextClick", &GCPlayUI::isnextClick)
        .Static("tfunction", &GCPlayUI::tfunction)
        .Static("inst", &GCPlayUI::inst)
        .Handler("OnPause", &GCPlayUI::OnPause)
        .Handler("OnResume", &GCPlayUI::OnResume)
        .Handler("OnRestart", &GCPlayUI::OnRestart)
        .Handler("OnCompleteRestart", &GCPlayUI::OnCompleteRestart)
        .Handler("OnHome", &GCPlayUI::OnHome)
        .Handler("OnNext", &GCPlayUI::OnNext)
        .Handler("toglee", &GCPlayUI::toglee)
        .Handler("cameraReverse", &GCPlayUI::cameraReverse)
        .Handler("speedresuce", &GCPlayUI::speedresuce)
        .Handler("speedinc", &GCPlayUI::speedinc)
        .Handler("doubleupCoin", &GCPlayUI::doubleupCoin)
        .Handler("RewardedVideoComplete", &GCPlayUI::RewardedVideoComplete)
        .Handler("Reset", &GCPlayUI::Reset)
        .Handler("NextModleBtn", &GCPlayUI::NextModleBtn)
        .Handler("PreviousModleBtn", &GCPlayUI::PreviousModleBtn)
        .Handler("buyCars", &GCPlayUI::buyCars)
        .Handler("ModleSelctionBtn", &GCPlayUI::ModleSelctionBtn)
        .Handler("CarCheck", &GCPlayUI::CarCheck)
        .Handler("textoff", &GCPlayUI::textoff)
        .Sequence("NextCar", &GCPlayUI::NextCar)
        .Sequence("PreviousCar", &GCPlayUI::PreviousCar);
}

void GCPlayUI::OnStart() {
    // The pause and failure paths mute the sound, and a restart reloads the scene without
    // restoring it, so both global values are set afresh here.
    Time::SetTimeScale(1);
    Audio::SetMasterVolume(1);

    ModleNum = Settings::GetInt(keys::kMNum);
    if (ModleNum < 0 || ModleNum >= static_cast<int>(CarModle.size())) {
        // A saved model the list no longer has: show the first one rather than none.
        Log::Error("GCPlayUI: saved model " + std::to_string(ModleNum) + " is not in the list");
        // With 27 models, 26 passes the check and 27 falls back to 0. Only ModleNum is corrected
        // here, not the stored value. An empty list leaves even 0 out of range, which is why
        // ShowModel and CurrentModel check the index again.
        ModleNum = 0;
    }
    ShowModel(ModleNum, true);

    cash->text = " " + std::to_string(Settings::GetInt(keys::kCashin));

    int level = Settings::GetInt(keys::kLevelNumber);
    switch (Settings::GetInt(keys::kMode)) {
        case 0:
            // Only this mode moves the finish point and the base; the other two just switch on a
            // track and their root.
            PlaceMegaRampLevel(level);
            MegarmpGO->SetActive(true);
            break;
        case 1:
            Activate(levels2, level);
            imposibleGO->SetActive(true);
            break;
        case 2:
            Activate(levels3, level);
            DeadlyGo->SetActive(true);
            if (Handle<SceneObject> start = FindWithTag("imp"))
                dummy->Pose().SetPositionAndRotation(start->Pose().Position(),
                                                     start->Pose().Rotation());
            // Reset reads the pose of dummy later, so the "imp" object also decides where a
            // revived car lands in this mode. Without such an object dummy stays where the scene
            // placed it.
            break;
        default: break;
    }
    CarCheck();
}

// The table decides which levels exist: a level without a row activates no track, even if the list
// has one, and leaves the finish point and base where they were. Level 2, for example, puts the
// finish at (1316, 6, 21) turned by 180 degrees and the base at height 35.
void GCPlayUI::PlaceMegaRampLevel(int level) {
    const MegaRampPlacement* row = MegaRampLevel(level);
    if (!row) return;
    Activate(levels, level);
    Endpoint->Pose().SetPosition(row->endpoint);
    Endpoint->Pose().SetEulerAngles({0, row->yaw, 0});
    bbase->Pose().SetPosition({0, row->baseHeight, 0});
}

// The pointer is borrowed from the handle and is null for a bad index or an empty slot, so callers
// test it before use.
SceneObject* GCPlayUI::CurrentModel() const {
    if (ModleNum < 0 || ModleNum >= static_cast<int>(CarModle.size())) return nullptr;
    return CarModle[ModleNum].TryGet();
}

void GCPlayUI::ShowModel(int model, bool active) {
    if (model >= 0 && model < static_cast<int>(CarModle.size()) && CarModle[model].Exists())
        CarModle[model]->SetActive(active);
}

// ---- in-game buttons ----------------------------------------------------------------------------

void GCPlayUI::OnPause() {
    RcPanel->SetActive(false);
    PausePanel->SetActive(true);
    Log::Info("Show banner and Interstial");
    Audio::SetMasterVolume(0);
    if (KarvoAdsManager::instance) KarvoAdsManager::instance->ShowInterstitial();
}

void GCPlayUI::OnResume() {
    RcPanel->SetActive(true);
    PausePanel->SetActive(false);
    // Sets normal speed whatever the scale was before, so slow motion that was running at the
    // pause ends here.
    Time::SetTimeScale(1);
    Audio::SetMasterVolume(1);
    Log::Info("Hide banner ");
}

// The stored level number is untouched, so OnStart sets up the same level again.
void GCPlayUI::OnRestart() { LoadScene("PlayMenu"); }

void GCPlayUI::OnCompleteRestart() {
    // Unsaved, the reload would start the next level instead of this one.
    if (!Settings::AddInt(keys::kLevelNumber, -1)) {
        ShowNotSaved(SaveFailedText);
        return;
    }
    // OnStart reads the number anew: after finishing level 4 the store holds 5, the step back
    // makes it 4, and the reload starts level 4.
    LoadScene("PlayMenu");
}

void GCPlayUI::OnHome() {
    // The flag is class-wide and survives the scene load; GCHCI::OnStart reads it and, when false,
    // stays on the main panel.
    isnextClick = false;
    LoadScene("User");
}

void GCPlayUI::OnNext() {
    // Makes the menu open the level panel of the stored mode. The menu does not clear the flag;
    // OnHome does.
    isnextClick = true;
    LoadScene("User");
}

// The flag and the animator's "Open" change together, so the flag can stand in for reading the
// animator's state.
void GCPlayUI::toglee() {
    if (tfunction) {
        tfunction = false;
        uianim->SetBool("Open", false);
    } else {
        uianim->SetBool("Open", true);
        tfunction = true;
    }
}

void GCPlayUI::cameraReverse() {
    if (SceneObject* model = CurrentModel())
        if (auto* car = model->GetComponent<VehicleController>()) car->cameraReverse = true;
}

void GCPlayUI::speedresuce() {
    Handle<SceneObject> player = FindWithTag("Player");
    if (!player) return;
    auto* car = player->GetComponent<VehicleController>();
    // A standing or reversing car is left alone, drag included, so a second press at speed 0 has
    // no effect.
    if (!car || car->speed <= 0) return;
    car->speed = 0;
    // Twenty times the 0.05 that speedinc sets; the higher drag keeps slowing the body after the
    // speed has been cleared.
    if (auto* body = player->GetComponent<RigidBody>()) body->drag = 1;
    Log::Info("running");
}

void GCPlayUI::speedinc() {
    Handle<SceneObject> player = FindWithTag("Player");
    if (!player) return;
    if (auto* body = player->GetComponent<RigidBody>()) body->drag = 0.05f;
}

void GCPlayUI::doubleupCoin() {
    if (!KarvoAdsManager::instance) {
        Log::Error("GCPlayUI: no ads manager for the double-coin video");
        return;
    }
    // Nothing is paid at the press; the reward waits for the callback to report a completed video.
    KarvoAdsManager::instance->ShowRewardedVideo(
        OnRewardedComplete::Bind(this, &GCPlayUI::OnDoubleCoinVideo));
}

void GCPlayUI::OnDoubleCoinVideo(std::string state, std::string) {
    if (state == "incentivized_result_complete") RewardedVideoComplete();
}

void GCPlayUI::RewardedVideoComplete() {
    // The panel's cash text pays what it shows; without one only "dumping" doubles.
    if (completecash::inst) {
        // A repeated grant returns AlreadyGranted and passes without a notice, since nothing
        // failed and nothing more is owed.
        if (completecash::inst->GrantDoubled() == DoubleGrant::NotStored)
            ShowNotSaved(SaveFailedText);
        return;
    }
    // Reading and writing inside one update keeps the doubled figure based on the current value.
    // The factor 2LL makes the product 64-bit before it is clamped: 1,500,000,000 doubles to
    // 3,000,000,000, which a 32-bit int could not hold.
    bool stored = Settings::Update([](SettingsBatch& b) {
                      b.SetIntClamped(keys::kDumping, 2LL * b.GetInt(keys::kDumping));
                      return true;
                  }) == UpdateResult::Stored;
    if (!stored) ShowNotSaved(SaveFailedText);
}

void GCPlayUI::Reset() {
    SceneObject* model = CurrentModel();
    if (!model) return;
    Vec3 position = dummy->Pose().Position();
    Quat rotation = Quat::Euler(dummy->Pose().EulerAngles());
    if (auto* body = model->GetComponent<RigidBody>()) {
        // A revived car starts at rest: the fall that failed the level must not carry over.
        body->SetVelocity({});
        body->SetAngularVelocity({});
        // A model with a rigid body is moved through that body, so that the physics and the
        // visible pose agree. The velocities are cleared first so that the car does not leave the
        // respawn point with its old motion.
        body->Teleport(position, rotation);
    } else {
        model->Pose().SetPositionAndRotation(position, rotation);
    }
}

}  // namespace stuntway
