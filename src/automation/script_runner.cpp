#include "automation/script_runner.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>

#include "automation/field_path.h"
#include "automation/lua_values.h"
#include "core/describe.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "platform/audio.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

namespace stuntway::automation {
namespace {

constexpr const char* kHostKey = "stuntway.host";

// Errors leave C++ frames by exception; only the wrapper below raises the Lua error, after every
// C++ object of the call is gone (a Lua error is a longjmp that would skip their destructors).
struct ScriptError {
    std::string message;
};

template <class... A>
[[noreturn]] void Fail(const char* fmt, A... args) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, fmt, args...);
    throw ScriptError{buf};
}

template <int (*F)(lua_State*)>
int Safe(lua_State* L) {
    char message[1024];
    try {
        return F(L);
    } catch (const ScriptError& e) {
        std::snprintf(message, sizeof message, "%s", e.message.c_str());
    }
    luaL_where(L, 1);
    lua_pushstring(L, message);
    lua_concat(L, 2);
    return lua_error(L);
}

GameHost& Host(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kHostKey);
    auto* host = static_cast<GameHost*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return *host;
}

double FrameDt(lua_State* L) {
    lua_getglobal(L, "game");
    lua_getfield(L, -1, "frame_dt");
    double dt = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 1.0 / 60.0;
    lua_pop(L, 2);
    if (!(dt > 0)) Fail("game.frame_dt must be positive");
    return dt;
}

int RunFrames(lua_State* L, long long n) {
    GameHost& host = Host(L);
    float dt = static_cast<float>(FrameDt(L));
    for (long long i = 0; i < n; ++i) host.Frame(dt);
    return 0;
}

int GameRun(lua_State* L) {
    double seconds = luaL_checknumber(L, 1);
    double dt = FrameDt(L);
    return RunFrames(L, static_cast<long long>(std::ceil(seconds / dt - 1e-9)));
}

int GameFrames(lua_State* L) { return RunFrames(L, luaL_checkinteger(L, 1)); }

int GameScene(lua_State* L) {
    lua_pushstring(L, Engine::Current().ActiveSceneName().c_str());
    return 1;
}

// The class named by argument 1: its description and its live (or first) component.
std::pair<Component*, const FieldSet*> ClassArg(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    Component* c = Engine::Current().FindComponentByClass(name);
    const FieldSet* fields = c ? &c->Fields() : ComponentRegistry::Find(name);
    if (!fields) Fail("no component class named %s", name);
    return {c, fields};
}

int GameGet(lua_State* L) {
    auto [c, fields] = ClassArg(L);
    PathResult r = ReadPath(c, *fields, luaL_checkstring(L, 2));
    if (!r.ok) Fail("game.get(%s): %s", lua_tostring(L, 1), r.error.c_str());
    PushValue(L, r.value);
    return 1;
}

int GameSet(lua_State* L) {
    auto [c, fields] = ClassArg(L);
    PathResult r = WritePath(c, *fields, luaL_checkstring(L, 2), ToValue(L, 3));
    if (!r.ok) Fail("game.set(%s): %s", lua_tostring(L, 1), r.error.c_str());
    return 0;
}

int GameCall(lua_State* L) {
    auto [c, fields] = ClassArg(L);
    const char* op = luaL_checkstring(L, 2);
    const FieldSet::Handler* h = fields->FindHandler(op);
    if (!h) Fail("%s has no operation %s", fields->ClassName().c_str(), op);
    if (!c) Fail("no %s exists to call %s on", fields->ClassName().c_str(), op);
    ValueList args;
    for (int i = 3; i <= lua_gettop(L); ++i) args.push_back(ToValue(L, i));
    Value result;
    GuardedCall(c->TypeName(), op, [&] { result = h->call(*c, args); });
    PushValue(L, result);
    return 1;
}

int GamePress(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    Button* any = nullptr;
    Button* live = nullptr;
    Engine::Current().ForEachObject([&](SceneObject& o) {
        if (live || o.Name() != name) return;
        if (auto* b = o.GetComponent<Button>()) {
            if (!any) any = b;
            if (b->IsActiveAndEnabled() && b->interactable) live = b;
        }
    });
    if (!any) Fail("no button named %s", name);
    lua_pushboolean(L, live ? live->Click() : false);
    return 1;
}

