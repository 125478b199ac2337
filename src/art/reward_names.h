// The names of the reward scene's pictures, as its builder sets them on images.
#pragma once

namespace stuntway::pictures {

inline constexpr const char* kRewardBg = "reward_bg";              ///< rays behind the wheels
inline constexpr const char* kRewardRim = "reward_rim";            ///< lit ring around a disc
inline constexpr const char* kRewardPointer = "reward_pointer";    ///< pin, tip down
inline constexpr const char* kRewardHub = "reward_hub";            ///< the disc's centre cap
inline constexpr const char* kRewardDiamond = "reward_diamond";
inline constexpr const char* kRewardGem = "reward_gem";
inline constexpr const char* kRewardCoin = "reward_coin";
inline constexpr const char* kRewardGift = "reward_gift";
inline constexpr const char* kRewardStar = "reward_star";
inline constexpr const char* kRewardChest = "reward_chest";        ///< a closed treasure slot
inline constexpr const char* kRewardChestOpen = "reward_chest_open";
inline constexpr const char* kRewardBurst = "reward_burst";        ///< glow behind a prize

}  // namespace stuntway::pictures
