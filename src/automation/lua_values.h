// Values between Lua and the game: numbers, booleans, texts, {x=, y=, z=} positions and lists.
// Tables are read raw, so no script code runs while a value is built, and what no game value
// can hold is refused with a ValueError: a table that contains itself, nesting deeper than
// kMaxValueDepth, more than kMaxValueCount values, integers past 32 bits, numbers past a float.
#pragma once

#include <cstddef>
#include <stdexcept>

#include "core/value.h"

struct lua_State;

namespace stuntway::automation {

inline constexpr int kMaxValueDepth = 32;
inline constexpr std::size_t kMaxValueCount = 100'000;

struct ValueError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws ValueError when the Lua stack cannot hold the value's nesting.
void PushValue(lua_State* L, const Value& v);
// Throws ValueError for what no game value can hold; nil and functions give an empty value.
Value ToValue(lua_State* L, int index);

}  // namespace stuntway::automation
