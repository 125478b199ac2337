// `game` functions of the services: script the simulated ad networks and read what the services
// were asked and sent.
//   game.ads{rewarded = "skip", latency = 0.5}  set knobs (see platform/service_controls.h);
//                                               returns the state table ({cover=, ...})
//   game.ad_calls()       network and review calls in order ("unit.interstitial.show")
//   game.events()         analytics event names of this run, in order
//   game.alerts()         messages of the native alerts shown
//   game.notifications()  pending local notifications ({title=, text=, delay=, data=, ...})
//   game.app_pause(b) / game.app_focus(b)   send the app notices, as the phone would
#include <lua.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "automation/lua_values.h"
#include "automation/script_runner.h"
#include "core/engine.h"
#include "platform/service_controls.h"

namespace stuntway::automation {
namespace {

// C++ frames are left by exception; the Lua error is raised only after they are gone.
template <int (*F)(lua_State*)>
int Safe(lua_State* L) {
    char message[512];
    try {
        return F(L);
    } catch (const std::exception& e) {
        std::snprintf(message, sizeof message, "%s", e.what());
    }
    luaL_where(L, 1);
    lua_pushstring(L, message);
    lua_concat(L, 2);
    return lua_error(L);
}

ServiceControls& Controls() {
    ServiceControls* c = ServiceControls::Installed();
    if (!c) throw std::runtime_error("the platform services are not simulated in this run");
    return *c;
}

void PushStrings(lua_State* L, const std::vector<std::string>& items) {
    lua_createtable(L, static_cast<int>(items.size()), 0);
    for (std::size_t i = 0; i < items.size(); ++i) {
        lua_pushlstring(L, items[i].data(), items[i].size());
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
}

// A knob's value as the networks read it. Only texts, numbers and booleans: a table's
// __tostring could raise a Lua error straight through this C++ frame.
std::string KnobValue(lua_State* L, int index, const std::string& key) {
    switch (lua_type(L, index)) {
        case LUA_TBOOLEAN: return lua_toboolean(L, index) ? "true" : "false";
        case LUA_TSTRING: {
            size_t n = 0;
            const char* s = lua_tolstring(L, index, &n);
            return std::string(s, n);
        }
        case LUA_TNUMBER: {
            if (lua_isinteger(L, index)) return std::to_string(lua_tointeger(L, index));
            const double d = lua_tonumber(L, index);
            if (!std::isfinite(d))
                throw std::runtime_error("game.ads: " + key + " is not a finite number");
            char text[32];
            auto end = std::to_chars(text, text + sizeof text, d).ptr;   // shortest exact form
            return std::string(text, end);
        }
        default:
            throw std::runtime_error("game.ads: " + key + " must be a text, a number or a boolean");
    }
}

int GameAds(lua_State* L) {
    ServiceControls& controls = Controls();
    if (lua_istable(L, 1)) {
        // Read the whole table first, then set the knobs in name order, so that a refusal
        // happens at the same knob in every run.
        std::vector<std::pair<std::string, std::string>> knobs;
        lua_pushnil(L);
        while (lua_next(L, 1) != 0) {
            if (lua_type(L, -2) != LUA_TSTRING)
                throw std::runtime_error("game.ads: keys are names");
            size_t n = 0;
            const char* k = lua_tolstring(L, -2, &n);
            std::string key(k, n);
            std::string value = KnobValue(L, -1, key);
            lua_pop(L, 1);
            knobs.emplace_back(std::move(key), std::move(value));
        }
        std::sort(knobs.begin(), knobs.end());
        for (const auto& [key, value] : knobs) {
            std::string error = controls.Set(key, value);
            if (!error.empty()) throw std::runtime_error("game.ads: " + error);
        }
    } else if (!lua_isnoneornil(L, 1)) {
        throw std::runtime_error("game.ads takes a table of knobs");
    }
    auto state = controls.State();
    lua_createtable(L, 0, static_cast<int>(state.size()));
    for (const auto& [name, value] : state) {
        PushValue(L, value);
        lua_setfield(L, -2, name.c_str());
    }
    return 1;
}

int GameAdCalls(lua_State* L) {
    PushStrings(L, Controls().Operations());
    return 1;
}

int GameEvents(lua_State* L) {
    PushStrings(L, Controls().EventNames());
    return 1;
}

int GameAlerts(lua_State* L) {
    PushStrings(L, Controls().Alerts());
    return 1;
}

int GameNotifications(lua_State* L) {
    auto pending = Controls().PendingNotifications();
    lua_createtable(L, static_cast<int>(pending.size()), 0);
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const LocalNotification& n = pending[i];
        lua_createtable(L, 0, 6);
        lua_pushstring(L, n.title.c_str());
        lua_setfield(L, -2, "title");
        lua_pushstring(L, n.text.c_str());
        lua_setfield(L, -2, "text");
        lua_pushinteger(L, n.delay.TotalSeconds());
        lua_setfield(L, -2, "delay");
        lua_pushstring(L, n.smallIcon.c_str());
        lua_setfield(L, -2, "small_icon");
        lua_pushstring(L, n.largeIcon.c_str());
        lua_setfield(L, -2, "large_icon");
        lua_pushstring(L, n.customData.c_str());
        lua_setfield(L, -2, "data");
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
}

int GameAppPause(lua_State* L) {
    luaL_checktype(L, 1, LUA_TBOOLEAN);
    Engine::Current().SendAppPause(lua_toboolean(L, 1));
    return 0;
}

int GameAppFocus(lua_State* L) {
    luaL_checktype(L, 1, LUA_TBOOLEAN);
    Engine::Current().SendAppFocus(lua_toboolean(L, 1));
    return 0;
}

}  // namespace

void InstallServicesApi(lua_State* L) {
    static const luaL_Reg kFunctions[] = {
        {"ads", Safe<GameAds>},
        {"ad_calls", Safe<GameAdCalls>},
        {"events", Safe<GameEvents>},
        {"alerts", Safe<GameAlerts>},
        {"notifications", Safe<GameNotifications>},
        {"app_pause", Safe<GameAppPause>},
        {"app_focus", Safe<GameAppFocus>},
        {nullptr, nullptr},
    };
    luaL_setfuncs(L, kFunctions, 0);
}

}  // namespace stuntway::automation
