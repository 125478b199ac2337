// The tracks of "PlayMenu": each mode's root with the levels the content has (content/levels),
// built by the track builder, and what the vehicles need from the chosen level.
#pragma once

#include "core/math.h"
#include "scenes/play_menu_parts.h"

namespace stuntway {

// A vehicle pose at the start of the chosen level.
struct LevelStart {
    Vec3 position{0, 1.2f, 0};
    Quat rotation;
};

// What the vehicle components of the chosen level are wired to.
struct LevelExtras {
    Handle<SceneObject> stuntViewpoint;
};

struct TrackSet {
    LevelStart start;
    LevelExtras extras;
    bool chosenExists = false;       // the chosen mode and level have a track
    bool levelHasBoost = false;      // the chosen track carries its own "booost" object
};

// Builds the three mode roots (inactive) and a root for every level the content has, in order,
// into `levels`, `levels2` and `levels3`; a mode's list stops at its first missing or broken
// file. The chosen level's track is built now, every other one when its root is first active.
// Each level's failure volume gets a GCFailScript: the chosen one's is `parts.chosenFail` (and
// in `parts.failVolumes`), the others are wired to the screens' panels when they are built.
TrackSet BuildTracks(PlayMenuParts& parts, int mode, int level);
// The track components of a vehicle model: player_Car, Pplayer and HandleTyreGrip, wired to the
// screens and the driving camera. Call after the screens are built.
void AttachTrackComponents(SceneObject& car, PlayMenuParts& parts, const LevelExtras& extras);

}  // namespace stuntway
