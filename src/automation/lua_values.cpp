/*
 * Converts between Values and Lua stack values in both directions. PushValue recurses through
 * lists and builds new Lua tables, while ToValue runs one Converter, whose path and count are
 * shared by the whole recursion. Both directions limit the nesting depth, and what cannot be
 * converted is thrown as a ValueError through Refuse.
 */
#include "automation/lua_values.h"

#include <lua.hpp>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/scene_object.h"

namespace stuntway::automation {
namespace {

[[noreturn]] void Refuse(const std::string& why) { throw ValueError(why); }

// Makes room before pushing, since Lua does not grow its stack by itself when C code pushes.
void Reserve(lua_State* L, int slots) {
    if (!lua_checkstack(L, slots)) Refuse("value nested too deep for the Lua stack");
}

// Leaves exactly one value on the stack unless it throws. Plain values reserve nothing: they use
// the caller's free slot, or inside a list the second of the two slots reserved there.
void PushValueAt(lua_State* L, const Value& v, int depth) {
    if (auto* b = std::get_if<bool>(&v.v)) {
        lua_pushboolean(L, *b);
    } else if (auto* i = std::get_if<int>(&v.v)) {
        lua_pushinteger(L, *i);
    } else if (auto* d = std::get_if<double>(&v.v)) {
        lua_pushnumber(L, *d);
    } else if (auto* s = std::get_if<std::string>(&v.v)) {
        lua_pushlstring(L, s->data(), s->size());
    } else if (auto* p = std::get_if<Vec3>(&v.v)) {
        Reserve(L, 2);
        lua_createtable(L, 0, 3);
        lua_pushnumber(L, p->x);
        lua_setfield(L, -2, "x");
        lua_pushnumber(L, p->y);
        lua_setfield(L, -2, "y");
        lua_pushnumber(L, p->z);
        lua_setfield(L, -2, "z");
    } else if (auto* o = std::get_if<Handle<SceneObject>>(&v.v)) {
        // A handle whose object is gone becomes nil, so a script can test for it.
        if (!o->Exists()) {
            lua_pushnil(L);
            return;
        }
        // The table is a snapshot of the object, not a reference: later changes do not show in it,
        // and ToValue would not turn it back into a handle.
        Reserve(L, 2);
        lua_createtable(L, 0, 2);
        lua_pushstring(L, (*o)->Name().c_str());
        lua_setfield(L, -2, "object");
        lua_pushboolean(L, (*o)->ActiveSelf());
        lua_setfield(L, -2, "active");
    } else if (auto* c = std::get_if<Handle<Component>>(&v.v)) {
        if (!c->Exists()) {
            lua_pushnil(L);
            return;
        }
        Reserve(L, 2);
        lua_createtable(L, 0, 2);
        lua_pushstring(L, (*c)->TypeName());
        lua_setfield(L, -2, "component");
        if ((*c)->Attached()) {
            lua_pushstring(L, (*c)->Object().Name().c_str());
            lua_setfield(L, -2, "object");
        }
    } else if (v.IsList()) {
        // The outermost list has depth 0, so exactly kMaxValueDepth levels are allowed.
        if (depth >= kMaxValueDepth)
            Refuse("lists nested deeper than " + std::to_string(kMaxValueDepth));
        Reserve(L, 2);
        const ValueList& list = v.List();
        // The size is only a hint for preallocation, but it is an int, so a larger list size is
        // clamped.
        lua_createtable(L, static_cast<int>(std::min<std::size_t>(list.size(), INT_MAX)), 0);
        for (std::size_t k = 0; k < list.size(); ++k) {
            PushValueAt(L, list[k], depth + 1);
            // Lua lists start at 1, so entry k goes to k + 1; the call also pops the entry.
            lua_rawseti(L, -2, static_cast<lua_Integer>(k + 1));
        }
    } else {
        lua_pushnil(L);
    }
}

// One conversion: the tables on the way down (for cycles) and the values made so far.
class Converter {
public:
    explicit Converter(lua_State* L) : mL(L) {}

