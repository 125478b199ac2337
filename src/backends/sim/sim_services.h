// All simulated platform services of one run, installed into their platform slots: both ad
// networks and their on-screen ads, the review service, the analytics event log, the local
// notifications and the Android bridge. It is also the screen cover's driver (its clock runs
// in real time, advanced by the loop before each frame) and the knobs automation turns.
//
// Make it before the engine and destroy it after: the ad objects of the game must not outlive
// their network.
#pragma once

#include <memory>
#include <string>

#include "backends/sim/ad_screen.h"
#include "backends/sim/ad_script.h"
#include "backends/sim/event_log.h"
#include "backends/sim/sim_android_bridge.h"
#include "backends/sim/sim_clock.h"
#include "backends/sim/sim_notifications.h"
#include "backends/sim/sim_placement_network.h"
#include "backends/sim/sim_review_service.h"
#include "backends/sim/sim_unit_network.h"
#include "platform/screen_cover.h"
#include "platform/service_controls.h"

namespace stuntway::sim {

struct SimServicesOptions {
    bool headless = true;              ///< headless: ads finish at once, alerts are log lines
    std::string dataDir;               ///< "" keeps the event log and notifications in memory
    bool tappedNotification = false;   ///< this start came from tapping a delivered notification
    long long clockOffsetSeconds = 0;  ///< added to the wall clock (notifications)
    std::string knobs;                 ///< "key=value,..." applied at start
};

class SimServices : public CoverDriver, public ServiceControls {
public:
    explicit SimServices(const SimServicesOptions& options);
    ~SimServices() override;
    SimServices(const SimServices&) = delete;
    SimServices& operator=(const SimServices&) = delete;

    // Puts every service into its platform slot; the destructor takes them out again.
    void Install();

    // CoverDriver
    bool Advance(float realSeconds) override;
    bool CoverUp() const override { return mScreen.Up(); }

    // ServiceControls
    std::string Set(const std::string& key, const std::string& value) override;
    std::vector<std::pair<std::string, Value>> State() const override;
    const std::vector<std::string>& Operations() const override { return mOps.Entries(); }
    std::vector<std::string> EventNames() const override { return mEvents.RunEvents(); }
    const std::vector<std::string>& Alerts() const override { return mBridge.Alerts(); }
    std::vector<LocalNotification> PendingNotifications() const override;

    AdScript& Script() { return mScript; }
    const SimClock& Clock() const { return mClock; }
    OperationLog& Ops() { return mOps; }
    AdScreen& Screen() { return mScreen; }
    SimUnitNetwork& Unit() { return mUnit; }
    SimPlacementNetwork& Placement() { return mPlacement; }
    SimReviewService& ReviewSim() { return mReview; }
    EventLog& Events() { return mEvents; }
    SimNotifications& NotificationsSim() { return mNotifications; }
    SimAndroidBridge& Bridge() { return mBridge; }
    // Native alerts on screen in the window, not yet closed.
    int AlertsOpen() const;

private:
    SimClock mClock;
    AdScript mScript;
    OperationLog mOps;
    AdScreen mScreen;
    SimUnitNetwork mUnit;
    SimPlacementNetwork mPlacement;
    SimReviewService mReview;
    EventLog mEvents;
    SimNotifications mNotifications;
    SimAndroidBridge mBridge;
    bool mWindowed = false;
    bool mToastShown = false;             // the start's delivered notifications were shown
    bool mInstalled = false;
};

}  // namespace stuntway::sim
