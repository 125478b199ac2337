// The `game` functions of later areas are installed here, one call per area.
#include <lua.hpp>

#include "automation/script_runner.h"

namespace stuntway::automation {

void InstallExtensions(lua_State* L, GameHost& host) {
    (void)L;
    (void)host;
}

}  // namespace stuntway::automation
