// A headless run (simulated services, in-memory store, Box2D) with a small reward scene of our
// own: the fortune wheel and its texts, the tries, the ads forwarder and the ads manager, the
// balances with eight mini-game entries, and the package's turn rules. Each part can be left out.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "backends/sim/sim_services.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "game_flow/saved_keys.h"
#include "platform/failing_store.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "rewards/coins_manager.h"
#include "rewards/fortune_wheel.h"
#include "rewards/minigame_turns.h"
#include "rewards/minigames_ads.h"
#include "rewards/try_manager.h"
#include "services/ads_manager.h"
#include "services/ads_test_setup.h"

namespace stuntway::testing {

// SetUp creates the runtime and registers both scenes but loads neither. A test then adjusts the
// fields below and the stored balances, and Boot makes Build read them and fill the handles, so
// changes made after Boot reach only a later Reload.
class RewardsTest : public ::testing::Test {
protected:
    static constexpr int kRewardScene = 50;
    static constexpr int kEmptyScene = 51;

    // What the scene holds; change before Boot().
    bool withWheel = true;
    bool withTries = true;
    bool withAdsManager = true;
    int gameCount = 8;
    // Passed to TryManager as its starting number of tries; a test sets 0 to begin with none left.
    int intialTries = 3;
    int wheelCoins = 1000;
    int sceneCoins = 0;                  // Coins_manager's scene value
    std::function<void()> extraObjects;  // more objects, built last

    void SetUp() override {
        // Static, so a value left by another test would otherwise carry over. Tests that need a
        // certain game set it again before Boot.
        Coins_manager::MiniGamesIndex = 0;
        RuntimeOptions o;
        o.headless = true;
        o.memoryStore = true;
        o.boot = false;
        // A fixed seed makes the random prizes and turns repeat from run to run.
        o.seed = 7;
        rt = std::make_unique<Runtime>(o);
        Log::StartCapture();
        Log::ClearCaptured();
        Log::SetSink(nullptr);
        ASSERT_EQ(rt->Services().Set("interstitial_duration", "0"), "");
        Engine& engine = rt->GetEngine();
        // The builder captures the fixture and reads its fields when the scene loads, not now.
        engine.RegisterScene("RewardsUnderTest", kRewardScene, [this](Engine&) { Build(); });
        engine.RegisterScene("Empty", kEmptyScene, [](Engine&) { CreateObject("Nothing"); });
    }

    void TearDown() override {
        // The registered builder points back to the fixture, so the runtime is destroyed while the
        // fixture is still whole.
        rt.reset();
        Coins_manager::MiniGamesIndex = -1;
    }

    // A returning player with these balances.
    static void Returning(int coins, int diamonds = 0, int gems = 0) {
        // The values go to whichever store is in use at the moment of the call, so a test with its
        // own store switches to it first, and the call has to come before the scene loads.
        Settings::SetInt(keys::kFirstTime, 1);
        Settings::SetInt(keys::kCoins, coins);
        Settings::SetInt(keys::kDiamonds, diamonds);
        Settings::SetInt(keys::kGems, gems);
    }

    // Loads the scene and runs its first frame (creation and start-up).
    void Boot() {
        rt->GetEngine().LoadScene(kRewardScene);
        Frames(1);
    }
    // Loads the scene again from within the run: it is built at the next frame's safe point and
    // started in the frame after.
    void Reload() {
        rt->GetEngine().LoadScene(kRewardScene);
        Frames(2);
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) rt->Frame(dt);
    }
    // Rounded to whole frames of 1/60 s: 0.9 gives 54 frames and 0.2 gives 12.
    void Run(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }

    int Logged(const std::string& text) const { return Log::CountCaptured(text); }
    // Matches a part of the text, but only in lines logged at error level.
    int ErrorsContaining(const std::string& part) const {
        int n = 0;
        for (const auto& l : Log::Captured())
            if (l.level == LogLevel::Error && l.text.find(part) != std::string::npos) ++n;
        return n;
    }
    // Interstitials asked of either network so far.
    int Interstitials() {
        // Adds two counters that run from the start of the test, so a caller compares the value
        // before and after a step.
        return rt->Services().Ops().Count("unit.interstitial.show") +
               rt->Services().Ops().Count("placement.show video");
    }

