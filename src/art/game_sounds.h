// The game's nine sounds, synthesised: the engine's idle and high-rpm loops, tyre squeal, gear
// change, engine start, the checkpoint chime, the win fanfare, the explosion and the button click.
#pragma once

namespace stuntway::art {

// Registers every clip of clips:: (names.h).
void RegisterGameSounds();

}  // namespace stuntway::art
