// The names of the game's pictures and sounds, as scene builders set them on images, buttons and
// audio sources. Game code below the scenes cannot see this file and keeps its own texts; a test
// checks that every name the game uses is registered.
#pragma once

namespace stuntway {

namespace pictures {
inline constexpr const char* kButton = "button";             ///< glossy, nine-sliced, tinted
inline constexpr const char* kButtonGreen = "button_green"; ///< the same, green under a white tint
inline constexpr const char* kRounded = "rounded";           ///< plain rounded panel
inline constexpr const char* kLevelTile = "level_tile";      ///< glossy level button
inline constexpr const char* kBar = "bar";                   ///< slider groove and fill
inline constexpr const char* kCoin = "coin";
inline constexpr const char* kLock = "lock";                 ///< padlock over a locked tile
inline constexpr const char* kRing = "ring";                 ///< revive countdown, radial fill
inline constexpr const char* kMedal = "medal";               ///< medal disc, tinted per medal
inline constexpr const char* kMedalRing = "medal_ring";      ///< the empty ring of no medal
inline constexpr const char* kModeRamps = "mode_ramps";      ///< mode cards
inline constexpr const char* kModeImpossible = "mode_impossible";
inline constexpr const char* kModeDeadly = "mode_deadly";
inline constexpr const char* kBgSplash = "bg_splash";        ///< backgrounds, cover-cropped
inline constexpr const char* kBgMenu0 = "bg_menu_0";
inline constexpr const char* kBgMenu1 = "bg_menu_1";
inline constexpr const char* kBgMenu2 = "bg_menu_2";
inline constexpr const char* kBgMenu3 = "bg_menu_3";
inline constexpr const char* kBgModes = "bg_modes";
inline constexpr const char* kBgLevels = "bg_levels";
inline constexpr const char* kBgLoading = "bg_loading";
}  // namespace pictures

namespace clips {
inline constexpr const char* kEngineIdle = "engine_idle";     ///< loop, low rumble at idle rpm
inline constexpr const char* kEngineHigh = "engine_high";     ///< loop, the high-rpm layer
inline constexpr const char* kSkid = "skid";                  ///< tyre squeal, about 1.5 s
inline constexpr const char* kGearChange = "gear_change";     ///< short mechanical clunk
inline constexpr const char* kEngineStart = "engine_start";   ///< starter, then the engine catches
inline constexpr const char* kCheckpoint = "checkpoint";      ///< two-note chime
inline constexpr const char* kWin = "win";                    ///< rising fanfare
inline constexpr const char* kExplosion = "explosion";        ///< boom and debris noise
inline constexpr const char* kButtonClick = "button_click";   ///< UI button press
inline constexpr const char* kBikeIdle = "bike_idle";         ///< loop, single-cylinder idle
inline constexpr const char* kBikeHigh = "bike_high";         ///< loop, the bike's high-rpm layer
inline constexpr const char* kBikeStart = "bike_start";       ///< kick, coughs, the engine catches
inline constexpr const char* kBikeGear = "bike_gear";         ///< short gearbox knock
inline constexpr const char* kBikeSkid = "bike_skid";         ///< narrow-tyre squeal, about 1.2 s
}  // namespace clips

}  // namespace stuntway
