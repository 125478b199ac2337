// RewardedVideo: the free-turn button's component. It asks the ads manager for a rewarded video
// with a fresh owner-checked callback; a completed video runs the `ResetAllthings` list (the
// scene binds TryManager.ResetTries and whatever else a free turn restores). A callback that
// arrives after this component's scene is gone is dropped by the callback itself.
#pragma once

#include <string>
#include <vector>

#include "core/describe.h"
#include "platform/ui.h"

namespace stuntway {

class RewardedVideo : public Component {
    SW_COMPONENT(RewardedVideo)
public:
    static void Describe(Describer<RewardedVideo>& d);

    Handle<Button> ExchnageCoinsButton;
    Handle<Button> FreeTurnButton;
    static inline int RewardNo = 0;
    bool isRevive = false;

    // ResetAllthings: handlers (by described name) run in order on a completed video. A binding
    // whose target is gone is skipped with an error line.
    void AddResetAllthings(Handle<Component> target, std::string handler);
    std::size_t ResetAllthingsCount() const { return mResetAllthings.size(); }

    void OnEnable() override;
    void OnShowRewardedVideo();
    // The ad's callback: ("incentivized_result_complete", tag) runs ResetAllthings.
    void OnRewarded(std::string adState, std::string adTag);
    void ResetAllthings();

private:
    struct Binding {
        Handle<Component> target;
        std::string handler;
    };
    std::vector<Binding> mResetAllthings;
};

}  // namespace stuntway
