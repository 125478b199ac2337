/*
 * Passes the motorbike's component types to ComponentRegistry, one template call for each, with no
 * instance involved. A further component that has to be reachable by class name this early needs
 * its own call here and its header above.
 */
#include "bike/registration.h"

#include "bike/bike_audio.h"
#include "bike/bike_controller.h"
#include "bike/camorbit.h"
#include "bike/car_script.h"
#include "bike/control_hub.h"
#include "bike/control_hub_touch.h"
#include "bike/start_script.h"
#include "bike/store_camera.h"
#include "core/describe.h"

namespace stuntway {

void RegisterBikeClasses() {
    ComponentRegistry::Register<BikeController>();
    ComponentRegistry::Register<controlHub>();
    ComponentRegistry::Register<BikeHubInput>();
    ComponentRegistry::Register<BikeTouchControls>();
    ComponentRegistry::Register<BikeAudio>();
    ComponentRegistry::Register<camorbit>();
    ComponentRegistry::Register<StoreCamera>();
    ComponentRegistry::Register<startScript>();
    ComponentRegistry::Register<carScript>();
}

}  // namespace stuntway
