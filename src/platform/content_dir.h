// Where the game's data files live (levels, vehicle specs, tables): $STUNTWAY_CONTENT_DIR when
// set and not empty, otherwise the content folder of the source tree the game was built from.
#pragma once

#include <string>

namespace stuntway {

std::string ContentDir();

}  // namespace stuntway
