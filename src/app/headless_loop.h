// The headless loop: a virtual clock that runs frames as fast as the CPU allows.
#pragma once

#include "app/runtime.h"

namespace stuntway {

inline constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;

// Runs `frames` frames of kHeadlessFrameSeconds, or until quit is requested.
void RunHeadlessFrames(Runtime& runtime, long long frames);

}  // namespace stuntway
