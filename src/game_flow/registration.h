// Registers the menus', gameplay's and scene helpers' components by class name, so that automation
// reaches their class-wide fields before any instance exists.
#pragma once

namespace stuntway {

void RegisterGameFlowClasses();

}  // namespace stuntway
