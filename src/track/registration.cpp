/*
 * Enters the track's component classes into ComponentRegistry through one function.
 */
#include "track/registration.h"

#include "core/describe.h"
#include "track/checkpoint.h"
#include "track/hazard_mover.h"
#include "track/lights.h"
#include "track/nitro.h"
#include "track/wreck.h"

namespace stuntway {

// Types go in as template arguments, so each one's declaration must be included above.
void RegisterTrackClasses() {
    ComponentRegistry::Register<cpgetter>();
    ComponentRegistry::Register<nos>();
    ComponentRegistry::Register<lightchager>();
    ComponentRegistry::Register<HazardMover>();
    ComponentRegistry::Register<Wreck>();
}

}  // namespace stuntway
