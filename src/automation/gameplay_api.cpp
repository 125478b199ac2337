// Gameplay functions of the `game` table:
//   game.trigger(target, "Tag")  a trigger entry from a collider tagged "Tag"
//   game.contact(target, "Tag")  a contact from such a collider
//   game.contact2d(target, "Tag")  a 2D contact from such a collider (a prize-wheel sector)
//   game.input{throttle=, brake=, steer=, nitro=, handbrake=}   driving input, held until changed
// The target is an object name or the class name of a live component (its object). The notice
// comes from a temporary object carrying the tag, removed at the frame's safe point.
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "automation/lua_guard.h"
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
int GameContact2D(lua_State* L) { return Deliver(L, ContactNotice::Contact2D); }

// A number for an axis (the controls clamp it to its range); NaN or infinity is refused.
float Axis(lua_State* L, const char* key) {
    if (!lua_isnumber(L, -1))
        Fail("game.input: %s must be a number, not %s", key, luaL_typename(L, -1));
    double d = lua_tonumber(L, -1);
    if (!std::isfinite(d)) Fail("game.input: %s must be finite", key);
    return static_cast<float>(std::clamp(d, -1e6, 1e6));
}

int GameInput(lua_State* L) {
    if (!lua_istable(L, 1)) FailArgument(L, 1, "table");
    DrivingInput in = DrivingControls::scripted;
    lua_pushnil(L);
    while (lua_next(L, 1) != 0) {
        const char* key = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : "";
        if (std::strcmp(key, "throttle") == 0) in.throttle = Axis(L, key);
        else if (std::strcmp(key, "brake") == 0) in.brake = Axis(L, key);
        else if (std::strcmp(key, "steer") == 0) in.steer = Axis(L, key);
        else if (std::strcmp(key, "nitro") == 0) in.nitro = lua_toboolean(L, -1);
        else if (std::strcmp(key, "handbrake") == 0) in.handbrake = lua_toboolean(L, -1);
        else Fail("game.input: unknown input %s", key);
        lua_pop(L, 1);
    }
    // All or nothing: a refused entry leaves the held input as it was.
    DrivingControls::scripted = in;
    return 0;
}

}  // namespace

void InstallGameplayApi(lua_State* L) {
    static const luaL_Reg kFunctions[] = {
        {"trigger", GameTrigger}, {"contact", GameContact}, {"contact2d", GameContact2D},
        {"input", Guarded<GameInput>}, {nullptr, nullptr}};
    luaL_setfuncs(L, kFunctions, 0);
}

}  // namespace stuntway::automation
