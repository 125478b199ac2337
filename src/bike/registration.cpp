#include "bike/registration.h"

#include "bike/bike_controller.h"
#include "bike/control_hub.h"
#include "bike/control_hub_touch.h"
#include "core/describe.h"

namespace stuntway {

void RegisterBikeClasses() {
    ComponentRegistry::Register<BikeController>();
    ComponentRegistry::Register<controlHub>();
    ComponentRegistry::Register<BikeHubInput>();
    ComponentRegistry::Register<BikeTouchControls>();
}

}  // namespace stuntway
