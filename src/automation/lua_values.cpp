#include "automation/lua_values.h"

#include <lua.hpp>

#include "core/component.h"
#include "core/scene_object.h"

namespace stuntway::automation {

void PushValue(lua_State* L, const Value& v) {
    if (auto* b = std::get_if<bool>(&v.v)) {
        lua_pushboolean(L, *b);
    } else if (auto* i = std::get_if<int>(&v.v)) {
        lua_pushinteger(L, *i);
    } else if (auto* d = std::get_if<double>(&v.v)) {
        lua_pushnumber(L, *d);
    } else if (auto* s = std::get_if<std::string>(&v.v)) {
        lua_pushlstring(L, s->data(), s->size());
    } else if (auto* p = std::get_if<Vec3>(&v.v)) {
        lua_createtable(L, 0, 3);
        lua_pushnumber(L, p->x);
        lua_setfield(L, -2, "x");
        lua_pushnumber(L, p->y);
        lua_setfield(L, -2, "y");
        lua_pushnumber(L, p->z);
        lua_setfield(L, -2, "z");
    } else if (auto* o = std::get_if<Handle<SceneObject>>(&v.v)) {
        if (!o->Exists()) {
            lua_pushnil(L);
            return;
        }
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
        lua_createtable(L, 0, 2);
        lua_pushstring(L, (*c)->TypeName());
        lua_setfield(L, -2, "component");
        if ((*c)->Attached()) {
            lua_pushstring(L, (*c)->Object().Name().c_str());
            lua_setfield(L, -2, "object");
        }
    } else if (v.IsList()) {
        const ValueList& list = v.List();
        lua_createtable(L, static_cast<int>(list.size()), 0);
        for (std::size_t k = 0; k < list.size(); ++k) {
            PushValue(L, list[k]);
            lua_rawseti(L, -2, static_cast<lua_Integer>(k + 1));
        }
    } else {
        lua_pushnil(L);
    }
}

Value ToValue(lua_State* L, int index) {
    index = lua_absindex(L, index);
    switch (lua_type(L, index)) {
        case LUA_TBOOLEAN: return Value(static_cast<bool>(lua_toboolean(L, index)));
        case LUA_TNUMBER:
            if (lua_isinteger(L, index)) return Value(static_cast<int>(lua_tointeger(L, index)));
            return Value(static_cast<double>(lua_tonumber(L, index)));
        case LUA_TSTRING: return Value(std::string(lua_tostring(L, index)));
        case LUA_TTABLE: {
            lua_getfield(L, index, "x");
            bool isVec = lua_isnumber(L, -1);
            lua_pop(L, 1);
            if (isVec) {
                Vec3 p;
                lua_getfield(L, index, "x");
                p.x = static_cast<float>(lua_tonumber(L, -1));
                lua_getfield(L, index, "y");
                p.y = static_cast<float>(lua_tonumber(L, -1));
                lua_getfield(L, index, "z");
                p.z = static_cast<float>(lua_tonumber(L, -1));
                lua_pop(L, 3);
                return Value(p);
            }
            ValueList list;
            lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, index));
            for (lua_Integer i = 1; i <= n; ++i) {
                lua_rawgeti(L, index, i);
                list.push_back(ToValue(L, -1));
                lua_pop(L, 1);
            }
            return Value(std::move(list));
        }
        default: return Value();
    }
}

}  // namespace stuntway::automation
