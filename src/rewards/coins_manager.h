// Coins_manager: the reward scene's coin, diamond and gem balances in memory. At start it picks
// the mini-game of the visit (activates one entry of `Games`) and loads the balances, crediting
// 2000 coins on the very first run. Every change follows one pattern: the wheel's "previous"
// amount = old balance, change (computed wide, clamped to 32 bits), store under its key, the
// wheel's "current" amount = new balance, start the wheel's counter as a sequence of this
// component. Without the wheel the change is still stored (one error line, nothing shown). A
// change the store refuses is not made: the balance stays as stored and the player is told.
#pragma once

#include <string>
#include <vector>

#include "core/describe.h"
#include "platform/ui.h"

namespace stuntway {

class FortuneWheelManager;

class Coins_manager : public Component {
    SW_COMPONENT(Coins_manager)
public:
    static void Describe(Describer<Coins_manager>& d);

    int coins = 0;
    int diamonds = 0;
    int Gems = 0;
    static inline Handle<Coins_manager> instance;
    Handle<stuntway::FortuneWheelManager> FortuneWheelManager;   // the scene's wheel
    std::string string1;
    std::string string2;
    std::vector<Handle<SceneObject>> Games;
    Handle<SceneObject> No_Enough_Coins;
    static inline int MiniGamesIndex = -1;
    int no = 0;
    Handle<Text> SaveFailedText;   // where a balance that could not be stored is told

    static constexpr int kFirstVisitCoins = 2000;
    static constexpr int kDefaultTurnCost = 300;   // without a wheel to ask
    // What the prize operations pay: coins drawn uniformly from low to high, both included.
    static constexpr int kWinCoinsLow = 100, kWinCoinsHigh = 1499;
    static constexpr int kWinDiamonds = 1, kWinTenDiamonds = 10, kWinGems = 10;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    void ActiveGame();
    void TaptoSpin();
    void OnWinCoins();
    void OnWinDiamonds();
    void OnWin10Diamonds();
    void OnWinGems();
    void compare();
    void NotEnoughCoins();

private:
    enum class Balance { Coins, Diamonds, Gems };
    void Change(Balance which, long long delta);
    void LoadBalances();
    // The live wheel, or nullptr with one error line per visit.
    stuntway::FortuneWheelManager* Wheel();
    bool mToldNoWheel = false;
};

}  // namespace stuntway
