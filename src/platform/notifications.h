// The local-notification package: schedules notifications that the device shows by itself
// after a delay, cancels pending ones, and tells whether the app was opened by tapping one
// (answering with that notification's custom data).
#pragma once

#include <string>

namespace stuntway {

struct TimeSpan {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    long long TotalSeconds() const { return hours * 3600LL + minutes * 60LL + seconds; }
};

struct LocalNotification {
    std::string title;
    std::string text;
    TimeSpan delay;
    std::string smallIcon;
    std::string largeIcon;
    std::string customData;
};

class NotificationPackage {
public:
    virtual ~NotificationPackage() = default;
    // Sets the package up; with `cancelPending` every scheduled notification is cancelled.
    virtual void Initialize(bool cancelPending) = 0;
    // Schedules a notification `delay` from now; returns its id.
    virtual int Send(const LocalNotification& notification) = 0;
    // The custom data of the notification whose tap opened the app, or "" when none did.
    virtual std::string OpenedFromCustomData() const = 0;
};

class Notifications {
public:
    // Installs the package (not owned); without one, a package that schedules nothing.
    static void Use(NotificationPackage* package);
    static NotificationPackage& Package();
};

}  // namespace stuntway
