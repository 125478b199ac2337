// Guarded `game` functions. A Lua error is a longjmp that skips C++ destructors, so these
// functions report every error, argument checks included, by exception (ScriptError); Guarded<F>
// raises the Lua error only once every C++ value of the call is gone. While one runs, the
// script's memory cap is lifted, so that no allocation error can jump out of it either.
#pragma once

#include <lua.hpp>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace stuntway::automation {

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class... A>
[[noreturn]] void Fail(const char* fmt, A... args) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, fmt, args...);
    throw ScriptError(buf);
}

// The argument checks of the Lua library, throwing instead of raising.
[[noreturn]] void FailArgument(lua_State* L, int arg, const char* expected);
const char* ArgString(lua_State* L, int arg, std::size_t* length = nullptr);
double ArgNumber(lua_State* L, int arg);
lua_Integer ArgInteger(lua_State* L, int arg);

// Marks a game call in progress for the memory cap; defined with the runner.
void SetInGameCall(lua_State* L, bool inCall);

template <int (*F)(lua_State*)>
int Guarded(lua_State* L) {
    char message[1024];
    SetInGameCall(L, true);
    try {
        int results = F(L);
        SetInGameCall(L, false);
        return results;
    } catch (const std::exception& e) {
        std::snprintf(message, sizeof message, "%s", e.what());
    } catch (...) {
        std::snprintf(message, sizeof message, "unexpected error in a game function");
    }
    SetInGameCall(L, false);
    luaL_where(L, 1);
    lua_pushstring(L, message);
    lua_concat(L, 2);
    return lua_error(L);
}

}  // namespace stuntway::automation
