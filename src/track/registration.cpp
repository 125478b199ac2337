#include "track/registration.h"

#include "core/describe.h"
#include "track/checkpoint.h"
#include "track/hazard_mover.h"
#include "track/lights.h"
#include "track/nitro.h"

namespace stuntway {

void RegisterTrackClasses() {
    ComponentRegistry::Register<cpgetter>();
    ComponentRegistry::Register<nos>();
    ComponentRegistry::Register<lightchager>();
    ComponentRegistry::Register<HazardMover>();
}

}  // namespace stuntway
