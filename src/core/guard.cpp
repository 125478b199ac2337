/*
 * Joins class, hook and message into one line, "Class.Hook: message", and logs it as an error.
 */
#include "core/guard.h"

#include <string>

namespace stuntway {

void LogGuardedError(std::string_view className, std::string_view hook, std::string_view what) {
    std::string line;
    line.append(className).append(".").append(hook).append(": ").append(what);
    Log::Error(line);
}

}  // namespace stuntway
