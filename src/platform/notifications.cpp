/*
 * Holds one process-wide package pointer and falls back to a package that does nothing while the
 * pointer is null, so Package() can return a reference in every case.
 */
#include "platform/notifications.h"

namespace stuntway {
namespace {

class NoNotifications : public NotificationPackage {
public:
    void Initialize(bool) override {}
    int Send(const LocalNotification&) override { return 0; }
    std::string OpenedFromCustomData() const override { return ""; }
};

// Returns the pointer by reference so that Use() can assign through it.
NotificationPackage*& Installed() {
    static NotificationPackage* package = nullptr;
    return package;
}
}  // namespace

void Notifications::Use(NotificationPackage* package) { Installed() = package; }

NotificationPackage& Notifications::Package() {
    static NoNotifications none;
    return Installed() ? *Installed() : none;
}

}  // namespace stuntway
