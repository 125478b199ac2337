/*
 * Settles one turn of a prize wheel on contact: the sector's tag picks a rule from each enabled
 * table, Pay turns that rule into Coins_manager calls, and then the raised spin count decides
 * whether an interstitial is requested.
 */
#include "rewards/spin_wheel.h"

#include "core/engine.h"
#include "core/log.h"
#include "rewards/coins_manager.h"
#include "rewards/fortune_wheel.h"
#include "rewards/minigames_ads.h"
#include "rewards/reward_tables.h"

namespace stuntway {
namespace {

// The rule's line is logged even when its prize list is empty. Each entry makes one payment call,
// so a prize listed twice is paid twice.
void Pay(Coins_manager& cm, const rewards::PrizeRule& rule) {
    Log::Info(rule.log);
    for (rewards::Prize p : rule.prizes) {
        switch (p) {
            case rewards::Prize::Coins: cm.OnWinCoins(); break;
            case rewards::Prize::Diamond: cm.OnWinDiamonds(); break;
            case rewards::Prize::TenDiamonds: cm.OnWin10Diamonds(); break;
            case rewards::Prize::Gems: cm.OnWinGems(); break;
        }
    }
}

}  // namespace

void Spin_wheel_1::Describe(Describer<Spin_wheel_1>& d) {
    d.Field("diamonds_Spin_wheel", &Spin_wheel_1::diamonds_Spin_wheel)
        .Field("random_spinwheel", &Spin_wheel_1::random_spinwheel)
        .Field("WheelStar", &Spin_wheel_1::WheelStar);
}

void Spin_wheel_1::OnContact2D(const ColliderHit& hit) {
    Handle<FortuneWheelManager> wheel = FindObjectOfType<FortuneWheelManager>();
    if (wheel) {
        Log::Info("Spin Count  " + std::to_string(wheel->SpinCount));
    } else {
        Log::Error("Spin_wheel_1: no FortuneWheelManager; the turn is not counted");
    }
    Log::Info(hit.tag);
    Handle<Coins_manager> cm = Coins_manager::instance;
    if (!cm) {
        Log::Error("Spin_wheel_1: no Coins_manager; nothing is paid");
    } else {
        // The flags are independent, so with two of them set one contact pays from both tables.
        if (random_spinwheel) Pay(*cm, rewards::RandomSpinwheelRule(hit.tag));
        if (diamonds_Spin_wheel) Pay(*cm, rewards::DiamondsSpinWheelRule(hit.tag));
        if (WheelStar) Pay(*cm, rewards::WheelStarRule(hit.tag));
    }
    if (!wheel) return;
    // Raised before the cadence test, so OnePointerAsks sees the new count.
    wheel->SpinCount = rewards::Raised(wheel->SpinCount);
    // Games 2, 5 and 7 in that order; only game 5 asks without a log line.
    const int game = cm ? cm->no : -1;
    // Without a Coins_manager game is -1, which matches none of the three, so no ad is requested.
    if ((game == 2 || game == 5 || game == 7) && rewards::OnePointerAsks(game, wheel->SpinCount)) {
        if (game != 5) Log::Error("Count " + std::to_string(game));
        MiniGamesAds::RequestInterstitial();
    }
}

}  // namespace stuntway
