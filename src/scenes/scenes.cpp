#include "scenes/scenes.h"

#include "core/describe.h"
#include "game_flow/bootstrap.h"
#include "game_flow/completion.h"
#include "game_flow/driving_controls.h"
#include "game_flow/failure.h"
#include "game_flow/gameplay_controller.h"
#include "game_flow/main_menu.h"
#include "game_flow/scene_helpers.h"
#include "game_flow/scene_wiring.h"
#include "game_flow/store_notice.h"
#include "game_flow/vehicle_sound.h"
#include "platform/ui.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"
#include "services/native_alert.h"
#include "services/push_notification.h"
#include "services/service_test_panel.h"
#include "track/checkpoint.h"
#include "track/hazard_mover.h"
#include "track/lights.h"
#include "track/nitro.h"
#include "track/spike_hazard.h"

namespace stuntway {

void RegisterScenes(Engine& engine) {
    engine.RegisterScene("Bootstrap", scene_index::kBootstrap, BuildBootstrapScene);
    engine.RegisterScene("User", scene_index::kUser, BuildMainMenuScene);
    engine.RegisterScene("PlayMenu", scene_index::kPlayMenu, BuildPlayMenuScene);
    engine.RegisterScene("ServiceTest", scene_index::kServiceTest, BuildServiceTestScene);
}

void RegisterComponentClasses() {
    ComponentRegistry::Register<UiRect>();
    ComponentRegistry::Register<Canvas>();
    ComponentRegistry::Register<Image>();
    ComponentRegistry::Register<Text>();
    ComponentRegistry::Register<Button>();
    ComponentRegistry::Register<Slider>();
    ComponentRegistry::Register<Animator>();
    ComponentRegistry::Register<PlayerPrefManager>();
    ComponentRegistry::Register<GCHCI>();
    ComponentRegistry::Register<StoreNoticePanel>();
    ComponentRegistry::Register<GCPlayUI>();
    ComponentRegistry::Register<GCParkingbarScrip>();
    ComponentRegistry::Register<completecash>();
    ComponentRegistry::Register<endpartiii>();
    ComponentRegistry::Register<GCFailScript>();
    ComponentRegistry::Register<Handling>();
    ComponentRegistry::Register<GCnewone>();
    ComponentRegistry::Register<DrivingControls>();
    ComponentRegistry::Register<PlayerCameraTarget>();
    ComponentRegistry::Register<PointsPanelReveal>();
    ComponentRegistry::Register<KarvoAdsManager>();
    ComponentRegistry::Register<KarvoAnalyticsManager>();
    ComponentRegistry::Register<PushNotification>();
    ComponentRegistry::Register<KarvoAllPluginsDonotDestroy>();
    ComponentRegistry::Register<LumoNativePopup_Example>();
    ComponentRegistry::Register<TestAllPluginsDemo>();
    ComponentRegistry::Register<cpgetter>();
    ComponentRegistry::Register<nos>();
    ComponentRegistry::Register<lightchager>();
    ComponentRegistry::Register<HazardMover>();
    ComponentRegistry::Register<Pplayer>();
    ComponentRegistry::Register<VehicleSound>();
}

}  // namespace stuntway
