/*
 * Enters the component classes of the menus, the completion and failure screens, the showroom, the
 * medals and the best runs into ComponentRegistry, by one call per class. The call carries the
 * class as its template argument and passes no object, so no scene has to be loaded for it.
 */
#include "game_flow/registration.h"

#include "core/describe.h"
#include "game_flow/best_runs.h"
#include "game_flow/bootstrap.h"
#include "game_flow/completion.h"
#include "game_flow/failure.h"
#include "game_flow/gameplay_controller.h"
#include "game_flow/main_menu.h"
#include "game_flow/medals.h"
#include "game_flow/scene_helpers.h"
#include "game_flow/scene_wiring.h"
#include "game_flow/showroom.h"
#include "game_flow/store_notice.h"

namespace stuntway {

// A new component class in these headers needs its own line here, and its header among the
// includes, to be registered by this function.
void RegisterGameFlowClasses() {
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
    ComponentRegistry::Register<PlayerCameraTarget>();
    ComponentRegistry::Register<PointsPanelReveal>();
    ComponentRegistry::Register<ShowroomCard>();
    ComponentRegistry::Register<ShowroomTurntable>();
    ComponentRegistry::Register<LevelMedalBadges>();
    ComponentRegistry::Register<FinishMedal>();
    ComponentRegistry::Register<BestRunRecorder>();
    ComponentRegistry::Register<LevelBestTimes>();
}

}  // namespace stuntway
