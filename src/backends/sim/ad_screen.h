// The ads on screen: banner strips of both networks and one full-screen cover at a time (an
// interstitial or a rewarded video with its countdown and close button). They are UI widgets on
// a canvas of their own that survives scene loads and draws above everything else.
//
// A cover's life: Raise (the panel appears at once) -> the next Advance opens it (app pause
// notice, the network's opening notice) -> its countdown runs in real time -> at zero a
// rewarded video pays its reward -> it closes by itself (auto close) or by its close button;
// closing a rewarded video before the reward is a skip. Then the network's close notice and the
// app resume notice.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "backends/sim/ad_script.h"
#include "core/describe.h"
#include "platform/ui.h"
#include "platform/unit_ad_network.h"

namespace stuntway::sim {

class AdScreen;

// The close button's target on the ad canvas.
class SimAdPanel : public Component {
    SW_COMPONENT(SimAdPanel)
public:
    static void Describe(Describer<SimAdPanel>& d);
    void Close();
};

enum class BannerSlot { Unit = 0, Placement = 1 };

class AdScreen {
public:
    struct Cover {
        std::string title;               // "Unit network test ad"
        bool rewarded = false;
        double duration = 0;             // s of real time
        bool autoClose = true;
        AdOutcome outcome = AdOutcome::Complete;
        std::function<void()> onOpen;
        std::function<void()> onReward;             // rewarded only, at the end of the countdown
        std::function<void(bool completed)> onClose;  // completed: watched to the end
    };

    AdScreen();
    ~AdScreen();
    AdScreen(const AdScreen&) = delete;
    AdScreen& operator=(const AdScreen&) = delete;

    // The screen of the running services (for the close button); nullptr when none.
    static AdScreen* Current();

    // False when another cover is up (the new one is not shown).
    bool Raise(Cover cover);
    bool Up() const { return mCover.has_value(); }
    void Advance(float realSeconds);
    // The close button: ends the cover now.
    void CloseByPlayer();
    // Shows or hides a banner strip; `anchor` is where on the screen it sits (fractions).
    void SetBanner(BannerSlot slot, bool visible, Vec2 anchor, const std::string& label);
    bool BannerVisible(BannerSlot slot) const { return mBannerVisible[static_cast<int>(slot)]; }
    int CoversShown() const { return mCoversShown; }

    static Vec2 AnchorOf(AdPosition position);

private:
    void EnsureWidgets();
    void Refresh();
    void Close(bool completed);

    std::optional<Cover> mCover;
    bool mOpened = false;
    bool mRewardPaid = false;
    double mRemaining = 0;
    int mCoversShown = 0;
    bool mBannerVisible[2] = {false, false};
    Vec2 mBannerAnchor[2];
    std::string mBannerLabel[2];

    Handle<SceneObject> mCanvas, mCoverPanel, mBanner[2];
    Handle<Text> mTitle, mCountdown, mCloseLabel, mBannerText[2];
};

}  // namespace stuntway::sim
