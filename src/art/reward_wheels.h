// The faces of the reward scene's wheels: per disc its sectors, each with a colour, an icon or a
// label, and the tag its sector collider carries, so the painted disc and the colliders that
// decide the prize come from one table. Sector i of n is centred `firstCentre` + i * 360 / n
// degrees counter-clockwise from the top of the unturned disc.
#pragma once

#include <string_view>
#include <vector>

#include "art/reward_glyphs.h"

namespace stuntway::art {

struct FaceSector {
    unsigned colour;                 ///< 0xRRGGBB
    Icon icon;
    const char* label;               ///< digits drawn along the sector ("" for none)
    const char* tag;                 ///< the sector collider's tag ("" for the fortune wheel)
    bool iconShown = true;
};

struct WheelFace {
    const char* picture;             ///< registered picture name
    std::vector<FaceSector> sectors;
    float firstCentre = 0;           ///< degrees counter-clockwise from the top
};

// The fortune wheel: twelve sectors, prizes 1000, 100, 300, 700, 100, 200, 900, 100, 300, 500,
// 100, 200 from the top counter-clockwise, which is where a clockwise stop of 360, 30, 60 ...
// 330 degrees brings each under the pointer.
const WheelFace& FortuneFace();
// The mini-game wheels, laid out as the package's sector discs are: sector i spans
// [i, i + 1) * 360 / n from the disc's +x axis. By name ("coins", "jackpot", "diamonds", "star", "match", "free",
// "freestar"); nullptr for another name.
const WheelFace* MiniFace(std::string_view name);
const std::vector<WheelFace>& MiniFaces();

void RegisterRewardWheels();

}  // namespace stuntway::art
