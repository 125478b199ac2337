// The game's scenes by build index, and the component classes automation knows by name.
//   0 "Bootstrap"  start-up and services      1 "User"  main menu
//   2 "PlayMenu"   every level of every mode
//   6 "ServiceTest" the service test panel
#pragma once

#include "core/engine.h"

namespace stuntway {

namespace scene_index {
inline constexpr int kBootstrap = 0;
inline constexpr int kUser = 1;
inline constexpr int kPlayMenu = 2;
inline constexpr int kServiceTest = 6;
}  // namespace scene_index

void RegisterScenes(Engine& engine);
void RegisterComponentClasses();

// One builder per scene.
void BuildBootstrapScene(Engine& engine);
void BuildMainMenuScene(Engine& engine);
void BuildPlayMenuScene(Engine& engine);
void BuildServiceTestScene(Engine& engine);

}  // namespace stuntway
