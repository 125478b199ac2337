/*
 * Holds the one installed analytics service and hands it out, with an in-memory recorder standing
 * in while none is installed.
 */
#include "platform/analytics_service.h"

namespace stuntway {
namespace {
AnalyticsService*& Installed() {
    static AnalyticsService* service = nullptr;
    return service;
}
}  // namespace

void Analytics::Use(AnalyticsService* service) { Installed() = service; }

AnalyticsService& Analytics::Service() {
    static RecordingAnalyticsService fallback;
    return Installed() ? *Installed() : fallback;
}

}  // namespace stuntway