int GameKey(lua_State* L) {
    const char* key = luaL_checkstring(L, 1);
    SettingsStore& s = Settings::Store();
    if (auto i = s.ReadInt(key)) lua_pushinteger(L, *i);
    else if (auto f = s.ReadFloat(key)) lua_pushnumber(L, *f);
    else lua_pushnil(L);
    return 1;
}

int GameSetKey(lua_State* L) {
    const char* key = luaL_checkstring(L, 1);
    if (lua_isinteger(L, 2))
        Settings::SetInt(key, static_cast<int>(lua_tointeger(L, 2)));
    else
        Settings::SetFloat(key, static_cast<float>(luaL_checknumber(L, 2)));
    return 0;
}

int GameLog(lua_State* L) {
    const auto& lines = Log::Captured();
    lua_createtable(L, static_cast<int>(lines.size()), 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lua_createtable(L, 0, 2);
        lua_pushstring(L, lines[i].level == LogLevel::Error ? "error" : "info");
        lua_setfield(L, -2, "level");
        lua_pushlstring(L, lines[i].text.data(), lines[i].text.size());
        lua_setfield(L, -2, "text");
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
}

int GameTimeScale(lua_State* L) {
    if (lua_gettop(L) >= 1) Time::SetTimeScale(static_cast<float>(luaL_checknumber(L, 1)));
    lua_pushnumber(L, Time::TimeScale());
    return 1;
}

int GameMasterVolume(lua_State* L) {
    lua_pushnumber(L, Audio::MasterVolume());
    return 1;
}

int GameTime(lua_State* L) {
    lua_pushnumber(L, Time::GameTime());
    return 1;
}

int GameRealTime(lua_State* L) {
    lua_pushnumber(L, Time::RealTime());
    return 1;
}

int GameQuitRequested(lua_State* L) {
    lua_pushboolean(L, Host(L).QuitRequested());
    return 1;
}

int Traceback(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    luaL_traceback(L, L, msg ? msg : "error", 1);
    return 1;
}

int Run(GameHost& host, const std::function<int(lua_State*)>& load) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushlightuserdata(L, &host);
    lua_setfield(L, LUA_REGISTRYINDEX, kHostKey);

    static const luaL_Reg kFunctions[] = {
        {"run", Safe<GameRun>},           {"frames", Safe<GameFrames>},     {"scene", Safe<GameScene>},
        {"get", Safe<GameGet>},           {"set", Safe<GameSet>},           {"call", Safe<GameCall>},
        {"press", Safe<GamePress>},       {"key", Safe<GameKey>},           {"set_key", Safe<GameSetKey>},
        {"log", Safe<GameLog>},           {"time_scale", Safe<GameTimeScale>},
        {"master_volume", Safe<GameMasterVolume>},                    {"time", Safe<GameTime>},
        {"real_time", Safe<GameRealTime>}, {"quit_requested", Safe<GameQuitRequested>},
        {nullptr, nullptr}};
    luaL_newlib(L, kFunctions);
    lua_pushnumber(L, 1.0 / 60.0);
    lua_setfield(L, -2, "frame_dt");
    InstallExtensions(L, host);
    lua_setglobal(L, "game");

    lua_pushcfunction(L, Traceback);
    int handler = lua_gettop(L);
    int rc = load(L);
    if (rc == LUA_OK) rc = lua_pcall(L, 0, 0, handler);
    int status = 0;
    if (rc != LUA_OK) {
        std::fprintf(stderr, "script failed: %s\n", lua_tostring(L, -1));
        status = 1;
    }
    lua_close(L);
    return status;
}

}  // namespace

int RunScript(GameHost& host, const std::string& path) {
    return Run(host, [&](lua_State* L) { return luaL_loadfile(L, path.c_str()); });
}

int RunScriptText(GameHost& host, const std::string& text, const std::string& chunkName) {
    return Run(host, [&](lua_State* L) {
        return luaL_loadbuffer(L, text.data(), text.size(), ("=" + chunkName).c_str());
    });
}

}  // namespace stuntway::automation
