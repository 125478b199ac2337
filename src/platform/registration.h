// Registers the UI widgets and audio sources by class name, so that automation reaches their
// class-wide fields before any instance exists.
#pragma once

namespace stuntway {

void RegisterPlatformClasses();

}  // namespace stuntway
