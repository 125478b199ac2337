// Values between Lua and the game: numbers, booleans, texts, {x=, y=, z=} positions and lists.
#pragma once

#include "core/value.h"

struct lua_State;

namespace stuntway::automation {

void PushValue(lua_State* L, const Value& v);
Value ToValue(lua_State* L, int index);

}  // namespace stuntway::automation
