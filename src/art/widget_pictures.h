// Buttons, panels, bars and icons: white where the image tint should colour them, with nine-slice
// borders so one picture serves every button size.
#pragma once

namespace stuntway::art {

// Registers button, button_green, rounded, level_tile, bar (also the renderer's slider fill), coin, lock and
// ring.
void RegisterWidgetPictures();

}  // namespace stuntway::art
