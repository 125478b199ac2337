// Registers the mini-games package's components by class name, so that automation reaches
// their fields before any instance exists.
#pragma once

namespace stuntway {

void RegisterMiniGameKitClasses();

}  // namespace stuntway
