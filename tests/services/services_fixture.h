// A headless run with the simulated services and an in-memory store, and a scene of our own
// that holds the services under test and a caller component that records its callbacks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "backends/sim/sim_services.h"
#include "core/describe.h"
#include "core/log.h"
#include "core/time.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"
#include "services/ads_test_setup.h"

namespace stuntway::testing {

// Records every callback it is given back; can arm itself to ask for a rewarded video and
// leave its scene in the same frame.
class RewardCaller : public Component {
    SW_COMPONENT(RewardCaller)
public:
    static void Describe(Describer<RewardCaller>&) {}
    std::vector<std::string> states;
    std::vector<std::string> tags;
    bool showAndLeave = false;
    int leaveTo = -1;

    void OnReward(std::string state, std::string tag) {
        states.push_back(state);
        tags.push_back(tag);
    }
    OnRewardedComplete Make() { return OnRewardedComplete::Bind(this, &RewardCaller::OnReward); }

    void OnFrame() override {
        if (!showAndLeave) return;
        showAndLeave = false;
        KarvoAdsManager::instance->ShowRewardedVideo(Make());
        LoadScene(leaveTo);
    }
};

class ServicesTest : public ::testing::Test {
protected:
    static constexpr int kServicesScene = 40;
    static constexpr int kEmptyScene = 41;

    void SetUp() override {
        RuntimeOptions o;
        o.headless = true;
        o.memoryStore = true;
        o.boot = false;
        o.seed = 7;
        rt = std::make_unique<Runtime>(o);
        Log::ClearCaptured();
        rt->GetEngine().RegisterScene("ServicesUnderTest", kServicesScene, [this](Engine&) {
            if (withAnalytics) CreateObject("Analytics").AddComponent<KarvoAnalyticsManager>();
            if (withAds) {
                SceneObject& adsObject = CreateObject("Ads");
                auto& ads = AddTestAdsManager(adsObject);
                if (configureAds) configureAds(ads);
            }
            callerObject = &CreateObject("Caller");
            caller = &callerObject->AddComponent<RewardCaller>();
            if (extraObjects) extraObjects();
        });
        rt->GetEngine().RegisterScene("Empty", kEmptyScene, [](Engine&) { CreateObject("Nothing"); });
    }

    void TearDown() override { rt.reset(); }

    sim::SimServices& Sim() { return rt->Services(); }
    void Knob(const std::string& key, const std::string& value) {
        ASSERT_EQ(Sim().Set(key, value), "") << key << "=" << value;
    }

    // Loads the scene with the services and runs two frames (start-up, then the first loads'
    // answers).
    void Boot() {
        rt->GetEngine().LoadScene(kServicesScene);
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt->Frame(1.0f / 60);
    }
    // Frames of 1/60 s of real time for about `seconds`.
    void Run(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }

    KarvoAdsManager& Ads() { return *KarvoAdsManager::instance; }
    int Ops(const std::string& entry) { return Sim().Ops().Count(entry); }
    int Logged(const std::string& text) { return Log::CountCaptured(text); }

    std::unique_ptr<Runtime> rt;
    bool withAds = true;
    bool withAnalytics = true;
    std::function<void(KarvoAdsManager&)> configureAds;
    std::function<void()> extraObjects;
    Handle<SceneObject> callerObject;
    Handle<RewardCaller> caller;
};

}  // namespace stuntway::testing
