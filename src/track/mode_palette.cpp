#include "track/mode_palette.h"

#include <cmath>

#include "core/scene_object.h"
#include "track/level_data.h"

namespace stuntway {
namespace {

using G = DirectionalLight::Ground;

// The sun stays high enough that the road, lit from above, keeps most of its colour; the sky's
// warm or cold cast comes from the ambient and the fog.
const ModePalette kPalettes[kModeCount] = {
    {"warm sunset",
     {0.26f, 0.16f, 0.44f}, {0.98f, 0.56f, 0.36f},
     {1.0f, 0.80f, 0.56f}, 1.25f, 18, 22, 2.4f,
     {0.64f, 0.50f, 0.56f},
     {1.0f, 0.62f, 0.58f}, 0.45f,
     G::Fields, {0.40f, 0.25f, 0.25f}, {0.58f, 0.36f, 0.24f},
     {0.38f, 0.20f, 0.36f}, BackdropStyle::Hills,
     220, 1800},
    {"neon night",
     {0.03f, 0.02f, 0.13f}, {0.46f, 0.10f, 0.50f},
     {0.74f, 0.86f, 1.0f}, 1.05f, 28, -22, 1.7f,
     {0.48f, 0.44f, 0.74f},
     {0.56f, 0.20f, 0.62f}, 0.3f,
     G::Grid, {0.04f, 0.03f, 0.13f}, {0.10f, 0.90f, 1.0f},
     {0.10f, 0.05f, 0.24f}, BackdropStyle::Skyline,
     180, 1500},
    {"steel and rust",
     {0.30f, 0.38f, 0.50f}, {0.64f, 0.52f, 0.46f},
     {1.0f, 0.87f, 0.64f}, 1.15f, 30, 30, 1.5f,
     {0.47f, 0.49f, 0.55f},
     {0.47f, 0.49f, 0.55f}, 0.6f,
     G::Sea, {0.15f, 0.18f, 0.22f}, {0.95f, 0.76f, 0.26f},
     {0.20f, 0.13f, 0.13f}, BackdropStyle::Industry,
     160, 1400},
};

}  // namespace

const ModePalette& PaletteOf(int mode) {
    return kPalettes[mode >= 0 && mode < kModeCount ? mode : 0];
}

Vec3 SunDirection(const ModePalette& palette, float headingDegrees) {
    if (!std::isfinite(headingDegrees)) headingDegrees = 0;
    const float azimuth = (headingDegrees + palette.sunAzimuth) * kDeg2Rad;
    const float elevation = Clamp(palette.sunElevation, 5, 90) * kDeg2Rad;
    // Towards the sun, then reversed: the light shines from there.
    const Vec3 towards{std::sin(azimuth) * std::cos(elevation), std::sin(elevation),
                       std::cos(azimuth) * std::cos(elevation)};
    return -towards.Normalized();
}

void ApplyPalette(const ModePalette& palette, DirectionalLight& light, float headingDegrees,
                  float groundHeight) {
    light.color = palette.sun;
    light.intensity = palette.sunIntensity;
    light.ambient = palette.ambient;
    light.fogColor = palette.horizon;
    light.fogStart = palette.fogStart;
    light.fogEnd = palette.fogEnd;
    light.sunSize = palette.sunSize;
    light.cloudColor = palette.cloud;
    light.cloudCover = palette.cloudCover;
    light.ground = palette.ground;
    light.groundHeight = std::isfinite(groundHeight) ? groundHeight : light.groundHeight;
    light.groundColor = palette.groundColor;
    light.groundAccent = palette.groundAccent;
    const Vec3 dir = SunDirection(palette, headingDegrees);
    // Straight down has no yaw of its own: any up that is not along it will do.
    const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3::Forward() : Vec3::Up();
    light.Pose().SetRotation(Quat::LookRotation(dir, up));
}

void ApplyPalette(const ModePalette& palette, Camera& camera) {
    camera.background = palette.zenith;
}

}  // namespace stuntway
