// Registers the services' components by class name, so that automation reaches their class-wide
// fields before any instance exists.
#pragma once

namespace stuntway {

void RegisterServiceClasses();

}  // namespace stuntway
