// The showroom part of GCPlayUI: browse, buy and select a model before driving.
#include "game_flow/showroom.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/engine.h"
#include "core/time.h"
#include "game_flow/gameplay_controller.h"
#include "game_flow/saved_keys.h"
#include "game_flow/saved_progress.h"
#include "game_flow/store_notice.h"
#include "kits/vehicle/vehicle_controller.h"
#include "platform/physics3d.h"
#include "platform/settings_store.h"
#include "services/ads_manager.h"
#include "vehicles/vehicle_look.h"

namespace stuntway {
namespace {

// One row of the price table. Row 0 belongs to model 1, hence the model - 1 in the lookups below.
struct Price {
    const char* shown;
    int charged;
};

// Models 1..14; 15..26 all show "15000" (without the leading space) and charge 15000.
constexpr std::array<Price, 14> kPrices{{
    {" 1500", 1500},  {" 2000", 2000},   {" 3000", 2500},   {" 3500", 3000},  {" 4000", 3500},
    {" 4500", 4000},  {" 1500", 4500},   {" 5000", 5000},   {" 6000", 6000},  {" 7000", 15000},
    {" 8500", 15000}, {" 10000", 15000}, {" 12000", 15000}, {" 14500", 15000},
}};

}  // namespace

bool HasPrice(int model) { return model >= 1 && model < keys::kModelCount; }

std::string ShownPrice(int model) {
    // This check comes first so that model 0 or a negative number never reaches the table index.
    // Model 14 reads the last row, index 13, and model 15 falls through to the flat price.
    if (!HasPrice(model)) return "";
    if (model <= static_cast<int>(kPrices.size())) return kPrices[model - 1].shown;
    return "15000";
}

int ChargedPrice(int model) {
    if (!HasPrice(model)) return 0;
    if (model <= static_cast<int>(kPrices.size())) return kPrices[model - 1].charged;
    return 15000;
}

HandlingFigures FiguresOf(const VehicleSpec& spec) {
    // Top speed: the governed one, unless air drag (the controller's half rho Cd A, 0.42 N per
    // (m/s)^2) meets the full drive force first. Acceleration: the drive force at the wheels
    // over the mass, as from a standstill in first. Grip: the sideways friction peak (1 at a
    // stiffness of 1) times its stiffness, in g.
    constexpr float kAirDrag = 0.42f;
    // Torque over radius gives the force at the wheel rim. The floor on the radius prevents a
    // division by zero for a spec without wheels, as the floor on the mass does below.
    const float force = spec.engineTorque / std::max(spec.wheelRadius, 0.05f);
    // Drag equals the drive force at v = sqrt(force / 0.42) in m/s, and 3.6 converts that to km/h.
    // A force of 1050 N gives 50 m/s, or 180 km/h, so a governed speed of 250 would be cut to 180;
    // 4200 N gives 360, and the governed 250 would stand.
    const float dragLimited = std::sqrt(force / kAirDrag) * 3.6f;
    HandlingFigures f;
    f.topSpeed = std::min(spec.topSpeed, dragLimited);
    f.acceleration = force / std::max(spec.mass, 1.0f);
    f.grip = spec.sidewaysGrip;
    return f;
}

void ShowroomCard::Describe(Describer<ShowroomCard>& d) {
    d.Field("modelName", &ShowroomCard::modelName)
        .Field("modelPlace", &ShowroomCard::modelPlace)
        .Field("topSpeedBar", &ShowroomCard::topSpeedBar)
        .Field("accelerationBar", &ShowroomCard::accelerationBar)
        .Field("gripBar", &ShowroomCard::gripBar);
}

void ShowroomCard::Refresh() {
    GCPlayUI* ui = GCPlayUI::inst.TryGet();
    if (!ui) return;
    const int shown = ui->ShownModel();
    // Runs every frame, so the widgets are rewritten only when the shown model or the size of the
    // list changes.
    if (shown == mShown && ui->CarModle.size() == mCount) return;
    // Remembered before the checks below, so a model that lacks a part is not tried again until
    // the selection or the list changes.
    mShown = shown;
    mCount = ui->CarModle.size();
    if (Text* place = modelPlace.TryGet())
        place->text = std::to_string(shown + 1) + "/" + std::to_string(mCount);
    if (shown < 0 || static_cast<std::size_t>(shown) >= mCount) return;
    SceneObject* model = ui->CarModle[shown].TryGet();
    if (!model) return;
    if (Text* name = modelName.TryGet())
        if (auto* info = model->GetComponent<VehicleModelInfo>()) name->text = info->displayName;
    auto* car = model->GetComponent<VehicleController>();
    if (!car) return;
    const HandlingFigures f = FiguresOf(car->spec);
    if (Slider* bar = topSpeedBar.TryGet()) bar->SetValue(f.topSpeed);
    if (Slider* bar = accelerationBar.TryGet()) bar->SetValue(f.acceleration);
    if (Slider* bar = gripBar.TryGet()) bar->SetValue(f.grip);
}

void ShowroomTurntable::Describe(Describer<ShowroomTurntable>& d) {
    d.Field("degreesPerSecond", &ShowroomTurntable::degreesPerSecond);
}

// Taken once from the camera's placed position; every later position is worked out from it, so
// moving the pivot afterwards shifts the whole circle.
void ShowroomTurntable::OnStart() { mOffset = Object().Pose().Position() - pivot; }

void ShowroomTurntable::OnLateFrame() {
    // Real time, so that the turn keeps its pace whatever the game's time scale.
    mAngle = std::fmod(mAngle + degreesPerSecond * Time::UnscaledDeltaTime(), 360.0f);
    // The start offset is turned by the total angle rather than the last position by a small step,
    // so rounding does not build up in the distance or height. At 9 degrees per second a full turn
    // takes 40 seconds.
    const Vec3 eye = pivot + Quat::AngleAxis(mAngle, Vec3::Up()) * mOffset;
    Object().Pose().SetPosition(eye);
    Object().Pose().LookAt(pivot);
}

// Sets the buttons, lock and price label from the stored ownership of ModleNum. It has to run
// after every change of ModleNum or of ownership, or the buttons would describe another model.
void GCPlayUI::CarCheck() {
    if (IsModelOwned(ModleNum)) {
        buybtn->SetActive(false);
        Selectbtn->SetActive(true);
        LockImage->SetActive(false);
    } else {
        buybtn->SetActive(true);
        Selectbtn->SetActive(false);
        LockImage->SetActive(true);
        if (HasPrice(ModleNum)) CashRequired->text = ShownPrice(ModleNum);
    }
}

// Steps forward through a short sequence, but wraps from the last model to the first at once. With
// 27 models, 26 goes to 0. The wrap hides the whole list first, so whatever was visible is
// cleared.
void GCPlayUI::NextModleBtn() {
    int last = static_cast<int>(CarModle.size()) - 1;
    if (ModleNum < last) {
        StartSequence(NextCar(), "NextCar");
    } else {
        for (int m = 0; m <= last; ++m) ShowModel(m, false);
        ShowModel(0, true);
        ModleNum = 0;
        CarCheck();
    }
}

// ModleNum keeps its old value until the wait ends, so code running in between still sees the
// previous model.
Sequence GCPlayUI::NextCar() {
    co_await WaitSeconds(0.001);
    ShowModel(ModleNum, false);
    ++ModleNum;
    ShowModel(ModleNum, true);
    CarCheck();
}

void GCPlayUI::PreviousModleBtn() {
    int last = static_cast<int>(CarModle.size()) - 1;
    if (ModleNum > 0) {
        StartSequence(PreviousCar(), "PreviousCar");
    } else {
        for (int m = 0; m <= last; ++m) ShowModel(m, false);
        ShowModel(last, true);
        ModleNum = last;
        CarCheck();
    }
}

// Unlike NextCar, this hides the old model before the wait, so the display stands empty for that
// moment.
Sequence GCPlayUI::PreviousCar() {
    ShowModel(ModleNum, false);
    co_await WaitSeconds(0.001);
    --ModleNum;
    ShowModel(ModleNum, true);
    CarCheck();
}

void GCPlayUI::buyCars() {
    // Copied once, so the price checked, the cash taken and the key written all belong to the same
    // model.
    int n = ModleNum;
    int left = 0;
    // The cash and the vehicle land together, read and written under one lock.
    UpdateResult result = Settings::Update([&](SettingsBatch& b) {
        // Too little cash declines the batch before anything changes. With 4000 in cash, model 3
        // takes 2500 and leaves 1500; with 2499 the purchase is declined.
        if (!HasPrice(n) || b.GetInt(keys::kCashin) < ChargedPrice(n)) return false;
        left = b.AddInt(keys::kCashin, -ChargedPrice(n));
        b.SetInt(keys::CarKey(n), 1);
        return true;
    });
    switch (result) {
        case UpdateResult::Stored:
            cash->text = " " + std::to_string(left);
            buybtn->SetActive(false);
            PurchasedText->SetActive(true);
            break;
        case UpdateResult::Declined: LowCashText->SetActive(true); break;
        case UpdateResult::Failed: ShowNotSaved(SaveFailedText); break;
    }
    // Called by name after three seconds to clear the message, whichever of the three it was.
    CallLater("textoff", 3);
    // Reads ownership again, so after a stored purchase the select button appears and the lock
    // goes, while a declined or failed one leaves the model locked.
    CarCheck();
}

// Hides all three messages without asking which was shown. The save message is tested first
// because a scene may have none.
void GCPlayUI::textoff() {
    PurchasedText->SetActive(false);
    LowCashText->SetActive(false);
    if (SaveFailedText) SaveFailedText->Object().SetActive(false);
}

// Stores the choice, then swaps the showroom panel and camera for the driving ones. The
// interstitial is asked for last, once the driving view is set up.
void GCPlayUI::ModleSelctionBtn() {
    Settings::SetInt(keys::kMNum, ModleNum);
    CarSelectionPanel->SetActive(false);
    RcPanel->SetActive(true);
    rccam->SetActive(true);
    carscam->SetActive(false);
    // Mode 2 starts from the pose of dummy instead of Startpoint, which is switched off even if
    // there is no current model to move.
    if (Settings::GetInt(keys::kMode) == 2) {
        if (SceneObject* model = CurrentModel()) {
            Vec3 position = dummy->Pose().Position();
            Quat rotation = dummy->Pose().Rotation();
            // A model with a rigid body is moved through the body, so that physics and the visible
            // pose agree; one without is moved by its pose alone.
            if (auto* body = model->GetComponent<RigidBody>()) body->Teleport(position, rotation);
            else model->Pose().SetPositionAndRotation(position, rotation);
        }
        Startpoint->SetActive(false);
    }
    if (KarvoAdsManager::instance) KarvoAdsManager::instance->ShowInterstitial();
}

}  // namespace stuntway
