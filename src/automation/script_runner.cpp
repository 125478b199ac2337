/*
 * Runs one Lua script against the headless game and turns its outcome into a 0 or 1 result with an
 * error message. Run creates a fresh Lua state, gives it a counting allocator, a `game` table and
 * an instruction hook, then loads and calls the chunk. The allocator, the hook and the frame
 * functions share one ScriptRun, which must be reachable from the state before any of them needs
 * it. The `game` functions read arguments from the Lua stack, act on the engine, settings, log or
 * clock, and push their results back.
 */
#include "automation/script_runner.h"

#include <lua.hpp>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "automation/field_path.h"
#include "automation/lua_guard.h"
#include "automation/lua_values.h"
#include "automation/script_sandbox.h"
#include "automation/script_watchdog.h"
#include "core/describe.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "platform/audio.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

namespace stuntway::automation {
namespace {

constexpr double kMaxTimeScale = 100;
// More than any scenario needs; a script past it gets "not enough memory", not the machine's.
constexpr long long kMemoryLimit = 1LL << 30;
// Lua instructions between two clock checks. A smaller count notices the time limit sooner but
// reads the clock more often.
constexpr int kHookInstructions = 10000;

// One script run, kept in the Lua state's extra space where scripts cannot reach it.
struct ScriptRun {
    GameHost* host = nullptr;
    // Points at a local of Run, which closes the Lua state before that local goes away.
    ScriptWatchdog* watchdog = nullptr;
    long long memory = 0;      // bytes held by Lua
    bool inGameCall = false;   // the cap is lifted: an allocation error would skip destructors
};

// Lua copies the main thread's extra space into each new coroutine, so this also works when `L` is
// a coroutine.
ScriptRun& RunOf(lua_State* L) { return **static_cast<ScriptRun**>(lua_getextraspace(L)); }

// Counts from the switch to this allocator, so the state's first few bytes make it negative.
void* Allocate(void* ud, void* ptr, std::size_t oldSize, std::size_t newSize) {
    auto& run = *static_cast<ScriptRun*>(ud);
    // For a new block Lua passes an object type in `oldSize`, not a size, so it must count as
    // zero.
    auto old = static_cast<long long>(ptr ? oldSize : 0);
    if (newSize == 0) {
        std::free(ptr);
        run.memory -= old;
        return nullptr;
    }
    // The total as it would be after the call: with 100 bytes held, resizing a block from 40 to 64
    // gives 124.
    auto grown = run.memory - old + static_cast<long long>(newSize);
    // Only growth is refused, so a shrink still succeeds when a game call has pushed the total
    // over the limit. On null the old block stays valid, and Lua collects garbage and retries
    // before it reports an error.
    if (grown > run.memory && grown > kMemoryLimit && !run.inGameCall) return nullptr;
    void* p = std::realloc(ptr, newSize);
    // A failed realloc leaves the old block in place, so the count must stay as it was.
    if (p) run.memory = grown;
    return p;
}

// Ends a script stuck in Lua. Once expired, it raises at every instruction, so that no pcall can
// keep the script going. Hooks run only in Lua code, never inside a game call.
void WatchdogHook(lua_State* L, lua_Debug*) {
    ScriptRun& run = RunOf(L);
    // Lua code is running again, so the memory cap applies from here even if the flag was still
    // set.
    run.inGameCall = false;
    if (!run.watchdog->Expired()) return;
    lua_sethook(L, WatchdogHook, LUA_MASKCOUNT, 1);
    luaL_where(L, 0);   // in a hook, level 0 is the function that was running
    lua_pushstring(L, run.watchdog->Message());
    lua_concat(L, 2);
    // Does not return, and may leave by longjmp, so this function must hold no object that needs a
    // destructor.
    lua_error(L);
}

GameHost& Host(lua_State* L) { return *RunOf(L).host; }

// Reads the step afresh on each call, so a script can change game.frame_dt between runs. If `game`
// is not a table or the field is not a number, even a numeric string, the step is 1/60 s.
double FrameDt(lua_State* L) {
    // Raw reads: no script code may run inside a game call.
    double dt = 1.0 / 60.0;
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushliteral(L, "game");
    if (lua_rawget(L, -2) == LUA_TTABLE) {
        lua_pushliteral(L, "frame_dt");
        if (lua_rawget(L, -2) == LUA_TNUMBER) dt = lua_tonumber(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt)) Fail("game.frame_dt must be a positive finite number");
    return dt;
}

// The step is read once and holds for the whole batch. A count of zero or less runs no frames,
// though a bad step still raises its error.
int RunFrames(lua_State* L, long long n) {
    ScriptRun& run = RunOf(L);
    float dt = static_cast<float>(FrameDt(L));
    for (long long i = 0; i < n; ++i) {
        // The count hook cannot fire inside this C++ loop, so the clock is checked before each
        // frame.
        if (run.watchdog->Expired()) Fail("%s", run.watchdog->Message());
        run.host->Frame(dt);
    }
    return 0;
}

int GameRun(lua_State* L) {
    double seconds = ArgNumber(L, 1);
    if (!std::isfinite(seconds)) Fail("game.run takes a finite number of seconds");
    double dt = FrameDt(L);
    // Rounds up to whole frames: 0.51 s at 1/60 s is 30.6, so 31 frames run. The small subtraction
    // keeps a quotient that rounding pushed just above 30 from costing a 31st frame.
    double frames = std::ceil(seconds / dt - 1e-9);
    // Stops a huge positive count before the cast to an integer; the negated form also catches a
    // division that overflowed to infinity.
    if (!(frames < 1e15)) Fail("game.run(%g) would take %g frames of %g s", seconds, frames, dt);
    return RunFrames(L, static_cast<long long>(frames));
}

int GameFrames(lua_State* L) { return RunFrames(L, ArgInteger(L, 1)); }

int GameScene(lua_State* L) {
    lua_pushstring(L, Engine::Current().ActiveSceneName().c_str());
    return 1;
}

// The class named by argument 1: its description and its live (or first) component.
std::pair<Component*, const FieldSet*> ClassArg(lua_State* L) {
    const char* name = ArgString(L, 1);
    Component* c = Engine::Current().FindComponentByClass(name);
    // Without a live component the registry's description is used and the component stays null, so
    // callers must handle a null first member.
    const FieldSet* fields = c ? &c->Fields() : ComponentRegistry::Find(name);
    if (!fields) Fail("no component class named %s", name);
    return {c, fields};
}

int GameGet(lua_State* L) {
    auto [c, fields] = ClassArg(L);
    PathResult r = ReadPath(c, *fields, ArgString(L, 2));
    if (!r.ok) Fail("game.get(%s): %s", lua_tostring(L, 1), r.error.c_str());
    PushValue(L, r.value);
    return 1;
}

int GameSet(lua_State* L) {
    auto [c, fields] = ClassArg(L);
    const char* path = ArgString(L, 2);
    // Converted before WritePath runs, so nothing is written until all three arguments have been
    // read.
    Value value = ToValue(L, 3);
    PathResult r = WritePath(c, *fields, path, value);
    if (!r.ok) Fail("game.set(%s): %s", lua_tostring(L, 1), r.error.c_str());
    return 0;
}

int GameCall(lua_State* L) {
    auto [c, fields] = ClassArg(L);
    const char* op = ArgString(L, 2);
    const FieldSet::Handler* h = fields->FindHandler(op);
    if (!h) Fail("%s has no operation %s", fields->ClassName().c_str(), op);
    // Unlike get and set, a call needs a live component, because the handler takes a reference to
    // it.
    if (!c) Fail("no %s exists to call %s on", fields->ClassName().c_str(), op);
    ValueList args;
    // Everything after the operation name is passed on in order: game.call("A", "b", 7, 8) reads
    // stack slots 3 and 4.
    for (int i = 3; i <= lua_gettop(L); ++i) args.push_back(ToValue(L, i));
    Value result;
    GuardedCall(c->TypeName(), op, [&] { result = h->call(*c, args); });
    PushValue(L, result);
    return 1;
}

// Clicks the first button of that name that is active and interactable. A name that matches no
// button is an error, while one that matches only disabled buttons returns false.
int GamePress(lua_State* L) {
    const char* name = ArgString(L, 1);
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
    // The click comes after the walk has ended, so a handler that adds or removes objects cannot
    // disturb it.
    lua_pushboolean(L, live ? live->Click() : false);
    return 1;
}

int GameKey(lua_State* L) {
    std::size_t n = 0;
    const char* key = ArgString(L, 1, &n);
    SettingsStore& s = Settings::Store();
    // Integers are tried before floats, and a key found as neither gives nil. The test is for
    // presence, so a stored 0 is returned as 0.
    if (auto i = s.ReadInt({key, n})) lua_pushinteger(L, *i);
    else if (auto f = s.ReadFloat({key, n})) lua_pushnumber(L, *f);
    else lua_pushnil(L);
    return 1;
}

// The store holds 32-bit ints and floats; what does not fit is refused, not wrapped.
int GameSetKey(lua_State* L) {
    std::size_t n = 0;
    const char* key = ArgString(L, 1, &n);
    SettingsStore& s = Settings::Store();
    bool kept = false;
    // Tests Lua's number subtype, not the value: 3 is stored as an int and 3.0 as a float.
    if (lua_isinteger(L, 2)) {
        lua_Integer i = lua_tointeger(L, 2);
        if (i < INT_MIN || i > INT_MAX) Fail("game.set_key(%s): %lld does not fit a 32-bit int",
                                             key, static_cast<long long>(i));
        kept = s.WriteInt({key, n}, static_cast<int>(i));
    } else {
        double d = ArgNumber(L, 2);
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX)
            Fail("game.set_key(%s): %g does not fit a float", key, d);
        kept = s.WriteFloat({key, n}, static_cast<float>(d));
    }
    if (!kept) Fail("game.set_key(%s): the settings store did not keep the value", key);
    return 0;
}

int GameLog(lua_State* L) {
    const auto& lines = Log::Captured();
    // The table is a copy built on each call, so lines logged later do not appear in one already
    // returned. The size is only a hint, capped to fit an int.
    lua_createtable(L, static_cast<int>(std::min<std::size_t>(lines.size(), INT_MAX)), 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lua_createtable(L, 0, 2);
        // Every level other than Error is reported as "info".
        lua_pushstring(L, lines[i].level == LogLevel::Error ? "error" : "info");
        lua_setfield(L, -2, "level");
        lua_pushlstring(L, lines[i].text.data(), lines[i].text.size());
        lua_setfield(L, -2, "text");
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
}

// A scale past kMaxTimeScale would have the physics step thousands of times a frame.
int GameTimeScale(lua_State* L) {
    // With no argument this only reads the scale. An explicit nil counts as an argument and goes
    // through ArgNumber.
    if (lua_gettop(L) >= 1) {
        double scale = ArgNumber(L, 1);
        // Checked before the clamp, which would let NaN through and turn infinity into 100. Finite
        // values are clamped, so -1 becomes 0 and 500 becomes 100.
        if (!std::isfinite(scale)) Fail("game.time_scale takes a finite number");
        Time::SetTimeScale(static_cast<float>(std::clamp(scale, 0.0, kMaxTimeScale)));
    }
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

// Message handler for lua_pcall: it runs before the stack unwinds, while the failing calls can
// still be listed. Level 1 leaves the handler itself out of the trace.
int Traceback(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    luaL_traceback(L, L, msg, 1);
    return 1;
}

void InstallGame(lua_State* L, GameHost& host) {
    static const luaL_Reg kFunctions[] = {
        {"run", Guarded<GameRun>},
        {"frames", Guarded<GameFrames>},
        {"scene", Guarded<GameScene>},
        {"get", Guarded<GameGet>},
        {"set", Guarded<GameSet>},
        {"call", Guarded<GameCall>},
        {"press", Guarded<GamePress>},
        {"key", Guarded<GameKey>},
        {"set_key", Guarded<GameSetKey>},
        {"log", Guarded<GameLog>},
        {"time_scale", Guarded<GameTimeScale>},
        {"master_volume", Guarded<GameMasterVolume>},
        {"time", Guarded<GameTime>},
        {"real_time", Guarded<GameRealTime>},
        {"quit_requested", Guarded<GameQuitRequested>},
        {nullptr, nullptr}};
    luaL_newlib(L, kFunctions);
    lua_pushnumber(L, 1.0 / 60.0);
    lua_setfield(L, -2, "frame_dt");
    // The table must still be on top of the stack here; lua_setglobal pops it afterwards.
    InstallExtensions(L, host);
    lua_setglobal(L, "game");
}

using Loader = std::function<int(lua_State*, const char* mode)>;

int Run(GameHost& host, const Loader& load, const ScriptOptions& options, std::string* error) {
    // The negated test also refuses NaN, and it runs before the watchdog starts its thread.
    if (!(options.timeoutSeconds > 0 && options.timeoutSeconds <= ScriptWatchdog::kMaxSeconds)) {
        std::string message = "script time limit must be more than 0 and at most " +
                              std::to_string(ScriptWatchdog::kMaxSeconds) + " s";
        std::fprintf(stderr, "script failed: %s\n", message.c_str());
        if (error) *error = message;
        return 1;
    }
    // The clock starts here, so opening the libraries and loading the script count against the
    // limit too.
    ScriptWatchdog watchdog(options.timeoutSeconds);
    ScriptRun run;
    run.host = &host;
    run.watchdog = &watchdog;
    // The library's state keeps its panic and warning functions; the allocator is ours.
    lua_State* L = luaL_newstate();
    if (!L) {
        std::fprintf(stderr, "script failed: no memory for the Lua state\n");
        if (error) *error = "no memory for the Lua state";
        return 1;
    }
    // Blocks allocated so far came from the library's own realloc-based allocator, so this one can
    // resize and free them. `run` must outlive the state, since closing it still frees through
    // this pointer.
    lua_setallocf(L, Allocate, &run);
    *static_cast<ScriptRun**>(lua_getextraspace(L)) = &run;
    luaL_openlibs(L);
    if (!options.allowSystem) RestrictSystemAccess(L);
    InstallGame(L, host);
    lua_sethook(L, WatchdogHook, LUA_MASKCOUNT, kHookInstructions);

    lua_pushcfunction(L, Traceback);
    // The handler stays below the chunk that `load` pushes, so this absolute index remains valid
    // for lua_pcall.
    int handler = lua_gettop(L);
    int rc = load(L, options.allowSystem ? "bt" : "t");
    // A chunk that fails to load is never called, so its message carries no traceback.
    if (rc == LUA_OK) rc = lua_pcall(L, 0, 0, handler);
    std::string message;
    if (rc != LUA_OK) {
        const char* text = lua_tostring(L, -1);
        // Copied into a C++ string because lua_close frees the Lua one.
        message = text ? text : "(error object is not a string)";
    }
    // Finalizers run here, still under the watchdog.
    lua_close(L);
    // A script that caught the watchdog's error still ran out of time.
    if (watchdog.Fired() && message.find(watchdog.Message()) == std::string::npos)
        message = watchdog.Message() + (message.empty() ? "" : ": " + message);
    // The result follows the message, not `rc`: a script that swallowed the timeout error ends
    // with LUA_OK but has had a message added above.
    if (message.empty()) return 0;
    std::fprintf(stderr, "script failed: %s\n", message.c_str());
    if (error) *error = message;
    return 1;
}

}  // namespace

// Gives code outside this source access to the flag, since ScriptRun is local to it.
void SetInGameCall(lua_State* L, bool inCall) { RunOf(L).inGameCall = inCall; }

int RunScript(GameHost& host, const std::string& path, const ScriptOptions& options) {
    return Run(host, [&](lua_State* L, const char* mode) {
        return luaL_loadfilex(L, path.c_str(), mode);
    }, options, nullptr);
}

int RunScriptText(GameHost& host, const std::string& text, const std::string& chunkName,
                  const ScriptOptions& options, std::string* error) {
    // The leading "=" makes Lua show the chunk name as it stands in error positions, instead of
    // quoting it as source text.
    return Run(host, [&](lua_State* L, const char* mode) {
        return luaL_loadbufferx(L, text.data(), text.size(), ("=" + chunkName).c_str(), mode);
    }, options, error);
}

}  // namespace stuntway::automation
