/*
 * Runs the finish of a level, from the car entering the trigger to the completion panel, and pays
 * the rewards into the saved cash. completecond ends the drive, calls the medal and best run, pays
 * the finish reward and starts Ddelay, whose flag sets OnFrame going. OnFrame then works through
 * the tslider, sslider and bslider stages and ends by starting completed. dumpingvalue carries the
 * figure from CountUp to the payment, and cashnmber holds the total for display. completecash
 * separately grants a doubled reward.
 */
#include "game_flow/completion.h"

#include <climits>
#include <cmath>

#include "core/engine.h"
#include "core/random.h"
#include "core/time.h"
#include "game_flow/medals.h"
#include "game_flow/saved_keys.h"
#include "game_flow/saved_progress.h"
#include "game_flow/store_notice.h"
#include "kits/vehicle/vehicle_controller.h"
#include "platform/audio.h"
#include "platform/physics3d.h"
#include "platform/settings_store.h"
#include "services/ads_manager.h"
#include "track/wreck.h"

namespace stuntway {
namespace {

// A slider's value as a whole figure, whatever the scene or a script put into it.
int Figure(float value) {
    if (!std::isfinite(value)) return 0;
    // As a float, 2147483647 rounds up to 2^31, which a 32-bit int cannot hold, and casting such a
    // value is undefined, so the limits are returned before the cast. NaN and infinities give 0,
    // and 20.7 is cut to 20.
    if (value >= 2147483647.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

void GCParkingbarScrip::Describe(Describer<GCParkingbarScrip>& d) {
    d.Field("ParkingBar", &GCParkingbarScrip::ParkingBar)
        .Field("PBar", &GCParkingbarScrip::PBar)
        .Field("anim", &GCParkingbarScrip::anim)
        .Field("rcpanel", &GCParkingbarScrip::rcpanel)
        .Field("PointsPanel", &GCParkingbarScrip::PointsPanel)
        .Field("CompletePanel", &GCParkingbarScrip::CompletePanel)
        .Field("winsound", &GCParkingbarScrip::winsound)
        .Field("TimeSlider", &GCParkingbarScrip::TimeSlider)
        .Field("StuntsSlider", &GCParkingbarScrip::StuntsSlider)
        .Field("BonusSlider", &GCParkingbarScrip::BonusSlider)
        .Field("TTimeText", &GCParkingbarScrip::TTimeText)
        .Field("SStuntsText", &GCParkingbarScrip::SStuntsText)
        .Field("BBonusText", &GCParkingbarScrip::BBonusText)
        .Field("cashEarned", &GCParkingbarScrip::cashEarned)
        .Field("Timer", &GCParkingbarScrip::Timer)
        .Field("stunter", &GCParkingbarScrip::stunter)
        .Field("bonuser", &GCParkingbarScrip::bonuser)
        .Field("dumpingvalue", &GCParkingbarScrip::dumpingvalue)
        .Field("cashnmber", &GCParkingbarScrip::cashnmber)
        .Field("tslider", &GCParkingbarScrip::tslider)
        .Field("sslider", &GCParkingbarScrip::sslider)
        .Field("bslider", &GCParkingbarScrip::bslider)
        .Field("unlockL", &GCParkingbarScrip::unlockL)
        .Field("SaveFailedText", &GCParkingbarScrip::SaveFailedText)
        .Field("medal", &GCParkingbarScrip::medal)
        .Field("bestRun", &GCParkingbarScrip::bestRun)
        .Static("inst", &GCParkingbarScrip::inst)
        .Handler("completecond", &GCParkingbarScrip::completecond)
        .Sequence("Ddelay", &GCParkingbarScrip::Ddelay)
        .Sequence("completed", &GCParkingbarScrip::completed);
}

void GCParkingbarScrip::OnStart() {
    Timer = Random::Range(20, 101);
    stunter = Random::Range(30, 150);
    bonuser = Random::Range(10, 50);
}

void GCParkingbarScrip::OnTriggerEnter(const ColliderHit& hit) {
    if (hit.tag == "Player" && !IsWrecked(hit)) completecond();
}

void GCParkingbarScrip::OnTriggerExit(const ColliderHit&) {
    anim->SetBool("Paint", true);
    PBar->SetValue(0);
    ParkingBar->SetActive(false);
}

void GCParkingbarScrip::completecond() {
    int mode = Settings::GetInt(keys::kMode);
    if (mode >= 0 && mode <= 2) {
        if (mode == 0) winsound->SetActive(true);
        // Modes 0 and 2 get a drag of 0.5 and mode 1 gets 1.0; another mode leaves the car
        // untouched.
        float drag = mode == 1 ? 1.0f : 0.5f;
        if (Handle<SceneObject> player = FindWithTag("Player")) {
            if (auto* body = player->GetComponent<RigidBody>()) body->drag = drag;
            if (auto* car = player->GetComponent<VehicleController>()) {
                car->drifting = true;
                car->RecalculateDrift();
            }
        }
    }
    rcpanel->SetActive(false);
    // The driving panel's clock stopped with it: that is the finish time.
    if (medal) medal->Award();
    if (bestRun) bestRun->Finish();

    // The finish reward and the level extra in one read-add-write.
    bool paid = Settings::Update([](SettingsBatch& b) {
                    int level = b.GetInt(keys::kLevelNumber);
                    // By the saved level number, levels 5 to 8 bring 300 + 200 = 500, and level 9
                    // upward 300 + 700 = 1000.
                    long long extra = level >= 9 ? 700 : level >= 5 ? 200 : 0;
                    b.AddInt(keys::kCashin, 300 + extra);
                    return true;
                }) == UpdateResult::Stored;
    // `cashnmber` starts with the finish reward in it: it shows only while one was stored.
    if (paid && !mFinishShown) cashnmber = ClampToInt(cashnmber + 300LL, "cashnmber");
    // A failed payment takes the 300 out of the displayed total, and a later successful one puts
    // it back: 300, 0, 300. Once a payment is stored, a later failure leaves the total alone. The
    // LL suffix makes the sum wide, so ClampToInt gets the true value before an int could
    // overflow.
    if (!paid && mFinishShown && !mFinishStored)
        cashnmber = ClampToInt(cashnmber - 300LL, "cashnmber");
    mFinishStored = mFinishStored || paid;
    mFinishShown = mFinishStored;
    if (!paid) ShowNotSaved(SaveFailedText);

    StartSequence(Ddelay(), "Ddelay");
}

Sequence GCParkingbarScrip::Ddelay() {
    co_await WaitSeconds(5);
    tslider = true;
}

// Moves the slider by 1000 units per second and returns true only on a frame that finds it already
// at the target, so the last figure is set as text before it is paid. From 0 with target 50 and
// frames of 0.016 s, a slider whose range allows it shows 16, 32, 48 and 64; the caller then pays
// the displayed 64, because dumpingvalue is read back from the slider.
bool GCParkingbarScrip::CountUp(Slider& slider, int target, Text& text) {
    if (slider.Value() < static_cast<float>(target)) {
        slider.SetValue(slider.Value() + 1000 * Time::DeltaTime());
        dumpingvalue = Figure(slider.Value());
        text.text = "+" + std::to_string(dumpingvalue);
        return false;
    }
    return true;
}

void GCParkingbarScrip::PayStage() {
    // The total follows only a successful store, so a failed stage is left out of the sum shown at
    // the end.
    if (Settings::AddInt(keys::kCashin, dumpingvalue))
        cashnmber = ClampToInt(static_cast<long long>(cashnmber) + dumpingvalue, "cashnmber");
    else
        ShowNotSaved(SaveFailedText);
}

void GCParkingbarScrip::OnFrame() {
    // The else-if chain lets one stage run per frame, and each stage clears its own flag before it
    // pays, so a later frame does not pay it again.
    if (tslider) {
        if (CountUp(*TimeSlider, Timer, *TTimeText)) {
            tslider = false;
            sslider = true;
            PayStage();
        }
    } else if (sslider) {
        if (CountUp(*StuntsSlider, stunter, *SStuntsText)) {
            sslider = false;
            bslider = true;
            PayStage();
        }
    } else if (bslider) {
        if (CountUp(*BonusSlider, bonuser, *BBonusText)) {
            bslider = false;
            // The last reward, its record and the level it unlocks land together.
            bool advance = unlockL;
            int figure = dumpingvalue;
            bool stored = Settings::Update([&](SettingsBatch& b) {
                              b.SetInt(keys::kDumping, figure);
                              b.AddInt(keys::kCashin, figure);
                              if (advance) AdvanceLevelAndUnlock(b);
                              return true;
                          }) == UpdateResult::Stored;
            if (stored) {
                cashnmber = ClampToInt(static_cast<long long>(cashnmber) + figure, "cashnmber");
                if (advance) unlockL = false;
            } else {
                ShowNotSaved(SaveFailedText);
            }
            cashEarned->text = " " + std::to_string(cashnmber);
            StartSequence(completed(), "completed");
        }
    }
}

Sequence GCParkingbarScrip::completed() {
    co_await WaitSeconds(1);
    PointsPanel->SetActive(false);
    CompletePanel->SetActive(true);
    // Normally stored with the last reward; this is the second try when that failed.
    if (unlockL && !AdvanceLevelAndUnlock()) ShowNotSaved(SaveFailedText);
    // Cleared whether or not the second try worked, so the unlock is not attempted a third time.
    unlockL = false;
    Audio::SetMasterVolume(0);
    CompletePanel->SetActive(true);
    if (KarvoAdsManager::instance) {
        KarvoAdsManager::instance->ShowInterstitial();
        // The instance is tested again rather than assumed to have outlived the call before it.
        if (KarvoAdsManager::instance) KarvoAdsManager::instance->CallForReview();
    }
}

// ---- completecash -------------------------------------------------------------------------------

void completecash::Describe(Describer<completecash>& d) {
    d.Field("cashearnd", &completecash::cashearnd)
        .Field("doubleButton", &completecash::doubleButton)
        .Field("num", &completecash::num)
        .Static("inst", &completecash::inst)
        .Handler("revise", &completecash::revise);
}

void completecash::OnStart() {
    num = Random::Range(200, 600);
    inst = this;
    cashearnd->text = std::to_string(num);
}

// Changes only the figure on display; GrantDoubled is the method that pays.
void completecash::revise() { Show(2 * Random::Range(300, 700)); }

void completecash::Show(int amount) {
    num = amount;
    cashearnd->text = "cash Doubled  " + std::to_string(num);
}

// Pays the doubled reward at most once per component. mGranted is set only after the store
// succeeds, so a NotStored result can be retried, with a newly drawn amount, and the button is
// left as it was until then.
DoubleGrant completecash::GrantDoubled() {
    // A second callback (a double press, a late notice) must not pay twice.
    if (mGranted) return DoubleGrant::AlreadyGranted;
    int amount = 2 * Random::Range(300, 700);
    bool stored = Settings::Update([&](SettingsBatch& b) {
                      // The doubling is done in long long: 1,500,000,000 becomes 3,000,000,000,
                      // beyond a 32-bit int, and SetIntClamped still receives the true product.
                      b.SetIntClamped(keys::kDumping, 2LL * b.GetInt(keys::kDumping));
                      b.AddInt(keys::kCashin, amount);
                      return true;
                  }) == UpdateResult::Stored;
    if (!stored) return DoubleGrant::NotStored;
    mGranted = true;
    Show(amount);
    if (doubleButton) doubleButton->interactable = false;
    return DoubleGrant::Credited;
}

// ---- endpartiii ---------------------------------------------------------------------------------

void endpartiii::Describe(Describer<endpartiii>& d) { d.Field("particllles", &endpartiii::particllles); }

// No tag is tested here, so the particles come on for whatever collider enters, not just the
// player's car.
void endpartiii::OnTriggerEnter(const ColliderHit&) { particllles->SetActive(true); }

}  // namespace stuntway
