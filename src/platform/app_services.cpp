/*
 * Forwards app requests to the installed services, or to a recorder when there are none, and logs
 * quit requests and links that failed to open.
 */
#include "platform/app_services.h"

#include "core/log.h"

namespace stuntway {
namespace {
AppServices*& Installed() {
    static AppServices* services = nullptr;
    return services;
}
}  // namespace

void App::Use(AppServices* services) { Installed() = services; }

AppServices& App::Services() {
    static RecordingAppServices fallback;
    return Installed() ? *Installed() : fallback;
}

void App::Quit() {
    // Logged first, because an installed service may end the process inside Quit.
    Log::Info("quit requested");
    Services().Quit();
}

bool App::OpenURL(const std::string& url) {
    bool ok = Services().OpenURL(url);
    if (!ok) Log::Error("no application opened " + url);
    return ok;
}

std::string App::PackageId() { return Services().PackageId(); }
std::string App::ProductName() { return Services().ProductName(); }

}  // namespace stuntway
