#include "automation/script_sandbox.h"

#include <lua.hpp>

#include <initializer_list>

namespace stuntway::automation {
namespace {

constexpr const char* kAllow = "--script-allow-system allows it";

// Raises "<name> is off in scripts"; the name is the closure's upvalue.
int Refused(lua_State* L) {
    const char* name = lua_tostring(L, lua_upvalueindex(1));
    return luaL_error(L, "%s is off in scripts; %s", name ? name : "this function", kAllow);
}

// Replaces lib.name (lib on top of the stack) with `fn`, which gets the original, or with a
// refusal when `fn` is null.
void Replace(lua_State* L, const char* lib, const char* name, lua_CFunction fn = nullptr) {
    if (fn) {
        lua_getfield(L, -1, name);
        lua_pushcclosure(L, fn, 1);
    } else {
        lua_pushfstring(L, "%s.%s", lib, name);
        lua_pushcclosure(L, Refused, 1);
    }
    lua_setfield(L, -2, name);
}

// Calls the original (upvalue 1) with the arguments as they are now.
int CallOriginal(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Sets argument `arg` to "t": text chunks only (a binary chunk is not checked and can crash Lua).
int TextOnly(lua_State* L, int arg) {
    if (lua_gettop(L) < arg) lua_settop(L, arg);
    lua_pushliteral(L, "t");
    lua_replace(L, arg);
    return CallOriginal(L);
}

int Load(lua_State* L) { return TextOnly(L, 3); }       // load(chunk, name, mode, env)
int LoadFile(lua_State* L) { return TextOnly(L, 2); }   // loadfile(name, mode, env)

int DoFile(lua_State* L) {
    const char* name = luaL_optstring(L, 1, nullptr);
    lua_settop(L, 1);
    if (luaL_loadfilex(L, name, "t") != LUA_OK) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

bool ReadMode(const char* mode) {
    if (*mode++ != 'r') return false;
    while (*mode == 'b') ++mode;
    return *mode == '\0';
}

int Open(lua_State* L) {
    const char* mode = luaL_optstring(L, 2, "r");
    if (!ReadMode(mode))
        return luaL_error(L, "io.open in mode \"%s\": writing files is off in scripts; %s", mode,
                          kAllow);
    return CallOriginal(L);
}

// io.output() reads the current output; io.output(file) sets an open file; a name would open
// one for writing.
int Output(lua_State* L) {
    if (!lua_isnoneornil(L, 1) && lua_type(L, 1) != LUA_TUSERDATA)
        return luaL_error(L, "io.output of a file name is off in scripts; %s", kAllow);
    return CallOriginal(L);
}

int SetLocale(lua_State* L) {
    if (!lua_isnoneornil(L, 1))
        return luaL_error(L, "os.setlocale can only read the locale in scripts; %s", kAllow);
    return CallOriginal(L);
}

// A module found on package.path, loaded as text.
int SearchLuaText(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchpath");
    lua_pushvalue(L, 1);
    lua_getfield(L, -3, "path");
    lua_call(L, 2, 2);
    if (lua_isnil(L, -2)) return 1;   // the places looked in
    const char* file = lua_tostring(L, -2);
    if (luaL_loadfilex(L, file, "t") != LUA_OK)
        return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, file,
                          lua_tostring(L, -1));
    lua_pushstring(L, file);
    return 2;
}

int SearchC(lua_State* L) {
    lua_pushfstring(L, "\n\tC modules are off in scripts (%s)", kAllow);
    return 1;
}

}  // namespace

void RestrictSystemAccess(lua_State* L) {
    lua_pushglobaltable(L);
    Replace(L, "_G", "load", Load);
    Replace(L, "_G", "loadfile", LoadFile);
    lua_pushcfunction(L, DoFile);
    lua_setfield(L, -2, "dofile");
    lua_pop(L, 1);

    lua_getglobal(L, "os");
    for (const char* name : {"execute", "remove", "rename", "tmpname"}) Replace(L, "os", name);
    Replace(L, "os", "setlocale", SetLocale);
    lua_pop(L, 1);

    lua_getglobal(L, "io");
    Replace(L, "io", "popen");
    Replace(L, "io", "tmpfile");
    Replace(L, "io", "open", Open);
    Replace(L, "io", "output", Output);
    lua_pop(L, 1);

    lua_getglobal(L, "package");
    Replace(L, "package", "loadlib");
    lua_getfield(L, -1, "searchers");   // preload, Lua files, C libraries, C all-in-one
    lua_pushcfunction(L, SearchLuaText);
    lua_rawseti(L, -2, 2);
    lua_pushcfunction(L, SearchC);
    lua_rawseti(L, -2, 3);
    lua_pushnil(L);
    lua_rawseti(L, -2, 4);
    lua_pop(L, 1);
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_pop(L, 1);

    lua_getglobal(L, "debug");
    for (const char* name : {"sethook", "getregistry", "getupvalue", "setupvalue", "upvaluejoin"})
        Replace(L, "debug", name);
    lua_pop(L, 1);
}

}  // namespace stuntway::automation
