// Keyboard, pointer and scene functions of the `game` table. What they feed is seen by the game
// from the next frame on, as a real device's events would be.
//   game.press_key("r") / game.release_key("r")   hold or let go a key (names as in
//                        platform/input.h: "a".."z", "0".."9", "space", "escape", "right shift"...)
//   game.pointer_move(x, y)        the pointer to drawable pixel (x, y), origin bottom left
//   game.pointer_down(x, y [, b]) / game.pointer_up(x, y [, b])   button b (0 primary, 1, 2)
//   game.click(x, y [, b])         down and up at (x, y): pressed in the next frame
//   game.screen()                  width, height of the drawable in pixels
//   game.load_scene(name | index)  load that scene at the next frame's safe point; an unknown
//                                  scene is an error
#include <lua.hpp>

#include <cmath>
#include <string>

#include "automation/lua_guard.h"
#include "core/engine.h"
#include "core/log.h"
#include "platform/input.h"

namespace stuntway::automation {
namespace {

// Far beyond any screen; keeps a script's pixel from overflowing the input's sums.
constexpr double kMaxPixel = 1e6;

Key KeyArg(lua_State* L, int arg) {
    const char* name = ArgString(L, arg);
    Key key = KeyFromName(name);
    if (key == Key::None) Fail("no key named \"%s\"", name);
    return key;
}

Vec2 PixelArg(lua_State* L, int arg) {
    double x = ArgNumber(L, arg), y = ArgNumber(L, arg + 1);
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kMaxPixel ||
        std::fabs(y) > kMaxPixel)
        Fail("pointer position (%g, %g) is not a pixel", x, y);
    return {static_cast<float>(x), static_cast<float>(y)};
}

int ButtonArg(lua_State* L, int arg) {
    if (lua_isnoneornil(L, arg)) return 0;
    lua_Integer b = ArgInteger(L, arg);
    if (b < 0 || b > 2) Fail("pointer button %lld is not 0, 1 or 2", static_cast<long long>(b));
    return static_cast<int>(b);
}

int GamePressKey(lua_State* L) {
    Input::FeedKey(KeyArg(L, 1), true);
    return 0;
}

int GameReleaseKey(lua_State* L) {
    Input::FeedKey(KeyArg(L, 1), false);
    return 0;
}

int GamePointerMove(lua_State* L) {
    Input::FeedPointerMove(PixelArg(L, 1));
    return 0;
}

int GamePointerDown(lua_State* L) {
    Vec2 p = PixelArg(L, 1);
    Input::FeedPointerButton(ButtonArg(L, 3), true, p);
    return 0;
}

int GamePointerUp(lua_State* L) {
    Vec2 p = PixelArg(L, 1);
    Input::FeedPointerButton(ButtonArg(L, 3), false, p);
    return 0;
}

int GameClick(lua_State* L) {
    Vec2 p = PixelArg(L, 1);
    int button = ButtonArg(L, 3);
    Input::FeedPointerMove(p);
    Input::FeedPointerButton(button, true, p);
    Input::FeedPointerButton(button, false, p);
    return 0;
}

int GameScreen(lua_State* L) {
    lua_pushinteger(L, Screen::Width());
    lua_pushinteger(L, Screen::Height());
    return 2;
}

int GameLoadScene(lua_State* L) {
    Engine& engine = Engine::Current();
    std::string refusal;
    if (lua_type(L, 1) == LUA_TNUMBER) {
        lua_Integer index = ArgInteger(L, 1);
        if (index < 0 || index > 1000)
            Fail("no scene with build index %lld", static_cast<long long>(index));
        refusal = "LoadScene: no scene with build index " + std::to_string(index);
        int before = Log::CountCaptured(refusal);
        engine.LoadScene(static_cast<int>(index));
        if (Log::CountCaptured(refusal) != before || !engine.HasPendingLoad())
            Fail("no scene with build index %lld", static_cast<long long>(index));
    } else {
        std::string name = ArgString(L, 1);
        refusal = "LoadScene: no scene named " + name;
        int before = Log::CountCaptured(refusal);
        engine.LoadScene(name);
        if (Log::CountCaptured(refusal) != before || !engine.HasPendingLoad())
            Fail("no scene named \"%s\"", name.c_str());
    }
    return 0;
}

}  // namespace

void InstallInputApi(lua_State* L) {
    static const luaL_Reg kFunctions[] = {{"press_key", Guarded<GamePressKey>},
                                          {"release_key", Guarded<GameReleaseKey>},
                                          {"pointer_move", Guarded<GamePointerMove>},
                                          {"pointer_down", Guarded<GamePointerDown>},
                                          {"pointer_up", Guarded<GamePointerUp>},
                                          {"click", Guarded<GameClick>},
                                          {"screen", Guarded<GameScreen>},
                                          {"load_scene", Guarded<GameLoadScene>},
                                          {nullptr, nullptr}};
    luaL_setfuncs(L, kFunctions, 0);
}

}  // namespace stuntway::automation
