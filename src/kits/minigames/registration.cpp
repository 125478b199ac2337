/*
 * Lists the package's component types for the registry one by one; a new component needs its own
 * line here, since nothing in this function discovers types.
 */
#include "kits/minigames/registration.h"

#include "core/describe.h"
#include "kits/minigames/free_turn_controller.h"
#include "kits/minigames/prize_wheel.h"
#include "kits/minigames/sector_disc.h"
#include "kits/minigames/treasure_hunt.h"

namespace stuntway {

void RegisterMiniGameKitClasses() {
    ComponentRegistry::Register<SectorDisc>();
    ComponentRegistry::Register<PrizeWheel>();
    ComponentRegistry::Register<FreeTurnController>();
    ComponentRegistry::Register<TreasureSlot>();
    ComponentRegistry::Register<TreasureHunt>();
}

}  // namespace stuntway
