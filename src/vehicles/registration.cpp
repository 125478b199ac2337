/*
 * Enters vehicle component classes, among them the driving controls, the spike handler Pplayer,
 * the sound, the effects and the ghost car, in the ComponentRegistry through one call,
 * RegisterVehicleClasses.
 */
#include "vehicles/registration.h"

#include "core/describe.h"
#include "vehicles/driving_controls.h"
#include "vehicles/ghost_car.h"
#include "vehicles/spike_reaction.h"
#include "vehicles/vehicle_effects.h"
#include "vehicles/vehicle_look.h"
#include "vehicles/vehicle_sound.h"

namespace stuntway {

void RegisterVehicleClasses() {
    ComponentRegistry::Register<DrivingControls>();
    ComponentRegistry::Register<Pplayer>();
    ComponentRegistry::Register<VehicleSound>();
    ComponentRegistry::Register<VehicleEffects>();
    ComponentRegistry::Register<VehicleModelInfo>();
    ComponentRegistry::Register<GhostCar>();
}

}  // namespace stuntway
