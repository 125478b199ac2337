// The showroom part of GCPlayUI: browse, buy and select a model before driving.
#include "game_flow/showroom.h"

#include <array>

#include "core/engine.h"
#include "game_flow/gameplay_controller.h"
#include "game_flow/saved_keys.h"
#include "game_flow/saved_progress.h"
#include "game_flow/store_notice.h"
#include "platform/physics3d.h"
#include "platform/settings_store.h"
#include "services/ads_manager.h"

namespace stuntway {
namespace {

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
    if (!HasPrice(model)) return "";
    if (model <= static_cast<int>(kPrices.size())) return kPrices[model - 1].shown;
    return "15000";
}

int ChargedPrice(int model) {
    if (!HasPrice(model)) return 0;
    if (model <= static_cast<int>(kPrices.size())) return kPrices[model - 1].charged;
    return 15000;
}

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

Sequence GCPlayUI::PreviousCar() {
    ShowModel(ModleNum, false);
    co_await WaitSeconds(0.001);
    --ModleNum;
    ShowModel(ModleNum, true);
    CarCheck();
}

void GCPlayUI::buyCars() {
    int n = ModleNum;
    int left = 0;
    // The cash and the vehicle land together, read and written under one lock.
    UpdateResult result = Settings::Update([&](SettingsBatch& b) {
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
    CallLater("textoff", 3);
    CarCheck();
}

void GCPlayUI::textoff() {
    PurchasedText->SetActive(false);
    LowCashText->SetActive(false);
    if (SaveFailedText) SaveFailedText->Object().SetActive(false);
}

void GCPlayUI::ModleSelctionBtn() {
    Settings::SetInt(keys::kMNum, ModleNum);
    CarSelectionPanel->SetActive(false);
    RcPanel->SetActive(true);
    rccam->SetActive(true);
    carscam->SetActive(false);
    if (Settings::GetInt(keys::kMode) == 2) {
        if (SceneObject* model = CurrentModel()) {
            Vec3 position = dummy->Pose().Position();
            Quat rotation = dummy->Pose().Rotation();
            if (auto* body = model->GetComponent<RigidBody>()) body->Teleport(position, rotation);
            else model->Pose().SetPositionAndRotation(position, rotation);
        }
        Startpoint->SetActive(false);
    }
    if (KarvoAdsManager::instance) KarvoAdsManager::instance->ShowInterstitial();
}

}  // namespace stuntway
