// PlayerPrefManager: the bootstrap scene's hand-over. It hides the loading panel after 0.5 s and
// loads the main menu (build index 1) after `time` seconds of game time. It also holds the add
// and read operations on the mini-game balances "Coins", "Diamonds" and "Gems".
#pragma once

#include "core/describe.h"

namespace stuntway {

class PlayerPrefManager : public Component {
    SW_COMPONENT(PlayerPrefManager)
public:
    static void Describe(Describer<PlayerPrefManager>& d);

    float time = 3;                    // s until the main menu loads
    Handle<SceneObject> loading;       // the bootstrap loading panel

    // The recorded instance; looked up when none is recorded.
    static Handle<PlayerPrefManager> Instance();

    void OnCreate() override;
    void OnStart() override;
    void loadingoff();
    void LoadSceneaftervideo();

    void SetGameCoins(int coins);
    void SetGameDiamonds(int diamond);
    void SetGameGems(int Gems);
    void SetGameReward(int coins, int diamond, int Gems);
    int GetGameCoins();
    int GetGameDiamonds();
    int GetGameGems();

private:
    static inline Handle<PlayerPrefManager> _instance;
};

}  // namespace stuntway
