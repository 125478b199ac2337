// How the C allocator is set for a windowed game. The software rasteriser, the shader compiler
// and the pictures make and drop many blocks of a few hundred kilobytes to a few megabytes while
// the game starts; left to itself the allocator raises its threshold for handing such blocks
// straight back to the system after the first one is freed, and the later ones then stay in the
// heap as holes that count as resident for the whole run.
#pragma once

namespace stuntway {

// Pins the large-block threshold at the allocator's own starting value, so that large blocks
// go back to the system when freed, and lets the heap keep a few megabytes free at its top,
// which the rasteriser takes and gives back every frame. Call once, before other threads start.
// False when this C library has no such settings or refused one.
bool SetWindowedAllocator();

}  // namespace stuntway
