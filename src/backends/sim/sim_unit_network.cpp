/*
 * Runs ad objects whose answers come from a queue on the simulated clock and from callbacks of the
 * ad screen. The caller owns the ads; the network keeps plain pointers to them by serial number,
 * entered on creation and removed by the ad's destructor. Queued answers and screen callbacks
 * carry the serial and look the ad up again through WithAd, so an answer for an ad that is gone is
 * dropped. No load is answered before Initialize has accepted an app identifier and its delay has
 * passed.
 */
#include "backends/sim/sim_unit_network.h"

#include "core/log.h"

namespace stuntway::sim {
namespace {

// Notices are copied before they run: a subscriber may drop the ad that is reporting.
template <class... A>
void Notify(const Callback<A...>& cb, const char* what, A... args) {
    Callback<A...> copy = cb;
    copy.Invoke(what, args...);
}

class SimBanner : public UnitBannerView, public SimUnitNetwork::Ad {
public:
    AdPosition position = AdPosition::Bottom;
    bool visible = false;
    bool destroyed = false;

    void LoadAd(const AdRequest&) override {
        if (network && !destroyed) network->RequestLoad(*this);
    }
    void Show() override {
        // A Show after Destroy still reaches the operation log but changes nothing on screen.
        if (!network) return;
        network->Note("unit.banner.show");
        if (destroyed) return;
        visible = true;
        Presence();
    }
    void Hide() override {
        if (network) network->Note("unit.banner.hide");
        visible = false;
        Presence();
    }
    void Destroy() override {
        if (network) network->Note("unit.banner.destroy");
        destroyed = true;
        visible = false;
        loaded = false;
        Presence();
    }
    void Loaded() override { Presence(); }
    // The strip is worked out afresh from all three flags on each change, so Show and the load may
    // come in either order. The destroyed flag is tested too, because a load under way during
    // Destroy can still set loaded afterwards.
    void Presence() override {
        if (network)
            network->Screen().SetBanner(BannerSlot::Unit, visible && loaded && !destroyed,
                                        AdScreen::AnchorOf(position),
                                        "Test Ad - unit network banner");
    }
    ~SimBanner() override {
        if (!network) return;
        // Clears the slot directly: Presence would read visible and loaded as still true and put
        // the strip back up.
        if (visible) network->Screen().SetBanner(BannerSlot::Unit, false, {0.5f, 0}, "");
        network->Unregister(*this);
    }
};

// What a full-screen ad of either kind does with its network: loads and shows go through it.
template <class Kind>
class SimFullScreenAd : public Kind, public SimUnitNetwork::Ad {
public:
    void LoadAd(const AdRequest&) override {
        if (network) network->RequestLoad(*this);
    }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
        if (network) network->RequestShow(*this);
    }
    ~SimFullScreenAd() override {
        if (network) network->Unregister(*this);
    }
};

class SimInterstitial : public SimFullScreenAd<UnitInterstitialAd> {
public:
    void Loaded() override { Notify(OnAdLoaded, "unit interstitial loaded"); }
    void FailedToLoad(const std::string& m) override {
        Notify(OnAdFailedToLoad, "unit interstitial failed to load", m);
    }
    void Opening() override { Notify(OnAdOpening, "unit interstitial opening"); }
    void Closed() override { Notify(OnAdClosed, "unit interstitial closed"); }
};

class SimRewarded : public SimFullScreenAd<UnitRewardedAd> {
public:
    void Loaded() override { Notify(OnAdLoaded, "unit rewarded loaded"); }
    void FailedToLoad(const std::string& m) override {
        Notify(OnAdFailedToLoad, "unit rewarded failed to load", m);
    }
    void Opening() override { Notify(OnAdOpening, "unit rewarded opening"); }
    void FailedToShow(const std::string& m) override {
        Notify(OnAdFailedToShow, "unit rewarded failed to show", m);
    }
    void Earned() override {
        // The reward is the same for each ad unit; whether it is earned at all is decided by the
        // cover calling onReward.
        Notify(OnUserEarnedReward, "unit rewarded earned reward", AdReward{"coins", 10.0});
    }
    void Closed() override { Notify(OnAdClosed, "unit rewarded closed"); }
};

}  // namespace

