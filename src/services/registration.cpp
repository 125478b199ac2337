/*
 * Hands the six service component classes to ComponentRegistry in one call; a further service
 * component needs its own Register line here before this function makes it known to the registry.
 */
#include "services/registration.h"

#include "core/describe.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"
#include "services/native_alert.h"
#include "services/push_notification.h"
#include "services/service_test_panel.h"

namespace stuntway {

void RegisterServiceClasses() {
    ComponentRegistry::Register<KarvoAdsManager>();
    ComponentRegistry::Register<KarvoAnalyticsManager>();
    ComponentRegistry::Register<PushNotification>();
    ComponentRegistry::Register<KarvoAllPluginsDonotDestroy>();
    ComponentRegistry::Register<LumoNativePopup_Example>();
    ComponentRegistry::Register<TestAllPluginsDemo>();
}

}  // namespace stuntway
