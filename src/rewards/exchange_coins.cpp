/*
 * Converts all the player's diamonds and gems into coins in one step. OnEnable finds the wheel and
 * shows the balances held by Coins_manager; onExchange works out the coins, stores the three new
 * balances as one update and only then changes memory and the labels. The balances belong to
 * Coins_manager, so without one nothing is exchanged. IsExchangeCoins is static, so other code can
 * read it without a handle to this component.
 */
#include "rewards/exchange_coins.h"

#include "core/engine.h"
#include "core/log.h"
#include "game_flow/saved_keys.h"
#include "game_flow/store_notice.h"
#include "platform/settings_store.h"
#include "rewards/coins_manager.h"
#include "rewards/fortune_wheel.h"
#include "rewards/reward_tables.h"
#include "rewards/rewarded_video.h"

namespace stuntway {

void ExchangeCoins::Describe(Describer<ExchangeCoins>& d) {
    d.Field("Diamonds", &ExchangeCoins::Diamonds)
        .Field("Crystals", &ExchangeCoins::Crystals)
        .Field("exchanged_diamonds", &ExchangeCoins::exchanged_diamonds)
        .Field("exchanged_gems", &ExchangeCoins::exchanged_gems)
        .Field("total_coins", &ExchangeCoins::total_coins)
        .Field("showed_text", &ExchangeCoins::showed_text)
        .Field("FortuneWheelManager", &ExchangeCoins::FortuneWheelManager)
        .Static("IsExchangeCoins", &ExchangeCoins::IsExchangeCoins)
        .Field("SaveFailedText", &ExchangeCoins::SaveFailedText)
        .Handler("onExchange", &ExchangeCoins::onExchange);
}

void ExchangeCoins::OnEnable() {
    // Looked up again on each enable, so the handle follows the wheel of the current scene;
    // onExchange relies on it.
    FortuneWheelManager = FindObjectOfType<stuntway::FortuneWheelManager>();
    if (Coins_manager::instance) {
        if (Diamonds) Diamonds->text = std::to_string(Coins_manager::instance->diamonds);
        if (Crystals) Crystals->text = std::to_string(Coins_manager::instance->Gems);
    } else {
        Log::Error("ExchangeCoins: no Coins_manager; the balances are not shown");
    }
    IsExchangeCoins = true;
    Log::Info("IsExchangeCoins Enabled  True");
}

void ExchangeCoins::OnDisable() {
    IsExchangeCoins = false;
    Log::Info("IsExchangeCoins   False");
}

void ExchangeCoins::onExchange() {
    Handle<Coins_manager> cm = Coins_manager::instance;
    if (!cm) {
        Log::Error("ExchangeCoins: no Coins_manager; nothing is exchanged");
        return;
    }
    // Wide arithmetic: a store edited by hand can hold balances near the 32-bit limits.
    const long long fromDiamonds = static_cast<long long>(cm->diamonds) * kCoinsPerDiamond;
    const long long fromGems = static_cast<long long>(cm->Gems) * kCoinsPerGem;
    // These three fields are clamped one by one, while newCoins below uses the full wide sum, so
    // clamping a part never alters the credit. They are set before the store is tried, so they do
    // not tell whether the exchange went through.
    exchanged_diamonds = ClampToInt(fromDiamonds, "ExchangeCoins exchanged_diamonds");
    exchanged_gems = ClampToInt(fromGems, "ExchangeCoins exchanged_gems");
    total_coins = ClampToInt(fromDiamonds + fromGems, "ExchangeCoins total_coins");
    const int newCoins = rewards::AddClamped(cm->coins, fromDiamonds + fromGems,
                                             "ExchangeCoins coins");
    // The three balances land together, or none does and nothing is exchanged.
    const UpdateResult r = Settings::Update([newCoins](SettingsBatch& b) {
        b.SetInt(keys::kCoins, newCoins);
        b.SetInt(keys::kDiamonds, 0);
        b.SetInt(keys::kGems, 0);
        return true;
    });
    if (r != UpdateResult::Stored) {
        Log::Error("ExchangeCoins: the exchange could not be stored; balances kept");
        ShowNotSaved(SaveFailedText);
        return;
    }
    cm->coins = newCoins;
    // Shows the whole balance, not the gain: 500 coins plus 1200 exchanged reads 1700.
    if (showed_text)
        showed_text->text = std::to_string(newCoins) + " Coins You Get After Exchanging";
    // The labels are set directly, without running the wheel's counters or changing its previous
    // and current amounts.
    if (FortuneWheelManager) {
        if (FortuneWheelManager->CurrentCoinsText)
            FortuneWheelManager->CurrentCoinsText->text = std::to_string(newCoins);
        if (FortuneWheelManager->Gems) FortuneWheelManager->Gems->text = "0";
        if (FortuneWheelManager->Diamonds) FortuneWheelManager->Diamonds->text = "0";
    }
    // Zeroed only after the store has succeeded. A second call then converts 0 diamonds and 0 gems
    // and adds no coins.
    cm->Gems = 0;
    cm->diamonds = 0;
    // The scene may have no RewardedVideo, or one without the button; the exchange is already
    // complete by this point either way.
    if (Handle<RewardedVideo> video = FindObjectOfType<RewardedVideo>()) {
        Log::Info("Reload RewardedVideo Exchange");
        Log::Info("Rewarded");
        if (video->ExchnageCoinsButton) video->ExchnageCoinsButton->interactable = false;
    }
}

}  // namespace stuntway
