/*
 * Runs the six registration functions of the art modules once, inside the initialiser of a
 * function-local static, which C++ also guards when several threads make the first call together.
 */
#include "art/game_art.h"

#include "art/backgrounds.h"
#include "art/bike_sounds.h"
#include "art/game_sounds.h"
#include "art/mode_cards.h"
#include "art/reward_pictures.h"
#include "art/widget_pictures.h"

namespace stuntway {

void RegisterGameArt() {
    static const bool registered = [] {
        art::RegisterWidgetPictures();
        art::RegisterModeCards();
        art::RegisterBackgrounds();
        art::RegisterRewardPictures();
        art::RegisterGameSounds();
        art::RegisterBikeSounds();
        return true;
    }();
    (void)registered;
}

}  // namespace stuntway
