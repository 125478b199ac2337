// The `game` functions of later areas are installed here, one call per area.
#include <lua.hpp>

#include "automation/script_runner.h"

namespace stuntway::automation {

void InstallServicesApi(lua_State* L);
void InstallGameplayApi(lua_State* L);   // gameplay_api.cpp
void InstallAudioApi(lua_State* L);      // audio_api.cpp
void InstallInputApi(lua_State* L);      // input_api.cpp
void InstallOverlayApi(lua_State* L);    // overlay_api.cpp

void InstallExtensions(lua_State* L, GameHost& host) {
    (void)host;
    InstallServicesApi(L);
    InstallGameplayApi(L);
    InstallAudioApi(L);
    InstallInputApi(L);
    InstallOverlayApi(L);
}

}  // namespace stuntway::automation
