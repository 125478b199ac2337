// GiveReward: pays random coins (Coins_manager.OnWinCoins) every time its object is switched on.
#pragma once

#include "core/describe.h"

namespace stuntway {

class GiveReward : public Component {
    SW_COMPONENT(GiveReward)
public:
    static void Describe(Describer<GiveReward>& d);

    void OnEnable() override;
};

}  // namespace stuntway
