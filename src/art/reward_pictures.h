// The reward scene's pictures: wheel discs, rim, hub and pointer (reward_wheels.h), currency and
// prize icons, treasure chests, the prize glow and the background.
#pragma once

namespace stuntway::art {

void RegisterRewardPictures();

}  // namespace stuntway::art
