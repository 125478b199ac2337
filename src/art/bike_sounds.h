// The motorbike's five sounds, synthesised: the idle and high-rpm engine loops (a single
// cylinder's exhaust bark rather than the car's smoother rumble), the start-up, the gear change
// and the rear-tyre skid.
#pragma once

namespace stuntway::art {

// Registers the bike clips of clips:: (names.h).
void RegisterBikeSounds();

}  // namespace stuntway::art
