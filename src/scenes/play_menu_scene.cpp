// The gameplay scene "PlayMenu". Its tracks, vehicles and panels are built with the gameplay
// controller; until then the scene is empty.
#include "scenes/scenes.h"

namespace stuntway {

void BuildPlayMenuScene(Engine&) {}

}  // namespace stuntway
