/*
 * Reads typed arguments from the Lua stack; a failed conversion goes through FailArgument, which
 * throws and so never returns here.
 */
#include "automation/lua_guard.h"

namespace stuntway::automation {

void FailArgument(lua_State* L, int arg, const char* expected) {
    lua_Debug ar;
    const char* name = "?";
    // Level 0 is the running function; Lua may find no name for it, and then "?" stays.
    if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar) && ar.name) name = ar.name;
    Fail("bad argument #%d to '%s' (%s expected, got %s)", arg, name, expected,
         luaL_typename(L, arg));
}

const char* ArgString(lua_State* L, int arg, std::size_t* length) {
    // Numbers convert in place, as the library's check does; nothing else runs.
    const char* s = lua_tolstring(L, arg, length);
    if (!s) FailArgument(L, arg, "string");
    return s;
}

double ArgNumber(lua_State* L, int arg) {
    int isNumber = 0;
    double d = lua_tonumberx(L, arg, &isNumber);
    if (!isNumber) FailArgument(L, arg, "number");
    return d;
}

lua_Integer ArgInteger(lua_State* L, int arg) {
    int isInteger = 0;
    lua_Integer i = lua_tointegerx(L, arg, &isInteger);
    // 1.5 is a number without an integer form, so it reports "integer expected"; a table reports
    // "number expected".
    if (!isInteger) FailArgument(L, arg, lua_isnumber(L, arg) ? "integer" : "number");
    return i;
}

}  // namespace stuntway::automation
