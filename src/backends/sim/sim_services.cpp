/*
 * Builds the simulated services around one clock, one script, one ad screen and one operation log,
 * and connects them to the platform layer. Install registers them there, and the destructor takes
 * them out again. Advance, called with the real time that passed, moves the clock and lets the
 * services deliver what has fallen due. Set changes a script knob while running and has the ad
 * networks react, and State gathers a snapshot of the services for outside readers.
 */
#include "backends/sim/sim_services.h"

#include <filesystem>

#include "backends/sim/alert_panel.h"
#include "backends/sim/notification_toast.h"
#include "backends/sim/review_panel.h"
#include "core/engine.h"
#include "core/log.h"
#include "platform/analytics_service.h"
#include "platform/android_bridge.h"
#include "platform/app_services.h"
#include "platform/notifications.h"
#include "platform/overlay.h"
#include "platform/placement_ad_network.h"
#include "platform/review_service.h"
#include "platform/unit_ad_network.h"

namespace stuntway::sim {
namespace {
namespace fs = std::filesystem;

// An empty directory gives an empty path instead of a bare file name, which would land in the
// working directory. SimNotifications takes an empty path as memory only.
std::string InDir(const std::string& dir, const char* file) {
    return dir.empty() ? std::string() : (fs::path(dir) / file).string();
}

SimAndroidBridge::Presenter PresenterFor(bool headless) {
    if (headless)
        return [](const std::string& message) { Log::Info("native alert: " + message); };
    return [](const std::string& message) {
        Log::Info("native alert: " + message);
        // In the window the alert is a panel over the running game. The desktop's own message
        // box stops every frame until it is closed, so it serves only where no window is open.
        if (Overlay::Backend() && SimAlertPanel::Show(App::ProductName(), message)) return;
        if (!ShowDesktopAlert(App::ProductName(), message))
            Log::Error("native alert could not be shown on this desktop");
    };
}
}  // namespace

// The placement and review services keep references to mScript, so the knobs applied in the body
// below still reach them although they are built first.
SimServices::SimServices(const SimServicesOptions& options)
    : mScript(options.headless ? AdScript{} : AdScript::Windowed()),
      mUnit(mClock, mScript, mScreen, mOps),
      mPlacement(mClock, mScript, mScreen, mOps),
      mReview(mClock, mScript, mOps),
      mEvents(InDir(options.dataDir, "events.db")),
      mNotifications(InDir(options.dataDir, "notifications.json"),
                     [offset = options.clockOffsetSeconds] {
                         // Shifts the wall clock for notifications only. With an offset of 3600,
                         // one due in 1800 s already counts as due and is delivered while
                         // mNotifications is being constructed.
                         return SimNotifications::SystemClock() + offset;
                     },
                     options.tappedNotification),
      mBridge(PresenterFor(options.headless)) {
    // In a window the prompt and a delivered notification are drawn; headless they stay lines.
    mWindowed = !options.headless;
    if (mWindowed)
        mReview.SetPresenter([] {
            // The overlay is checked when a prompt is shown, not here, since it may not exist yet
            // at construction.
            if (Overlay::Backend()) SimReviewPanel::Show();
        });
    if (!options.knobs.empty()) {
        std::string e = ApplyKnobList(mScript, options.knobs);
        // A bad knob list is logged and the start goes on.
        if (!e.empty()) Log::Error("ads: " + e);
    }
}

SimServices::~SimServices() {
    // An object that was never installed must not clear services that another one registered.
    if (!mInstalled) return;
    UnitAds::Use(nullptr);
    PlacementAds::Use(nullptr);
    Review::Use(nullptr);
    Analytics::Use(nullptr);
    Notifications::Use(nullptr);
    Android::Use(nullptr);
    ScreenCover::Use(nullptr);
    ServiceControls::Use(nullptr);
}

// The platform layer receives addresses of members and of this object, so it must stay in place
// until its destructor withdraws them.
void SimServices::Install() {
    UnitAds::Use(&mUnit);
    PlacementAds::Use(&mPlacement);
    Review::Use(&mReview);
    Analytics::Use(&mEvents);
    Notifications::Use(&mNotifications);
    Android::Use(&mBridge);
    ScreenCover::Use(this);
    ServiceControls::Use(this);
    mInstalled = true;
}

bool SimServices::Advance(float realSeconds) {
    // Delivery happened in the constructor, possibly before there was anything to draw on, so the
    // toast waits for both overlay and engine and is then shown once.
    if (mWindowed && !mToastShown && Overlay::Backend() && Engine::Exists()) {
        mToastShown = true;
        SimNotificationToast::Show(mNotifications.Delivered());
    }
    mEvents.Poll();
    // The clock moves before the services run, so a notice falling due within this step goes out
    // now: from 1.0 with a step of 0.5, one due at 1.4 is delivered in this call.
    mClock.now += realSeconds;
    mUnit.Advance();
    mPlacement.Advance();
    mReview.Advance();
    mScreen.Advance(realSeconds);
    // Notices that a closing ad scheduled for now (a failed show, a reload) go out before the
    // game's next frame.
    mUnit.Advance();
    mPlacement.Advance();
    // True while an ad cover is up, including one raised during this call.
    return mScreen.Up();
}

// Returns an empty text on success. On an error the networks are not told, and the caller gets the
// message.
std::string SimServices::Set(const std::string& key, const std::string& value) {
    std::string e = ApplyKnob(mScript, key, value);
    if (e.empty()) {
        mUnit.ExpireUnfilled();
        mPlacement.ApplyFill();
    }
    return e;
}

std::vector<std::pair<std::string, Value>> SimServices::State() const {
    return {
        {"cover", Value(mScreen.Up())},
        {"covers_shown", Value(mScreen.CoversShown())},
        {"unit_initialized", Value(mUnit.Initialized())},
        {"unit_interstitial_loaded", Value(mUnit.LoadedCount("interstitial") > 0)},
        {"unit_rewarded_loaded", Value(mUnit.LoadedCount("rewarded") > 0)},
        {"unit_banner_visible", Value(mScreen.BannerVisible(BannerSlot::Unit))},
        {"placement_initialized", Value(mPlacement.IsInitialized())},
        {"placement_rewarded_ready", Value(mPlacement.IsReady("rewardedVideo"))},
        {"placement_video_ready", Value(mPlacement.IsReady(placement_ads::kDefaultPlacement))},
        {"placement_banner_loaded", Value(mPlacement.BannerIsLoaded())},
        {"placement_banner_visible", Value(mScreen.BannerVisible(BannerSlot::Placement))},
        {"review_prompts", Value(mReview.PromptsShown())},
        {"alerts_open", Value(AlertsOpen())},
        {"clock", Value(mClock.now)},
    };
}

// Counts alerts in the in-game panel only. Without a panel, as in a headless run, the answer is 0.
int SimServices::AlertsOpen() const {
    SimAlertPanel* panel = SimAlertPanel::Current().TryGet();
    return panel ? static_cast<int>(panel->Alerts().size()) : 0;
}

// Copies the notifications in list order, without their ids and due times.
std::vector<LocalNotification> SimServices::PendingNotifications() const {
    std::vector<LocalNotification> out;
    for (const auto& p : mNotifications.PendingList()) out.push_back(p.notification);
    return out;
}

}  // namespace stuntway::sim
