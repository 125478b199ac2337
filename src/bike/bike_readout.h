// The bike's on-screen readout and key help: road speed in whole km/h, gear from 1, "ESP" green
// while on, "REAR" red while reverse is engaged, and nine boxes of key help at fixed pixels.
// Drawn from BikeController::OnOverlay; positions of the readout scale with the screen.
#pragma once

#include <string>

namespace stuntway {

class BikeController;

// Whole km/h, halves rounded away from zero ("3" for 2.5); "0" for a value that is not finite.
std::string FormatBikeSpeed(float kmh);
// CurrentGear + 1 as text.
std::string FormatBikeGear(int gear);
// Draws the readout for `bike` on a screen of `width` x `height` pixels.
void DrawBikeReadout(const BikeController& bike, int width, int height);

}  // namespace stuntway