SimUnitNetwork::SimUnitNetwork(const SimClock& clock, const AdScript& script, AdScreen& screen,
                               OperationLog& ops)
    : mClock(clock), mScript(script), mScreen(screen), mOps(ops) {}

SimUnitNetwork::~SimUnitNetwork() {
    // Ads that are still registered lose their back pointer, so their later calls and their
    // destructors find null and do not touch the network.
    for (auto& [serial, ad] : mAds) ad->network = nullptr;
}

void SimUnitNetwork::Register(Ad& ad) {
    ad.network = this;
    // Serials only count up and are not reused, so a late answer cannot reach a newer ad by
    // mistake.
    ad.serial = mNextSerial++;
    mAds[ad.serial] = &ad;
}

void SimUnitNetwork::Unregister(Ad& ad) {
    mAds.erase(ad.serial);
    ad.network = nullptr;
}

template <class F>
void SimUnitNetwork::WithAd(int serial, F&& fn) {
    auto it = mAds.find(serial);
    // The iterator is not used after the call, because the ad's callback may destroy the ad and so
    // erase this entry.
    if (it != mAds.end()) fn(*it->second);
}

int SimUnitNetwork::LoadedCount(const std::string& format) const {
    int n = 0;
    // The condition adds 1 or 0: two loaded interstitials and one still loading give 2.
    for (const auto& [serial, ad] : mAds) n += ad->format == format && ad->loaded;
    return n;
}

void SimUnitNetwork::ExpireUnfilled() {
    for (auto& [serial, ad] : mAds)
        if (!ScriptFor(ad->format).fill && ad->loaded) {
            ad->loaded = false;
            // Only a banner reacts here, by taking its strip down; full-screen ads get no notice
            // and simply stop being loaded.
            ad->Presence();
        }
}

const FormatScript& SimUnitNetwork::ScriptFor(const std::string& format) const {
    if (format == "banner") return mScript.unit.banner;
    if (format == "interstitial") return mScript.unit.interstitial;
    return mScript.unit.rewarded;
}

void SimUnitNetwork::Initialize(const std::string& appId) {
    mOps.Add("unit.initialize " + appId);
    mAppId = appId;
    // A refused identifier leaves mInitStarted false, so a later call with a proper one can still
    // start the network. Once started, further calls only log and replace mAppId.
    if (mInitStarted) return;
    if (!unit_ads::IsAppId(appId)) {
        Log::Error("unit network: " + appId + " is not an app identifier; the network stays off");
        return;
    }
    mInitStarted = true;
    // A negative delay means the network never comes up, and the waiting loads stay unanswered.
    if (mScript.unit.initDelay < 0) return;
    mQueue.Schedule(mClock.now + mScript.unit.initDelay, [this] {
        mInitialized = true;
        std::vector<int> waiting;
        waiting.swap(mWaitingForInit);
        for (int serial : waiting) StartLoad(serial);
    });
}

std::unique_ptr<UnitBannerView> SimUnitNetwork::CreateBannerView(const std::string& adUnitId,
                                                                 AdSize, AdPosition position) {
    mOps.Add("unit.banner.create");
    auto ad = std::make_unique<SimBanner>();
    ad->format = "banner";
    ad->adUnitId = adUnitId;
    ad->position = position;
    Register(*ad);
    return ad;
}

std::unique_ptr<UnitInterstitialAd> SimUnitNetwork::CreateInterstitial(const std::string& adUnitId) {
    mOps.Add("unit.interstitial.create");
    auto ad = std::make_unique<SimInterstitial>();
    ad->format = "interstitial";
    ad->adUnitId = adUnitId;
    Register(*ad);
    return ad;
}

