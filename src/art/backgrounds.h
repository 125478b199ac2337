// Full-screen backgrounds, cropped to cover the screen: dusk and daylight landscapes with an
// elevated stunt track on pillars behind the menus, and patterned gradients behind panels full of
// buttons.
#pragma once

namespace stuntway::art {

// Registers bg_splash, bg_menu_0 .. bg_menu_3, bg_modes, bg_levels and bg_loading.
void RegisterBackgrounds();

}  // namespace stuntway::art
