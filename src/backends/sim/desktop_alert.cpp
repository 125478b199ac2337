// The desktop's own message box, for a window build with no window open (a window shows the
// alert as an in-game panel, alert_panel.h): SDL's box waits until the player closes it.
#include <SDL.h>

#include "backends/sim/sim_android_bridge.h"

namespace stuntway::sim {

bool ShowDesktopAlert(const std::string& title, const std::string& message) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(),
                                    nullptr) == 0;
}

}  // namespace stuntway::sim
