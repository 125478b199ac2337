// Registers the motorbike's components by class name, so that automation reaches their fields
// and class-wide fields before any instance exists.
#pragma once

namespace stuntway {

void RegisterBikeClasses();

}  // namespace stuntway
