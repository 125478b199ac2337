#include "backends/sdl_gl/sdl_app_services.h"

#include <SDL.h>

#include "core/log.h"

namespace stuntway::sdl_gl {

bool SdlAppServices::OpenURL(const std::string& url) {
    // Only links a browser or store app can take; anything else could start a local program.
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (!starts("http://") && !starts("https://") && !starts("market://") && !starts("mailto:")) {
        Log::Error("link not opened (unsupported scheme): " + url);
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Error(std::string("link not opened: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace stuntway::sdl_gl
