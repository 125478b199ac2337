/*
 * Finds the data folder, reading the environment afresh on every call.
 */
#include "platform/content_dir.h"

#include <cstdlib>

namespace stuntway {

std::string ContentDir() {
    if (const char* env = std::getenv("STUNTWAY_CONTENT_DIR"); env && *env) return env;
    return STUNTWAY_CONTENT_DIR;
}

}  // namespace stuntway
