// PushNotification: brings the player back. Losing focus schedules one local notification
// `_Minute` minutes ahead, titled with the product name and carrying a random message of the
// table; gaining focus cancels every pending one. At start it reports "Open From Notification"
// when a tap on one of them opened the app.
#pragma once

#include <string>
#include <vector>

#include "core/describe.h"

namespace stuntway {

struct Notific_Data {
    std::string TitleString;
    std::string MessageString;
};

class PushNotification : public Component {
    SW_COMPONENT(PushNotification)
public:
    static void Describe(Describer<PushNotification>& d);

    std::vector<Notific_Data> NotificationsDetail;
    int _Minute = 480;
    std::string _title;
    std::string _Notifymsg;
    std::string CheckOpenNotification;

    static constexpr const char* kCustomData = "OpenFromNotification";

    void OnStart() override;
    void OnAppFocus(bool focused) override;

    void SendNotificationAfter(int Minutes);
    void RandomTitleSelect();
};

}  // namespace stuntway
