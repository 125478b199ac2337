// What a script may do to the system. By default it reads the clock, the environment and files,
// and prints; it cannot run commands, write, rename or remove files, load C modules or binary
// chunks, change the locale, or reach the debug functions that would undo all this (hooks,
// upvalues, the registry). The refused functions stay, raising an error that names
// --script-allow-system, which runs the script without these limits.
#pragma once

struct lua_State;

namespace stuntway::automation {

// After the standard libraries are open, before the script is loaded.
void RestrictSystemAccess(lua_State* L);

}  // namespace stuntway::automation
