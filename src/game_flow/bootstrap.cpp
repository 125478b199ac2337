/*
 * Starts the game with two timed calls, one that hides the loading panel and one that loads the
 * next scene, and gives access to three saved balances. OnCreate records the first instance and
 * destroys other objects that bring one, and Instance returns that record or looks one up. The
 * balance methods keep no copy of their own: they add to and read the settings store directly.
 */
#include "game_flow/bootstrap.h"

#include "core/engine.h"
#include "core/log.h"
#include "game_flow/saved_keys.h"
#include "platform/settings_store.h"

namespace stuntway {

void PlayerPrefManager::Describe(Describer<PlayerPrefManager>& d) {
    d.Field("time", &PlayerPrefManager::time)
        .Field("loading", &PlayerPrefManager::loading)
        .Static("_instance", &PlayerPrefManager::_instance)
        .Handler("loadingoff", &PlayerPrefManager::loadingoff)
        .Handler("LoadSceneaftervideo", &PlayerPrefManager::LoadSceneaftervideo)
        .Handler("SetGameCoins", &PlayerPrefManager::SetGameCoins)
        .Handler("SetGameDiamonds", &PlayerPrefManager::SetGameDiamonds)
        .Handler("SetGameGems", &PlayerPrefManager::SetGameGems)
        .Handler("SetGameReward", &PlayerPrefManager::SetGameReward)
        .Handler("GetGameCoins", &PlayerPrefManager::GetGameCoins)
        .Handler("GetGameDiamonds", &PlayerPrefManager::GetGameDiamonds)
        .Handler("GetGameGems", &PlayerPrefManager::GetGameGems);
}

Handle<PlayerPrefManager> PlayerPrefManager::Instance() {
    if (_instance.Exists()) return _instance;
    if (!Engine::Exists()) {
        // The lookup cannot run without a loaded scene: keep a detached instance instead.
        Log::Error("PlayerPrefManager lookup failed: no scene is loaded");
        // A function-local static lives until the program ends, so the recorded handle keeps
        // pointing at a real object, though one that no scene created.
        static PlayerPrefManager detached;
        _instance = &detached;
        return _instance;
    }
    _instance = FindObjectOfType<PlayerPrefManager>();
    return _instance;
}

void PlayerPrefManager::OnCreate() {
    if (!_instance) {
        _instance = this;
    } else if (&_instance->Object() != &Object()) {
        // The comparison spares a second component on the recorded object itself, as destroying
        // that object would take the recorded instance along.
        Destroy(Object());
    }
}

void PlayerPrefManager::OnStart() {
    Log::Info("initialized PlayerPrefManager");
    // CallLater names the handler by the string registered in Describe, so the two must match.
    CallLater("loadingoff", 0.5);
    CallLater("LoadSceneaftervideo", time);
}

void PlayerPrefManager::loadingoff() { loading->SetActive(false); }

void PlayerPrefManager::LoadSceneaftervideo() { LoadScene(1); }

// These add to the balance rather than replace it: with 120 coins stored, SetGameCoins(50) leaves
// 170.
void PlayerPrefManager::SetGameCoins(int coins) { Settings::AddInt(keys::kCoins, coins); }
void PlayerPrefManager::SetGameDiamonds(int diamond) { Settings::AddInt(keys::kDiamonds, diamond); }
void PlayerPrefManager::SetGameGems(int Gems) { Settings::AddInt(keys::kGems, Gems); }

void PlayerPrefManager::SetGameReward(int coins, int diamond, int Gems) {
    // One reward: the three balances land together.
    Settings::Update([&](SettingsBatch& b) {
        b.AddInt(keys::kCoins, coins);
        b.AddInt(keys::kDiamonds, diamond);
        b.AddInt(keys::kGems, Gems);
        return true;
    });
}

int PlayerPrefManager::GetGameCoins() { return Settings::GetInt(keys::kCoins); }
int PlayerPrefManager::GetGameDiamonds() { return Settings::GetInt(keys::kDiamonds); }
int PlayerPrefManager::GetGameGems() { return Settings::GetInt(keys::kGems); }

}  // namespace stuntway
