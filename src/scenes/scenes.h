// The game's scenes by build index, and the component classes automation knows by name.
//   0 "Bootstrap"  start-up and services      1 "User"  main menu
//   2 "PlayMenu"   every level of every mode
//   3 "Rewards"    the reward mini-games
//   4 "BikeMenu"   the bike-choice menu      5 "BikeSport", 7 "BikeChopper", 8 "BikeMotard",
//   6 "ServiceTest" the service test panel   9 "BikeMobile"  the bike demo scenes
#pragma once

#include "core/engine.h"

namespace stuntway {

namespace scene_index {
inline constexpr int kBootstrap = 0;
inline constexpr int kUser = 1;
inline constexpr int kPlayMenu = 2;
inline constexpr int kRewards = 3;
inline constexpr int kBikeMenu = 4;
inline constexpr int kBikeSport = 5;
inline constexpr int kServiceTest = 6;
inline constexpr int kBikeChopper = 7;
inline constexpr int kBikeMotard = 8;
inline constexpr int kBikeMobile = 9;
}  // namespace scene_index

void RegisterScenes(Engine& engine);
void RegisterComponentClasses();

// One builder per scene.
void BuildBootstrapScene(Engine& engine);
void BuildMainMenuScene(Engine& engine);
void BuildPlayMenuScene(Engine& engine);
void BuildRewardsScene(Engine& engine);
void BuildServiceTestScene(Engine& engine);
void BuildBikeMenuScene(Engine& engine);
void BuildBikeSportScene(Engine& engine);
void BuildBikeChopperScene(Engine& engine);
void BuildBikeMotardScene(Engine& engine);
void BuildBikeMobileScene(Engine& engine);

}  // namespace stuntway
