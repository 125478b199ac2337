/*
 * Offers a rewarded video and, once it has been watched to the end, runs the handlers gathered by
 * AddResetAllthings. OnShowRewardedVideo gives the ads manager OnRewarded as its callback, and a
 * completed result leads on to ResetAllthings, which calls the bindings in the order they were
 * added.
 */
#include "rewards/rewarded_video.h"

#include "core/guard.h"
#include "core/log.h"
#include "services/ads_manager.h"

namespace stuntway {

void RewardedVideo::Describe(Describer<RewardedVideo>& d) {
    d.Field("ExchnageCoinsButton", &RewardedVideo::ExchnageCoinsButton)
        .Field("FreeTurnButton", &RewardedVideo::FreeTurnButton)
        .Static("RewardNo", &RewardedVideo::RewardNo)
        .Field("isRevive", &RewardedVideo::isRevive)
        .Handler("OnShowRewardedVideo", &RewardedVideo::OnShowRewardedVideo)
        .Handler("OnRewarded", &RewardedVideo::OnRewarded)
        .Handler("ResetAllthings", &RewardedVideo::ResetAllthings);
}

// An unknown handler name is logged but still stored; ResetAllthings looks it up again and skips
// it if it is still missing.
void RewardedVideo::AddResetAllthings(Handle<Component> target, std::string handler) {
    if (target.Exists() && !target->Fields().FindHandler(handler))
        Log::Error(std::string("RewardedVideo: ") + target->TypeName() + " has no handler " +
                   handler);
    mResetAllthings.push_back({std::move(target), std::move(handler)});
}

// RewardNo is shared by the whole class, so enabling any instance clears it.
void RewardedVideo::OnEnable() { RewardNo = 0; }

void RewardedVideo::OnShowRewardedVideo() {
    // The shared instance is never empty: before the live manager exists its placeholder shows
    // the "Reward Not Available" alert.
    KarvoAdsManager::instance->ShowRewardedVideo(
        OnRewardedComplete::Bind(this, &RewardedVideo::OnRewarded));
}

void RewardedVideo::OnRewarded(std::string adState, std::string) {
    // Any other state runs no handler.
    if (adState == "incentivized_result_complete") ResetAllthings();
}

void RewardedVideo::ResetAllthings() {
    // A handler may change the scene; work on a copy.
    const std::vector<Binding> bindings = mResetAllthings;
    for (const Binding& b : bindings) {
        // Checked at each step, because an earlier handler may have removed a later target.
        if (!b.target.Exists()) {
            Log::Error("RewardedVideo: ResetAllthings target of " + b.handler + " is gone");
            continue;
        }
        Component& target = *b.target;
        const FieldSet::Handler* h = target.Fields().FindHandler(b.handler);
        if (!h) continue;
        GuardedCall(target.TypeName(), b.handler, [&] { h->call(target, {}); });
    }
}

}  // namespace stuntway
