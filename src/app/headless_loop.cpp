/*
 * Steps the runtime by fixed time slices, checking for quit before each frame.
 */
#include "app/headless_loop.h"

namespace stuntway {

void RunHeadlessFrames(Runtime& runtime, long long frames) {
    for (long long i = 0; i < frames && !runtime.QuitRequested(); ++i)
        runtime.Frame(kHeadlessFrameSeconds);
}

}  // namespace stuntway
