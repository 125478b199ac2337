/*
 * Runs a local-notification cycle driven by focus: leaving the app picks a message and schedules
 * it, coming back initializes the package again. _title and _Notifymsg carry the choice from
 * RandomTitleSelect to SendNotificationAfter, and an empty message means there is nothing to send.
 */
#include "services/push_notification.h"

#include "core/random.h"
#include "platform/app_services.h"
#include "platform/notifications.h"
#include "services/analytics_manager.h"

namespace stuntway {

void PushNotification::Describe(Describer<PushNotification>& d) {
    d.Field("_Minute", &PushNotification::_Minute)
        .Field("_title", &PushNotification::_title)
        .Field("_Notifymsg", &PushNotification::_Notifymsg)
        .Field("CheckOpenNotification", &PushNotification::CheckOpenNotification)
        .Handler("SendNotificationAfter", &PushNotification::SendNotificationAfter)
        .Handler("RandomTitleSelect", &PushNotification::RandomTitleSelect);
}

void PushNotification::OnStart() {
    Object().DontDestroyOnLoad();
    NotificationPackage& package = Notifications::Package();
    package.Initialize(true);
    CheckOpenNotification = package.OpenedFromCustomData();
    if (!CheckOpenNotification.empty())
        KarvoAnalyticsManager::instance->LogEvent("Open From Notification");
}

void PushNotification::OnAppFocus(bool focused) {
    if (focused)
        Notifications::Package().Initialize(true);
    else
        SendNotificationAfter(_Minute);
}

void PushNotification::SendNotificationAfter(int Minutes) {
    // Must run before the test below, which relies on _Notifymsg having been cleared when the
    // table is empty.
    RandomTitleSelect();
    if (Minutes <= 0 || _Notifymsg.empty()) return;
    LocalNotification n;
    n.title = _title;
    n.text = _Notifymsg;
    // The default _Minute of 480 gives a delay of 8 hours.
    n.delay = TimeSpan{0, Minutes, 0};
    n.smallIcon = "icon_0";
    n.largeIcon = "icon_1";
    n.customData = kCustomData;
    Notifications::Package().Send(n);
}

void PushNotification::RandomTitleSelect() {
    if (NotificationsDetail.empty()) {
        // Nothing to choose from: no message, so nothing is scheduled.
        _Notifymsg.clear();
        return;
    }
    // The size is passed as the upper bound, so Range must leave that bound out: 3 messages need
    // an index from 0 to 2.
    int index = Random::Range(0, static_cast<int>(NotificationsDetail.size()));
    _title = App::ProductName();
    _Notifymsg = NotificationsDetail[index].MessageString;
}

}  // namespace stuntway
