// The simulated unit ad network. Loads answer after the scripted latency (once the network has
// initialised): identifiers not in the network's form fail to load, and so does every load
// while the format has no fill. A shown ad raises a cover on the ad screen.
#pragma once

#include <map>
#include <string>

#include "backends/sim/ad_screen.h"
#include "backends/sim/ad_script.h"
#include "backends/sim/sim_clock.h"
#include "platform/unit_ad_network.h"

namespace stuntway::sim {

class SimUnitNetwork : public UnitAdNetwork {
public:
    SimUnitNetwork(const SimClock& clock, const AdScript& script, AdScreen& screen, OperationLog& ops);
    ~SimUnitNetwork() override;

    void Initialize(const std::string& appId) override;
    std::unique_ptr<UnitBannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                     AdPosition position) override;
    std::unique_ptr<UnitInterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    std::unique_ptr<UnitRewardedAd> CreateRewardedAd(const std::string& adUnitId) override;

    void Advance() { mQueue.RunDue(mClock.now); }
    bool Initialized() const { return mInitialized; }
    // After a knob changed: loaded ads of a format that now has no fill expire (as ads do).
    void ExpireUnfilled();
    const std::string& AppId() const { return mAppId; }
    // Ads that exist and are loaded, by format ("banner", "interstitial", "rewarded").
    int LoadedCount(const std::string& format) const;

    // ---- used by the ad objects
    AdScreen& Screen() { return mScreen; }
    void Note(std::string operation) { mOps.Add(std::move(operation)); }
    struct Ad;
    void Register(Ad& ad);
    void Unregister(Ad& ad);
    void RequestLoad(Ad& ad);
    void RequestShow(Ad& ad);

private:
    template <class F>
    void WithAd(int serial, F&& fn);
    void StartLoad(int serial);
    const FormatScript& ScriptFor(const std::string& format) const;

    const SimClock& mClock;
    const AdScript& mScript;
    AdScreen& mScreen;
    OperationLog& mOps;
    NoticeQueue mQueue;
    std::string mAppId;
    bool mInitStarted = false;
    bool mInitialized = false;
    std::vector<int> mWaitingForInit;
    std::map<int, Ad*> mAds;
    int mNextSerial = 1;
};

// What the three ad objects share.
struct SimUnitNetwork::Ad {
    virtual ~Ad() = default;
    SimUnitNetwork* network = nullptr;
    int serial = 0;
    std::string format;
    std::string adUnitId;
    bool loading = false;
    bool loaded = false;
    virtual void Loaded() {}
    virtual void FailedToLoad(const std::string&) {}
    virtual void Opening() {}
    virtual void FailedToShow(const std::string&) {}
    virtual void Earned() {}
    virtual void Closed() {}
    virtual void Presence() {}   // a banner updates its strip
};

}  // namespace stuntway::sim
