/*
 * Ties each scene's name and build index to the function that builds it, and gathers the component
 * registration of every module into one call.
 */
#include "scenes/scenes.h"

#include "bike/registration.h"
#include "game_flow/registration.h"
#include "platform/registration.h"
#include "rewards/registration.h"
#include "services/registration.h"
#include "track/registration.h"
#include "vehicles/registration.h"

namespace stuntway {

// Each call passes its index explicitly, so the order here need not follow the numbers:
// ServiceTest is 6 yet comes before BikeMenu, which is 4.
void RegisterScenes(Engine& engine) {
    engine.RegisterScene("Bootstrap", scene_index::kBootstrap, BuildBootstrapScene);
    engine.RegisterScene("User", scene_index::kUser, BuildMainMenuScene);
    engine.RegisterScene("PlayMenu", scene_index::kPlayMenu, BuildPlayMenuScene);
    engine.RegisterScene("Rewards", scene_index::kRewards, BuildRewardsScene);
    engine.RegisterScene("ServiceTest", scene_index::kServiceTest, BuildServiceTestScene);
    engine.RegisterScene("BikeMenu", scene_index::kBikeMenu, BuildBikeMenuScene);
    engine.RegisterScene("BikeSport", scene_index::kBikeSport, BuildBikeSportScene);
    engine.RegisterScene("BikeChopper", scene_index::kBikeChopper, BuildBikeChopperScene);
    engine.RegisterScene("BikeMotard", scene_index::kBikeMotard, BuildBikeMotardScene);
    engine.RegisterScene("BikeMobile", scene_index::kBikeMobile, BuildBikeMobileScene);
}

// Each module lists its own classes; a new module needs its call added here.
void RegisterComponentClasses() {
    RegisterPlatformClasses();
    RegisterTrackClasses();
    RegisterVehicleClasses();
    RegisterGameFlowClasses();
    RegisterServiceClasses();
    RegisterBikeClasses();
    RegisterRewardClasses();
}

}  // namespace stuntway
