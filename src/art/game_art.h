// The game's art: every picture and sound registered by name with the platform's registries
// (pictures.h, audio_clips.h). Made when first used, so registering costs nothing at start.
#pragma once

namespace stuntway {

// Registers the game's pictures and clips; called at every start, and only the first call of a
// run registers.
void RegisterGameArt();

}  // namespace stuntway