    Value Convert(int index) {
        // Counts tables as well as their entries over the whole conversion, which also bounds a
        // table that is reached many times by different ways.
        if (++mCount > kMaxValueCount)
            Refuse("too many values (more than " + std::to_string(kMaxValueCount) + ")");
        switch (lua_type(mL, index)) {
            case LUA_TBOOLEAN: return Value(static_cast<bool>(lua_toboolean(mL, index)));
            case LUA_TNUMBER: return Number(index, "number");
            case LUA_TSTRING: {
                // The explicit length keeps zero bytes inside the string.
                std::size_t n = 0;
                const char* s = lua_tolstring(mL, index, &n);
                return Value(std::string(s, n));
            }
            case LUA_TTABLE: return Table(index);
            default: return Value();
        }
    }

private:
    Value Number(int index, const std::string& what) {
        // This tests Lua's own number kind, not the value: 3 becomes an int, while 3.0 stays a
        // double.
        if (lua_isinteger(mL, index)) {
            lua_Integer i = lua_tointeger(mL, index);
            if (i < INT_MIN || i > INT_MAX)
                Refuse("integer " + std::to_string(i) + " does not fit a 32-bit int");
            return Value(static_cast<int>(i));
        }
        double d = lua_tonumber(mL, index);
        // The float limit holds for plain numbers too; Coordinate relies on it when it narrows the
        // result to float.
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) Refuse(what + " is out of range");
        return Value(d);
    }

    // A raw field, so that no __index can run (and raise) while C++ values are live.
    int RawField(int index, const char* name) {
        lua_pushstring(mL, name);
        return lua_rawget(mL, index);
    }

    float Coordinate(int index, const char* name) {
        int type = RawField(index, name);
        float c = 0;   // an absent coordinate is 0
        // Tests the type itself, so the string "5" is refused rather than converted.
        if (type == LUA_TNUMBER) {
            Value v = Number(-1, std::string("position.") + name);
            c = static_cast<float>(v.AsDouble());
        } else if (type != LUA_TNIL) {
            Refuse(std::string("position.") + name + " must be a number, not " +
                   lua_typename(mL, type));
        }
        lua_pop(mL, 1);
        return c;
    }

    Value Table(int index) {
        const void* id = lua_topointer(mL, index);
        // The path holds only the enclosing tables. A table listed twice side by side is converted
        // twice, while one inside itself is refused.
        if (std::find(mPath.begin(), mPath.end(), id) != mPath.end())
            Refuse("the table contains itself");
        if (static_cast<int>(mPath.size()) >= kMaxValueDepth)
            Refuse("tables nested deeper than " + std::to_string(kMaxValueDepth));
        Reserve(mL, 3);
        // A numeric x alone decides: {x=1} is the position (1, 0, 0), and {1, 2, x=5} is (5, 0, 0)
        // with its entries ignored. Without it the table is read as a list, so {a=1} gives an
        // empty one.
        bool isPosition = RawField(index, "x") == LUA_TNUMBER;
        lua_pop(mL, 1);
        if (isPosition) {
            Vec3 p;
            p.x = Coordinate(index, "x");
            p.y = Coordinate(index, "y");
            p.z = Coordinate(index, "z");
            return Value(p);
        }
        mPath.push_back(id);
        ValueList list;
        lua_Integer n = static_cast<lua_Integer>(lua_rawlen(mL, index));
        // A longer table is refused by the count anyway, so no more than that is reserved.
        list.reserve(static_cast<std::size_t>(std::min<lua_Integer>(n, kMaxValueCount)));
        for (lua_Integer i = 1; i <= n; ++i) {
            lua_rawgeti(mL, index, i);
            // Convert needs an absolute index, as a nested table pushes more values and -1 would
            // then mean another one.
            list.push_back(Convert(lua_gettop(mL)));
            lua_pop(mL, 1);
        }
        mPath.pop_back();
        return Value(std::move(list));
    }

    lua_State* mL;
    std::vector<const void*> mPath;
    std::size_t mCount = 0;
};

}  // namespace

void PushValue(lua_State* L, const Value& v) { PushValueAt(L, v, 0); }

// A negative index is made absolute first, because the pushes during the conversion would shift
// its meaning.
Value ToValue(lua_State* L, int index) { return Converter(L).Convert(lua_absindex(L, index)); }

}  // namespace stuntway::automation
