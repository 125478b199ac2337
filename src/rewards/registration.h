// Registers the reward scene's components by class name, so that automation reaches their
// fields and class-wide fields (Coins_manager.MiniGamesIndex, say) before any instance exists.
#pragma once

namespace stuntway {

void RegisterRewardClasses();

}  // namespace stuntway
