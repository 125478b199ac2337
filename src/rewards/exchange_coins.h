// ExchangeCoins: the exchange panel. It turns every diamond (50 coins) and gem (20 coins) into
// coins, stores the three balances, and shows the new coin balance in its message. The counters
// are set at once, without counting; the exchange button is disabled for the rest of the visit.
// An exchange the store refuses changes nothing, and the player is told.
#pragma once

#include "core/describe.h"
#include "platform/ui.h"

namespace stuntway {

class FortuneWheelManager;

class ExchangeCoins : public Component {
    SW_COMPONENT(ExchangeCoins)
public:
    static void Describe(Describer<ExchangeCoins>& d);

    static constexpr int kCoinsPerDiamond = 50;
    static constexpr int kCoinsPerGem = 20;

    Handle<Text> Diamonds;
    Handle<Text> Crystals;
private:
    int exchanged_diamonds = 0;
    int exchanged_gems = 0;
    int total_coins = 0;
public:
    Handle<Text> showed_text;
    Handle<stuntway::FortuneWheelManager> FortuneWheelManager;
    static inline bool IsExchangeCoins = false;
    Handle<Text> SaveFailedText;   // where an exchange that could not be stored is told

    void OnEnable() override;
    void OnDisable() override;
    void onExchange();
};

}  // namespace stuntway
