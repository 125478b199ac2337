// Each mode's palette: colours a renderer can use, fog that melts into the sky's horizon, and a
// sun that shines down from where the sky's bright spot is drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "core/engine.h"
#include "track/level_data.h"
#include "track/mode_palette.h"
#include "track_fixture.h"

namespace stuntway {
namespace {

using testing::TrackTest;

bool InUnitRange(const Color& c) {
    for (float v : {c.r, c.g, c.b, c.a})
        if (!std::isfinite(v) || v < 0 || v > 1) return false;
    return true;
}

TEST(ModePalette, EveryModeHasUsableColoursAndADownwardSun) {
    for (int mode = 0; mode < kModeCount; ++mode) {
        SCOPED_TRACE(mode);
        const ModePalette& p = PaletteOf(mode);
        for (const Color& c : {p.zenith, p.horizon, p.sun, p.ambient, p.cloud, p.groundColor,
                               p.groundAccent, p.backdrop})
            EXPECT_TRUE(InUnitRange(c));
        EXPECT_NE(p.ground, DirectionalLight::Ground::None);
        EXPECT_GT(p.sunIntensity, 0.5f);
        EXPECT_GE(p.cloudCover, 0.0f);
        EXPECT_LE(p.cloudCover, 1.0f);
        EXPECT_GT(p.sunSize, 0.0f);
        EXPECT_GT(p.fogEnd, p.fogStart);
        EXPECT_GT(p.fogStart, 0.0f);
        // Never a flat grey: the horizon carries the mode's tint.
        const float spread = std::fmax(std::fmax(p.horizon.r, p.horizon.g), p.horizon.b) -
                             std::fmin(std::fmin(p.horizon.r, p.horizon.g), p.horizon.b);
        EXPECT_GT(spread, 0.1f);
        for (float heading : {0.0f, 90.0f, -135.0f, 720.0f}) {
            const Vec3 d = SunDirection(p, heading);
            EXPECT_NEAR(d.Length(), 1.0f, 1e-4f);
            EXPECT_LT(d.y, -0.2f) << "heading " << heading;
        }
    }
}

TEST(ModePalette, ModesLookApartAndUnknownModesFallBack) {
    EXPECT_NE(PaletteOf(0).horizon, PaletteOf(1).horizon);
    EXPECT_NE(PaletteOf(1).horizon, PaletteOf(2).horizon);
    EXPECT_NE(PaletteOf(0).zenith, PaletteOf(2).zenith);
    for (int bad : {-1, kModeCount, 1000}) EXPECT_EQ(&PaletteOf(bad), &PaletteOf(0));
    // A heading that is not a number still gives a usable light.
    const Vec3 d = SunDirection(PaletteOf(1), std::nanf(""));
    EXPECT_NEAR(d.Length(), 1.0f, 1e-4f);
}

TEST(ModePalette, SunAzimuthTurnsWithTheStartHeading) {
    // The light's horizontal part turns as the start does, so the sun keeps its place ahead.
    const ModePalette& p = PaletteOf(0);
    const Vec3 a = SunDirection(p, 0), b = SunDirection(p, 90);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    // Turning the start by +90 degrees (from +z to +x) turns the light the same way.
    EXPECT_NEAR(b.x, a.z, 1e-4f);
    EXPECT_NEAR(b.z, -a.x, 1e-4f);
}

class ApplyPaletteTest : public TrackTest {};

TEST_F(ApplyPaletteTest, LightAndCameraTakeTheModesSkyFogAndSun) {
    for (int mode = 0; mode < kModeCount; ++mode) {
        SCOPED_TRACE(mode);
        const ModePalette& p = PaletteOf(mode);
        SceneObject& sun = CreateObject("Sun");
        auto& light = sun.AddComponent<DirectionalLight>();
        SceneObject& eye = CreateObject("Eye");
        auto& camera = eye.AddComponent<Camera>();
        ApplyPalette(p, light, 30, -75);
        ApplyPalette(p, camera);
        EXPECT_EQ(light.fogColor, p.horizon);
        EXPECT_EQ(camera.background, p.zenith);
        EXPECT_EQ(light.color, p.sun);
        EXPECT_EQ(light.ambient, p.ambient);
        EXPECT_EQ(light.ground, p.ground);
        EXPECT_FLOAT_EQ(light.groundHeight, -75);
        // The light's object shines where the palette says, which is where the sky draws the sun.
        const Vec3 shines = sun.Pose().Forward(), want = SunDirection(p, 30);
        EXPECT_NEAR(Dot(shines, want), 1.0f, 1e-4f);
        // A ground height that is not a number keeps the last one.
        ApplyPalette(p, light, 30, std::nanf(""));
        EXPECT_FLOAT_EQ(light.groundHeight, -75);
    }
}

}  // namespace
}  // namespace stuntway
