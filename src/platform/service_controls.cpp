/*
 * Keeps one borrowed pointer in a function-local static, null until Use sets it and again after
 * Use(nullptr).
 */
#include "platform/service_controls.h"

namespace stuntway {
namespace {
ServiceControls*& Slot() {
    static ServiceControls* controls = nullptr;
    return controls;
}
}  // namespace

void ServiceControls::Use(ServiceControls* controls) { Slot() = controls; }
ServiceControls* ServiceControls::Installed() { return Slot(); }

}  // namespace stuntway