std::unique_ptr<UnitRewardedAd> SimUnitNetwork::CreateRewardedAd(const std::string& adUnitId) {
    mOps.Add("unit.rewarded.create");
    auto ad = std::make_unique<SimRewarded>();
    ad->format = "rewarded";
    ad->adUnitId = adUnitId;
    Register(*ad);
    return ad;
}

void SimUnitNetwork::RequestLoad(Ad& ad) {
    mOps.Add("unit." + ad.format + ".load");
    // One load per ad at a time: a repeated request is logged and dropped. This also keeps a
    // serial from entering mWaitingForInit twice.
    if (ad.loading) return;
    ad.loading = true;
    if (!mInitialized) {
        // Loads made before the network is up wait for it (forever if it never comes up).
        mWaitingForInit.push_back(ad.serial);
        return;
    }
    StartLoad(ad.serial);
}

void SimUnitNetwork::StartLoad(int serial) {
    mQueue.Schedule(mClock.now + mScript.unit.latency, [this, serial] {
        // Fill is read when the answer falls due, not when the load was asked for, so a knob
        // turned during the latency counts. A malformed identifier is reported even when there is
        // no fill.
        WithAd(serial, [this](Ad& ad) {
            ad.loading = false;
            std::string error;
            if (!unit_ads::IsAdUnitId(ad.adUnitId))
                error = "Invalid ad unit identifier " + ad.adUnitId;
            else if (!ScriptFor(ad.format).fill)
                error = "No fill";
            if (!error.empty()) {
                ad.FailedToLoad(error);
                return;
            }
            ad.loaded = true;
            // The callback comes last because the subscriber may drop the ad, after which the
            // reference is no longer valid.
            ad.Loaded();
        });
    });
}

void SimUnitNetwork::RequestShow(Ad& ad) {
    mOps.Add("unit." + ad.format + ".show");
    if (!ad.loaded) {
        // Only a rewarded ad reports a show that came too early; an interstitial that is not
        // loaded ignores it.
        if (ad.format == "rewarded") {
            int serial = ad.serial;
            mQueue.Schedule(mClock.now, [this, serial] {
                WithAd(serial, [](Ad& a) { a.FailedToShow("The ad is not ready to be shown"); });
            });
        }
        return;
    }
    ad.loaded = false;  // every ad is shown once
    const FormatScript& script = ScriptFor(ad.format);
    int serial = ad.serial;
    bool rewarded = ad.format == "rewarded";
    AdScreen::Cover cover;
    cover.title = std::string(unit_ads::IsTestId(ad.adUnitId) ? "Test Ad - " : "") +
                  (rewarded ? "unit network rewarded video" : "unit network interstitial");
    cover.rewarded = rewarded;
    cover.duration = rewarded ? mScript.rewardedDuration : mScript.interstitialDuration;
    cover.autoClose = mScript.autoClose;
    cover.outcome = script.outcome;
    // The callbacks hold the serial, not the ad, since the ad may be destroyed while its cover is
    // still up.
    cover.onOpen = [this, serial] { WithAd(serial, [](Ad& a) { a.Opening(); }); };
    cover.onReward = [this, serial] { WithAd(serial, [](Ad& a) { a.Earned(); }); };
    cover.onClose = [this, serial](bool) { WithAd(serial, [](Ad& a) { a.Closed(); }); };
    std::string failure;
    // A scripted failure wins over a busy screen. Either way loaded is already false, so the ad
    // must be loaded again before another try.
    if (script.outcome == AdOutcome::Fail) failure = "The ad failed to show";
    else if (mScreen.Up()) failure = "Another ad is showing";
    if (failure.empty() && mScreen.Raise(std::move(cover))) return;
    // The failure is queued for the current time and delivered when Advance runs the queue. An
    // interstitial does not override FailedToShow, so only rewarded ads pass it on.
    mQueue.Schedule(mClock.now, [this, serial, failure] {
        WithAd(serial, [&](Ad& a) { a.FailedToShow(failure); });
    });
}

}  // namespace stuntway::sim
