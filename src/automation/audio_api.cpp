// Sound functions of the `game` table:
//   game.sounds()       what was played and stopped, oldest first (the last 256):
//                       {kind = "play" | "oneshot" | "stop", object = name ("" for UI), clip = name}
//   game.audio_paused() the global audio pause
#include <lua.hpp>

#include "platform/audio.h"

namespace stuntway::automation {
namespace {

int GameSounds(lua_State* L) {
    const auto& events = Audio::History();
    lua_createtable(L, static_cast<int>(events.size()), 0);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const AudioEvent& e = events[i];
        lua_createtable(L, 0, 3);
        lua_pushstring(L, e.kind == AudioEvent::Kind::Play      ? "play"
                          : e.kind == AudioEvent::Kind::OneShot ? "oneshot"
                                                                : "stop");
        lua_setfield(L, -2, "kind");
        lua_pushlstring(L, e.object.data(), e.object.size());
        lua_setfield(L, -2, "object");
        lua_pushlstring(L, e.clip.data(), e.clip.size());
        lua_setfield(L, -2, "clip");
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
}

int GameAudioPaused(lua_State* L) {
    lua_pushboolean(L, Audio::Paused());
    return 1;
}

}  // namespace

void InstallAudioApi(lua_State* L) {
    static const luaL_Reg kFunctions[] = {
        {"sounds", GameSounds}, {"audio_paused", GameAudioPaused}, {nullptr, nullptr}};
    luaL_setfuncs(L, kFunctions, 0);
}

}  // namespace stuntway::automation
