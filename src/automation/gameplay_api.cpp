// Gameplay functions of the `game` table:
//   game.trigger(target, "Tag")  a trigger entry from a collider tagged "Tag"
//   game.contact(target, "Tag")  a contact from such a collider
//   game.input{throttle=, brake=, steer=, nitro=, handbrake=}   driving input, held until changed
// The target is an object name or the class name of a live component (its object). The notice
// comes from a temporary object carrying the tag, removed at the frame's safe point.
#include <lua.hpp>

#include <cstdio>
#include <cstring>

#include "core/engine.h"
#include "vehicles/driving_controls.h"

namespace stuntway::automation {
namespace {

SceneObject* FindTarget(const char* target) {
    Engine& engine = Engine::Current();
    if (SceneObject* o = engine.FindByName(target)) return o;
    if (SceneObject* o = engine.FindByName(target, true)) return o;
    if (Component* c = engine.FindComponentByClass(target); c && c->Attached()) return &c->Object();
    return nullptr;
}

// Lua errors jump over C++ frames, so the message is built in a plain buffer and raised last.
int Deliver(lua_State* L, ContactNotice kind) {
    const char* target = luaL_checkstring(L, 1);
    const char* tag = luaL_checkstring(L, 2);
    char error[256] = "";
    {
        SceneObject* object = FindTarget(target);
        if (!object) {
            std::snprintf(error, sizeof error, "no object or live component named %s", target);
        } else {
            Engine& engine = Engine::Current();
            SceneObject& other = engine.CreateObject("ScriptedCollider");
            other.SetTag(tag);
            ColliderHit hit;
            hit.object = &other;
            hit.root = &other;
            hit.tag = tag;
            hit.pointWorld = object->Pose().Position();
            engine.SendNotice(*object, kind, hit);
            engine.Destroy(other);
        }
    }
    if (*error) return luaL_error(L, "%s", error);
    return 0;
}

int GameTrigger(lua_State* L) { return Deliver(L, ContactNotice::TriggerEnter); }
int GameContact(lua_State* L) { return Deliver(L, ContactNotice::Contact); }

int GameInput(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    DrivingInput& in = DrivingControls::scripted;
    lua_pushnil(L);
    while (lua_next(L, 1) != 0) {
        const char* key = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : "";
        if (std::strcmp(key, "throttle") == 0) in.throttle = static_cast<float>(luaL_checknumber(L, -1));
        else if (std::strcmp(key, "brake") == 0) in.brake = static_cast<float>(luaL_checknumber(L, -1));
        else if (std::strcmp(key, "steer") == 0) in.steer = static_cast<float>(luaL_checknumber(L, -1));
        else if (std::strcmp(key, "nitro") == 0) in.nitro = lua_toboolean(L, -1);
        else if (std::strcmp(key, "handbrake") == 0) in.handbrake = lua_toboolean(L, -1);
        else return luaL_error(L, "game.input: unknown input %s", key);
        lua_pop(L, 1);
    }
    return 0;
}

}  // namespace

void InstallGameplayApi(lua_State* L) {
    static const luaL_Reg kFunctions[] = {
        {"trigger", GameTrigger}, {"contact", GameContact}, {"input", GameInput}, {nullptr, nullptr}};
    luaL_setfuncs(L, kFunctions, 0);
}

}  // namespace stuntway::automation
