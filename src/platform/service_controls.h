// The knobs and records of the simulated platform services, for tests, automation and the
// command line: ad fill, readiness, latency and show outcomes, review outcomes, and what the
// services were asked and sent. Installed by the app next to the services themselves.
//
// Knobs (values are texts; "both networks" keys also exist per network with a "unit_" or
// "placement_" prefix):
//   rewarded, interstitial     "complete" | "skip" | "fail" | "none" (no fill: ads already
//                              loaded expire too)
//   banner                     "fill" | "none"
//   latency, init_delay        seconds of real time ("never" for an init that never ends)
//   duration, interstitial_duration, rewarded_duration   seconds an ad stays up
//   auto_close                 "true" | "false": an ad closes by itself when its time is up
//   review_request, review_launch   "ok" | "error";  review_request_latency, review_launch_latency
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/value.h"
#include "platform/notifications.h"

namespace stuntway {

class ServiceControls {
public:
    virtual ~ServiceControls() = default;
    // Sets one knob; returns "" or why it was refused.
    virtual std::string Set(const std::string& key, const std::string& value) = 0;
    // Current state: which ads are loaded, whether a cover is up, counters.
    virtual std::vector<std::pair<std::string, Value>> State() const = 0;
    // Every network and review call in order ("unit.interstitial.show", "placement.show video").
    virtual const std::vector<std::string>& Operations() const = 0;
    // The custom analytics events of this run, in order.
    virtual std::vector<std::string> EventNames() const = 0;
    // Messages of the native alerts shown in this run.
    virtual const std::vector<std::string>& Alerts() const = 0;
    virtual std::vector<LocalNotification> PendingNotifications() const = 0;

    // Installs the controls (not owned); nullptr when the services are not simulated.
    static void Use(ServiceControls* controls);
    static ServiceControls* Installed();
};

}  // namespace stuntway
