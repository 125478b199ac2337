/*
 * Plays a placement ad network on the simulated clock: delayed steps wait as notices in mQueue,
 * which runs only in Advance. Initialize queues the start, the start loads the known placements,
 * and a load that fills marks its placement ready and tells the listener. Show spends that
 * readiness, passes a cover to the shared ad screen and, when the cover closes or fails, reports a
 * result and loads again. Banners take a separate path: their calls change a few fields, and
 * RefreshBanner pushes the combined state to the screen.
 */
#include "backends/sim/sim_placement_network.h"

#include "core/guard.h"
#include "core/log.h"

namespace stuntway::sim {
namespace {
constexpr const char* kRewardedPlacement = "rewardedVideo";
}

SimPlacementNetwork::SimPlacementNetwork(const SimClock& clock, const AdScript& script,
                                         AdScreen& screen, OperationLog& ops)
    : mClock(clock), mScript(script), mScreen(screen), mOps(ops) {
    // Indexing a missing key inserts a placement that is neither ready nor loading. Only ids in
    // this map are ever loaded, so Show with any other id is recorded and then ignored.
    mPlacements[kRewardedPlacement];
    mPlacements[placement_ads::kDefaultPlacement];
}

// x runs from 0 at the left to 1 at the right, y from 0 at the bottom to 1 at the top: TopRight is
// (1, 1).
Vec2 SimPlacementNetwork::AnchorOf(BannerPosition position) {
    switch (position) {
        case BannerPosition::TopLeft: return {0, 1};
        case BannerPosition::TopCenter: return {0.5f, 1};
        case BannerPosition::TopRight: return {1, 1};
        case BannerPosition::BottomLeft: return {0, 0};
        case BannerPosition::BottomCenter: return {0.5f, 0};
        case BannerPosition::BottomRight: return {1, 0};
        case BannerPosition::Center: return {0.5f, 0.5f};
    }
    return {0.5f, 0};
}

const FormatScript& SimPlacementNetwork::ScriptFor(const std::string& placementId) const {
    return placementId == kRewardedPlacement ? mScript.placement.rewarded
                                             : mScript.placement.interstitial;
}

// Null when no listener is set, when its component is gone, or when the component is not a
// PlacementListener.
PlacementListener* SimPlacementNetwork::Listener() const {
    if (!mListener) return nullptr;
    return dynamic_cast<PlacementListener*>(mListener.TryGet());
}

// The listener is looked up at delivery, so a notice queued earlier reaches whichever listener is
// set by then.
template <class F>
void SimPlacementNetwork::Tell(const char* what, F&& fn) {
    PlacementListener* l = Listener();
    if (!l) return;
    GuardedCall(mListener->TypeName(), what, [&] { fn(*l); });
}

void SimPlacementNetwork::Initialize(const std::string& gameId, bool testMode) {
    mOps.Add("placement.initialize " + gameId + (testMode ? " test" : ""));
    // Only a start with a game id sets this flag, so a call with an empty id can be followed by a
    // proper one.
    if (mInitStarted) return;
    mGameId = gameId;
    mTestMode = testMode;
    if (gameId.empty()) {
        Log::Error("placement network: no game identifier; the network stays off");
        return;
    }
    mInitStarted = true;
    // A negative delay means the network never finishes starting; mInitStarted is already true, so
    // calling again does not help.
    if (mScript.placement.initDelay < 0) return;
    mQueue.Schedule(mClock.now + mScript.placement.initDelay, [this] {
        mInitialized = true;
        for (auto& [id, p] : mPlacements) LoadPlacement(id);
    });
}

void SimPlacementNetwork::SetListener(Handle<Component> listener) {
    mOps.Add("placement.listener");
    mListener = std::move(listener);
}

void SimPlacementNetwork::LoadPlacement(const std::string& id) {
    Placement& p = mPlacements[id];
    // Without this check a second load could be queued for the same placement and OnPlacementReady
    // sent twice.
    if (p.ready || p.loading) return;
    p.loading = true;
    mQueue.Schedule(mClock.now + mScript.placement.latency, [this, id] {
        Placement& q = mPlacements[id];
        q.loading = false;
        // Fill is read when the latency has passed, not when the load began, so a knob changed in
        // between counts. Nothing retries on a timer; ApplyFill does.
        if (!ScriptFor(id).fill) return;  // no fill: the placement stays not ready
        q.ready = true;
        Tell("OnPlacementReady", [&](PlacementListener& l) { l.OnPlacementReady(id); });
    });
}

void SimPlacementNetwork::ApplyFill() {
    for (auto& [id, p] : mPlacements)
        if (!ScriptFor(id).fill) p.ready = false;
    // mBannerShown is left as it is, so a banner that was showing reappears once it is loaded
    // again.
    if (!mScript.placement.banner.fill && !mBannersLoaded.empty()) {
        mBannersLoaded.clear();
        RefreshBanner();
    }
    if (!mInitialized) return;
    for (auto& [id, p] : mPlacements) LoadPlacement(id);
}

bool SimPlacementNetwork::IsReady(const std::string& placementId) const {
    auto it = mPlacements.find(placementId);
    return mInitialized && it != mPlacements.end() && it->second.ready;
}

void SimPlacementNetwork::Show() { Show(placement_ads::kDefaultPlacement); }

void SimPlacementNetwork::Show(const std::string& placementId) {
    mOps.Add("placement.show " + placementId);
    if (!IsReady(placementId)) return;
    // Readiness is spent before the cover goes up, so one load serves one Show.
    mPlacements[placementId].ready = false;
    const FormatScript& script = ScriptFor(placementId);
    bool rewarded = placementId == kRewardedPlacement;
    auto finish = [this, placementId](ShowResult result) {
        Tell("OnPlacementDidFinish",
             [&](PlacementListener& l) { l.OnPlacementDidFinish(placementId, result); });
        // Does nothing if ApplyFill already started or finished a reload while the ad was up.
        LoadPlacement(placementId);
    };
    AdScreen::Cover cover;
    cover.title = std::string(mTestMode ? "Test Ad - " : "") + "placement network " +
                  (rewarded ? "rewarded video" : "video");
    cover.rewarded = rewarded;
    cover.duration = rewarded ? mScript.rewardedDuration : mScript.interstitialDuration;
    cover.autoClose = mScript.autoClose;
    cover.outcome = script.outcome;
    cover.onOpen = [this, placementId] {
        Tell("OnPlacementDidStart", [&](PlacementListener& l) { l.OnPlacementDidStart(placementId); });
    };
    cover.onClose = [finish](bool completed) {
        finish(completed ? ShowResult::Finished : ShowResult::Skipped);
    };
    std::string failure;
    if (script.outcome == AdOutcome::Fail) failure = "the video of " + placementId + " failed to play";
    else if (mScreen.Up()) failure = "another ad is showing";
    // Once the screen takes the cover, its callbacks carry the rest. A scripted failure never
    // reaches the screen.
    if (failure.empty() && mScreen.Raise(std::move(cover))) return;
    // Queued even though it is due now, so the listener hears of the failure after Show has
    // returned, first the error and then the Failed result.
    mQueue.Schedule(mClock.now, [this, failure, finish] {
        Tell("OnPlacementDidError", [&](PlacementListener& l) { l.OnPlacementDidError(failure); });
        finish(ShowResult::Failed);
    });
}

void SimPlacementNetwork::BannerSetPosition(BannerPosition position) {
    mOps.Add("placement.banner.position");
    mBannerPosition = position;
    RefreshBanner();
}

void SimPlacementNetwork::BannerLoad(const std::string& placementId) {
    mOps.Add("placement.banner.load " + placementId);
    // Set even when the load below is skipped, because BannerShow without an id shows the last one
    // asked for.
    mLastBanner = placementId;
    if (mBannersLoaded.count(placementId) || mBannersLoading.count(placementId)) return;
    mBannersLoading.insert(placementId);
    // Banners load on their own schedule, independent of the video placements' initialisation.
    mQueue.Schedule(mClock.now + mScript.placement.latency, [this, placementId] {
        mBannersLoading.erase(placementId);
        if (!mScript.placement.banner.fill) return;
        mBannersLoaded.insert(placementId);
        RefreshBanner();
    });
}

bool SimPlacementNetwork::BannerIsLoaded() const { return !mBannersLoaded.empty(); }

void SimPlacementNetwork::BannerShow(const std::string& placementId) {
    mOps.Add("placement.banner.show " + placementId);
    // A show before the load has finished is dropped, not remembered; the caller must show again.
    if (!mBannersLoaded.count(placementId)) return;
    mShownBanner = placementId;
    mBannerShown = true;
    RefreshBanner();
}

void SimPlacementNetwork::BannerShow() { BannerShow(mLastBanner); }

void SimPlacementNetwork::BannerHide(bool destroy) {
    mOps.Add(std::string("placement.banner.hide") + (destroy ? " destroy" : ""));
    mBannerShown = false;
    // Destroy forgets every loaded banner, not just the shown one. A load still in flight is
    // unaffected and adds its banner later.
    if (destroy) mBannersLoaded.clear();
    RefreshBanner();
}

void SimPlacementNetwork::RefreshBanner() {
    mScreen.SetBanner(BannerSlot::Placement, mBannerShown && mBannersLoaded.count(mShownBanner),
                      AnchorOf(mBannerPosition),
                      std::string(mTestMode ? "Test Ad - " : "") + "placement banner " + mShownBanner);
}

}  // namespace stuntway::sim
