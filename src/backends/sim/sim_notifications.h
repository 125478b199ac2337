// The simulated local-notification package. Pending notifications are kept in a file in the
// data directory (written whole and renamed into place, so a killed process leaves the old or
// the new list, never half of one). When the services start, every notification whose time has
// come is delivered (one log line each) and leaves the list; if the run was started by tapping
// one (--tap-notification), the package answers with that notification's custom data. A list
// that cannot be read is dropped with one error line naming the file; a bad entry costs itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/notifications.h"

namespace stuntway::sim {

class SimNotifications : public NotificationPackage {
public:
    struct Pending {
        int id = 0;
        long long due = 0;   ///< wall-clock s since the epoch
        LocalNotification notification;
    };
    using WallClock = std::function<long long()>;

    // `path` empty: in memory only. `tapped`: this start came from tapping a delivered one.
    SimNotifications(std::string path, WallClock clock, bool tapped);

    void Initialize(bool cancelPending) override;
    int Send(const LocalNotification& notification) override;
    std::string OpenedFromCustomData() const override { return mOpenedFrom; }

    const std::vector<Pending>& PendingList() const { return mPending; }
    // Delivered when the services started.
    const std::vector<LocalNotification>& Delivered() const { return mDelivered; }

    static long long SystemClock();

private:
    void Load();
    void Save() const;
    // The next id not pending; ids wrap from the largest int back to 1.
    int TakeId();

    std::string mPath;
    WallClock mClock;
    int mNextId = 1;
    std::vector<Pending> mPending;
    std::vector<LocalNotification> mDelivered;
    std::string mOpenedFrom;
};

}  // namespace stuntway::sim
