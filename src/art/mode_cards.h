// The three mode cards of the mode selection: a light card with a picture of the mode's tracks
// above its label and a road stripe along the bottom, drawn at the picture's own aspect.
#pragma once

namespace stuntway::art {

// Registers mode_ramps, mode_impossible and mode_deadly.
void RegisterModeCards();

}  // namespace stuntway::art
