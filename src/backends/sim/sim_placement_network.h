// The simulated placement ad network. Once initialised (after the scripted delay) it loads its
// video placements by itself, reports each that becomes ready to the listener, and loads a
// placement again after it was shown. "rewardedVideo" follows the rewarded knobs, every other
// video placement the interstitial knobs; banner placements load on request.
#pragma once

#include <map>
#include <set>
#include <string>

#include "backends/sim/ad_screen.h"
#include "backends/sim/ad_script.h"
#include "backends/sim/sim_clock.h"
#include "platform/placement_ad_network.h"

namespace stuntway::sim {

class SimPlacementNetwork : public PlacementAdNetwork {
public:
    SimPlacementNetwork(const SimClock& clock, const AdScript& script, AdScreen& screen,
                        OperationLog& ops);

    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsInitialized() const override { return mInitialized; }
    void SetListener(Handle<Component> listener) override;
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;
    void Show() override;
    void BannerSetPosition(BannerPosition position) override;
    void BannerLoad(const std::string& placementId) override;
    bool BannerIsLoaded() const override;
    void BannerShow(const std::string& placementId) override;
    void BannerShow() override;
    void BannerHide(bool destroy) override;

    void Advance() { mQueue.RunDue(mClock.now); }
    // After a knob changed: ready placements that now have no fill expire, and those that found
    // no fill before try again.
    void ApplyFill();
    const std::string& GameId() const { return mGameId; }
    bool TestMode() const { return mTestMode; }
    bool BannerVisible() const { return mBannerShown; }

    static Vec2 AnchorOf(BannerPosition position);

private:
    struct Placement {
        bool ready = false;
        bool loading = false;
    };
    void LoadPlacement(const std::string& id);
    const FormatScript& ScriptFor(const std::string& placementId) const;
    PlacementListener* Listener() const;
    // Calls `fn` on the listener inside a guard, if it is still there.
    template <class F>
    void Tell(const char* what, F&& fn);
    void RefreshBanner();

    const SimClock& mClock;
    const AdScript& mScript;
    AdScreen& mScreen;
    OperationLog& mOps;
    NoticeQueue mQueue;
    std::string mGameId;
    bool mTestMode = false;
    bool mInitStarted = false;
    bool mInitialized = false;
    Handle<Component> mListener;
    std::map<std::string, Placement> mPlacements;
    BannerPosition mBannerPosition = BannerPosition::BottomCenter;
    std::set<std::string> mBannersLoaded, mBannersLoading;
    std::string mLastBanner = "banner";
    std::string mShownBanner;
    bool mBannerShown = false;
};

}  // namespace stuntway::sim
