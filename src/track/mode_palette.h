// The look of each mode's world: sky, sun, ambient, fog, the ground far below and the silhouettes
// round the track. One row per mode; the gameplay scene lights itself and colours its cameras'
// sky from the chosen mode's row. Fog always fades to the sky's horizon, so far road melts into
// the sky instead of into grey.
#pragma once

#include "core/math.h"
#include "platform/render.h"

namespace stuntway {

// What stands in the ring far round the track.
enum class BackdropStyle { Hills, Skyline, Industry };

struct ModePalette {
    const char* name;
    Color zenith;                    ///< sky overhead (the cameras' background)
    Color horizon;                   ///< sky at the horizon, and the fog
    Color sun;                       ///< the light's colour, and the disc's
    float sunIntensity;
    float sunElevation;              ///< degrees above the horizon, > 0
    float sunAzimuth;                ///< degrees from the start's heading, + right
    float sunSize;                   ///< degrees, radius of the sun's or moon's disc
    Color ambient;
    Color cloud;
    float cloudCover;                ///< 0..1
    DirectionalLight::Ground ground;
    Color groundColor;
    Color groundAccent;              ///< second tone of the ground: furrows, glints, grid lines
    Color backdrop;                  ///< the silhouettes round the track
    BackdropStyle backdropStyle;
    float fogStart, fogEnd;          ///< m; the renderer ends the fog by its draw distance
};

// The row of `mode` (0 mega ramps, 1 impossible tracks, 2 deadly tracks); any other value gets
// the mega ramps row.
const ModePalette& PaletteOf(int mode);

// Where the palette's light shines (world, unit, downwards) for a start facing `headingDegrees`
// (yaw, 0 along +z, 90 along +x).
Vec3 SunDirection(const ModePalette& palette, float headingDegrees);

// Sets the light's colours, fog and sky from the palette, the ground plane at `groundHeight` (m,
// world y), and turns the light's object to shine along SunDirection.
void ApplyPalette(const ModePalette& palette, DirectionalLight& light, float headingDegrees,
                  float groundHeight);
// The camera's sky overhead.
void ApplyPalette(const ModePalette& palette, Camera& camera);

}  // namespace stuntway
