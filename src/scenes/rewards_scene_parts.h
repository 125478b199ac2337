// The reward scene "Rewards" in parts: the fortune wheel and the top bar (rewards_scene.cpp), the
// eight mini-game variants (rewards_scene_games.cpp) and the panels (rewards_scene_panels.cpp),
// with two small scene components: a readout of the turns left and a button's panel switch.
#pragma once

#include <string>

#include "core/describe.h"
#include "kits/minigames/free_turn_controller.h"
#include "kits/minigames/treasure_hunt.h"
#include "platform/ui.h"
#include "rewards/coins_manager.h"
#include "rewards/rewarded_video.h"
#include "rewards/try_manager.h"

namespace stuntway {

// Shows the turns left of whichever source it is given: the scene's tries, a free-turn
// controller's free turns or a treasure hunt's picks.
class TurnsReadout : public Component {
    SW_COMPONENT(TurnsReadout)
public:
    static void Describe(Describer<TurnsReadout>& d);
    Handle<Text> text;
    std::string caption = "TRIES";
    Handle<TryManager> tries;
    Handle<FreeTurnController> controller;
    Handle<TreasureHunt> hunt;
    void OnFrame() override;
};

// Switches `panel` on (`Show`) or off (`Hide`); buttons and a completed video bind it.
class PanelSwitch : public Component {
    SW_COMPONENT(PanelSwitch)
public:
    static void Describe(Describer<PanelSwitch>& d);
    Handle<SceneObject> panel;
    void Show();
    void Hide();
};

namespace rewards_scene {

inline constexpr float kMiniDisc = 330;      ///< canvas units across a mini-game disc

struct Panels {
    SceneObject* noCoins = nullptr;
    SceneObject* noTries = nullptr;
    SceneObject* exchange = nullptr;
    SceneObject* bonus = nullptr;
    SceneObject* hint = nullptr;
    Text* hintText = nullptr;
    Button* exchangeButton = nullptr;        ///< the exchange panel's own button
    Button* watchButton = nullptr;           ///< the no-tries panel's rewarded-video button
};

// The panels over everything else, all hidden; `wheel` gets the no-tries panel and the exchange
// looks it up itself.
Panels BuildPanels(SceneObject& canvas);

// The eight variants inside `area`, in the order of Coins_manager.Games, each hidden; the
// controller games' reset handlers are bound to `video`.
void BuildMiniGames(SceneObject& area, Coins_manager& manager, TryManager& tries,
                    RewardedVideo& video, const Panels& panels);

}  // namespace rewards_scene
}  // namespace stuntway
