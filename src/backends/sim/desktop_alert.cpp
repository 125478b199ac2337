// The native alert of a window build: SDL's message box, which waits until the player closes
// it (the game stands still meanwhile, as under a modal alert).
#include <SDL.h>

#include "backends/sim/sim_android_bridge.h"

namespace stuntway::sim {

bool ShowDesktopAlert(const std::string& title, const std::string& message) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(),
                                    nullptr) == 0;
}

}  // namespace stuntway::sim
