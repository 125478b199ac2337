/*
 * Forwards each enabling to Coins_manager's payout, or logs an error and pays nothing when there
 * is no manager.
 */
#include "rewards/give_reward.h"

#include "core/log.h"
#include "rewards/coins_manager.h"

namespace stuntway {

void GiveReward::Describe(Describer<GiveReward>&) {}

void GiveReward::OnEnable() {
    if (!Coins_manager::instance) {
        Log::Error("GiveReward: no Coins_manager; nothing is paid");
        return;
    }
    Coins_manager::instance->OnWinCoins();
}

}  // namespace stuntway
