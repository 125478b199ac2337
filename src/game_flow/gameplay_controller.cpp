#include "game_flow/gameplay_controller.h"

namespace stuntway {

void GCPlayUI::Describe(Describer<GCPlayUI>& d) {
    d.Static("isnextClick", &GCPlayUI::isnextClick)
        .Static("tfunction", &GCPlayUI::tfunction)
        .Static("inst", &GCPlayUI::inst);
}

}  // namespace stuntway