    // Valid only while the scene holds a Coins_manager, so not before Boot nor after the manager
    // is destroyed.
    Coins_manager& Cm() { return *Coins_manager::instance; }
    // Needs withWheel; without it the handle is empty. Tries() depends on withTries in the same
    // way.
    FortuneWheelManager& Wheel() { return *wheel; }
    TryManager& Tries() { return *tries; }
    // Reads the store and not the running objects, so a test can tell a saved balance from one
    // held only in memory.
    int Stored(const char* key) { return Settings::GetInt(key); }

    std::unique_ptr<Runtime> rt;
    Handle<FortuneWheelManager> wheel;
    Handle<TryManager> tries;
    Handle<Text> coinsText, diamondsText, gemsText, deltaText;
    Handle<SceneObject> circle, notEnoughTries, noEnoughCoins;
    Handle<Button> turnButton;
    std::vector<Handle<SceneObject>> games;

private:
    Handle<Text> TextObject(const std::string& name, const std::string& shown = "") {
        auto& t = CreateObject(name).AddComponent<Text>();
        t.text = shown;
        return &t;
    }

    void Build() {
        // A reload runs Build again, and the old entries belong to the previous scene.
        games.clear();
        if (withAdsManager) {
            SceneObject& adsObject = CreateObject("Ads");
            AddTestAdsManager(adsObject);
        }
        SceneObject& adsHook = CreateObject("MiniGamesAds");
        adsHook.AddComponent<Canvas>();
        auto& hook = adsHook.AddComponent<MiniGamesAds>();
        hook.loadingPanal = &adsHook.AddChild("Loading");

        // These texts start without numbers, so a balance found in them later was written by the
        // running code.
        coinsText = TextObject("CoinsText", "scene coins");
        diamondsText = TextObject("DiamondsText", "scene diamonds");
        gemsText = TextObject("GemsText", "scene gems");
        deltaText = TextObject("CoinsDelta");
        deltaText->Object().SetActive(false);
        if (withWheel) {
            circle = &CreateObject("Circle");
            notEnoughTries = &CreateObject("NotEnoughTries");
            notEnoughTries->SetActive(false);
            SceneObject& button = CreateObject("TurnButton");
            button.AddComponent<Image>();
            turnButton = &button.AddComponent<Button>();
            auto& w = CreateObject("FortuneWheel").AddComponent<FortuneWheelManager>();
            w.NotEnoughTries = notEnoughTries;
            w.TurnButton = turnButton;
            w.Circle = circle;
            w.CoinsDeltaText = deltaText;
            w.CurrentCoinsText = coinsText;
            w.Diamonds = diamondsText;
            w.Gems = gemsText;
            w.CurrentCoinsAmount = wheelCoins;
            wheel = &w;
        } else {
            // Clears a handle left from an earlier build, so that the manager below receives an
            // empty one.
            wheel.Reset();
        }
        if (withTries) {
            auto& t = CreateObject("Tries").AddComponent<TryManager>();
            t.IntialTries = intialTries;
            tries = &t;
        } else {
            tries.Reset();
        }
        noEnoughCoins = &CreateObject("NoEnoughCoins");
        noEnoughCoins->SetActive(false);
        auto& cm = CreateObject("CoinsManager").AddComponent<Coins_manager>();
        cm.coins = sceneCoins;
        // Copied here, so the wheel has to be built before the manager.
        cm.FortuneWheelManager = wheel;
        cm.No_Enough_Coins = noEnoughCoins;
        for (int i = 0; i < gameCount; ++i) {
            SceneObject& g = CreateObject("Game" + std::to_string(i));
            g.SetActive(false);
            games.push_back(&g);
            cm.Games.push_back(&g);
        }
        CreateObject("TurnRules").AddComponent<MiniGameTurnRules>();
        // Runs last, so that extra objects can be wired to the wheel, the tries and the texts
        // above.
        if (extraObjects) extraObjects();
    }
};

}  // namespace stuntway::testing
