// A delivered notification in a window: a toast at the top of the screen, below where a banner
// strip sits, for a few seconds of real time after the start. The newest delivered one shows,
// with how many more came with it. Headless runs keep the delivery a log line.
#pragma once

#include <string>
#include <vector>

#include "core/describe.h"
#include "platform/notifications.h"
#include "platform/ui.h"

namespace stuntway::sim {

class SimNotificationToast : public Component {
    SW_COMPONENT(SimNotificationToast)
public:
    static void Describe(Describer<SimNotificationToast>& d);

    static constexpr double kShowSeconds = 4;   ///< s of real time on screen

    // Shows the newest of `delivered`; false with nothing to show or no engine.
    static bool Show(const std::vector<LocalNotification>& delivered);
    static Handle<SimNotificationToast> Current() { return sCurrent; }
    // The toast's text as drawn ("" while hidden).
    std::string Shown() const;

    void OnFrame() override;

private:
    static inline Handle<SimNotificationToast> sCurrent;
    Handle<Text> mText;
    double mUntil = 0;                           // real time it goes away
};

}  // namespace stuntway::sim
