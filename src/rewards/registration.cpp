/*
 * Enters the mini-game kit's classes and then the reward components in the ComponentRegistry. Each
 * component is named only as a template argument, which is why its header is included above.
 */
#include "rewards/registration.h"

#include "core/describe.h"
#include "kits/minigames/registration.h"
#include "rewards/coins_manager.h"
#include "rewards/exchange_coins.h"
#include "rewards/fortune_wheel.h"
#include "rewards/fps_display.h"
#include "rewards/get_free_turn.h"
#include "rewards/give_reward.h"
#include "rewards/minigame_turns.h"
#include "rewards/minigames_ads.h"
#include "rewards/pop_up.h"
#include "rewards/priorities_wheel.h"
#include "rewards/rewarded_video.h"
#include "rewards/shining_item.h"
#include "rewards/spin_wheel.h"
#include "rewards/try_manager.h"

namespace stuntway {

// A new reward component needs both its include and a Register line here, or this function leaves
// it out of the registry. Nothing here remembers an earlier call, so a second one repeats every
// registration.
void RegisterRewardClasses() {
    RegisterMiniGameKitClasses();
    ComponentRegistry::Register<Coins_manager>();
    ComponentRegistry::Register<FortuneWheelManager>();
    ComponentRegistry::Register<TryManager>();
    ComponentRegistry::Register<MiniGamesAds>();
    ComponentRegistry::Register<Spin_wheel_1>();
    ComponentRegistry::Register<PrioritiesWheel>();
    ComponentRegistry::Register<RewardedVideo>();
    ComponentRegistry::Register<GetFreeTurn>();
    ComponentRegistry::Register<GiveReward>();
    ComponentRegistry::Register<ExchangeCoins>();
    ComponentRegistry::Register<PopUp>();
    ComponentRegistry::Register<ShiningItem>();
    ComponentRegistry::Register<fpsDisplay>();
    ComponentRegistry::Register<MiniGameTurnRules>();
}

}  // namespace stuntway
