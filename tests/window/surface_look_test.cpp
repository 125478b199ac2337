// What a mesh renderer's surface pattern and emission do to the picture: the instance data the
// lit pass reads, and in a real context the glow through darkness and fog, and the grain that
// shows near the camera on a patterned surface only.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/window_loop.h"
#include "backends/sdl_gl/gl_renderer.h"
#include "backends/sdl_gl/mesh_library.h"
#include "backends/sdl_gl/scene_renderer.h"
#include "platform/render.h"
#include "window/window_fixture.h"

namespace stuntway {
namespace {

TEST(InstanceLayoutTest, PacksPoseColourPatternAndEmission) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        SurfacePattern pattern;
        float emission;
        float code, packedEmission;
    } cases[] = {
        {SurfacePattern::Plain, 0, 0, 0},       {SurfacePattern::Asphalt, 0.4f, 1, 0.4f},
        {SurfacePattern::Ice, 1, 2, 1},         {SurfacePattern::Metal, 2.5f, 3, 1},
        {SurfacePattern::Plain, -1, 0, 0},      {SurfacePattern::Plain, nan, 0, 0},
        {SurfacePattern::Plain, inf, 0, 0},     {static_cast<SurfacePattern>(9), 0.5f, 0, 0.5f},
    };
    const sdl_gl::Mat4 model = sdl_gl::Mat4::Pose({1, 2, 3}, Quat::Identity(), {2, 2, 2});
    std::vector<float> out{-7};   // what was there stays
    for (const Case& c : cases) {
        MeshRenderer r;
        r.color = {0.1f, 0.2f, 0.3f, 0.4f};
        r.pattern = c.pattern;
        r.emission = c.emission;
        const std::size_t first = out.size();
        sdl_gl::InstanceLayout::Append(out, model, r);
        ASSERT_EQ(out.size() - first, static_cast<std::size_t>(sdl_gl::InstanceLayout::kFloats));
        for (int i = 0; i < 16; ++i) EXPECT_EQ(out[first + i], model.m[i]) << i;
        EXPECT_EQ(out[first + 16], 0.1f);
        EXPECT_EQ(out[first + 19], 0.4f);
        EXPECT_EQ(out[first + 20], c.code) << c.emission;
        EXPECT_EQ(out[first + 21], c.packedEmission) << c.emission;
    }
    EXPECT_EQ(out[0], -7);
}

// A square facing the camera 3 m ahead (or `distance`), in a context of its own.
class SurfaceLookTest : public testing::ScenePassTest {
protected:
    static constexpr int kW = 160, kH = 90;
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenScene(kW, kH));
        camera->fieldOfView = 20;
        SceneObject& sq = CreateObject("Square");
        square = &sq.AddComponent<MeshRenderer>();
        square->color = {0.8f, 0.4f, 0.1f, 1};
        square->castShadows = false;
        sq.Pose().SetLocalScale({4, 4, 0.05f});
        Place(3);
        SceneObject& sun = CreateObject("Sun");
        light = &sun.AddComponent<DirectionalLight>();
        sun.Pose().SetEulerAngles({0, 0, 0});   // along +z: onto the square's far side
    }
    void Place(float distance) {
        square->Object().Pose().SetPosition({0, 0, distance});
        // The view narrows with distance so that the square fills the same middle.
        camera->fieldOfView = 2 * std::atan(1.0f / distance) * 180 / kPi;
    }
    // The middle half of the picture's rows and columns, RGB.
    std::vector<float> Middle() {
        pass.Draw(camera, kW, kH);
        const std::vector<std::uint8_t> px = sdl_gl::ReadFramePixels(kW, kH);
        std::vector<float> rgb;
        for (int y = kH / 4; y < 3 * kH / 4; ++y)
            for (int x = kW / 4; x < 3 * kW / 4; ++x)
                for (int k = 0; k < 3; ++k)
                    rgb.push_back(px[(static_cast<std::size_t>(y) * kW + x) * 4 + k] / 255.0f);
        return rgb;
    }
    static float Mean(const std::vector<float>& rgb, int channel) {
        double s = 0;
        for (std::size_t i = channel; i < rgb.size(); i += 3) s += rgb[i];
        return static_cast<float>(s / (rgb.size() / 3));
    }
    // The spread of the red channel from its mean.
    static float Spread(const std::vector<float>& rgb) {
        const float m = Mean(rgb, 0);
        double s = 0;
        for (std::size_t i = 0; i < rgb.size(); i += 3) s += (rgb[i] - m) * (rgb[i] - m);
        return static_cast<float>(std::sqrt(s / (rgb.size() / 3)));
    }
    MeshRenderer* square = nullptr;
    DirectionalLight* light = nullptr;
};

TEST_F(SurfaceLookTest, WhatGlowsShowsItsColourInTheDarkAndThroughTheFog) {
    light->intensity = 0;
    light->ambient = {0, 0, 0, 1};
    light->fogColor = {0, 0, 0, 1};
    struct Case {
        float emission;
        float red, green;           // expected means
    } cases[] = {{0, 0, 0}, {0.5f, 0.4f, 0.2f}, {1, 0.8f, 0.4f}};
    for (const Case& c : cases) {
        square->emission = c.emission;
        const std::vector<float> rgb = Middle();
        EXPECT_NEAR(Mean(rgb, 0), c.red, 0.02f) << c.emission;
        EXPECT_NEAR(Mean(rgb, 1), c.green, 0.02f) << c.emission;
    }
    // Deep in the fog a plain square is the fog's colour; a glowing one still shows.
    light->fogStart = 0.5f;
    light->fogEnd = 1;
    light->ambient = {1, 1, 1, 1};
    square->emission = 0;
    EXPECT_LT(Mean(Middle(), 0), 0.02f);
    square->emission = 1;
    EXPECT_GT(Mean(Middle(), 0), 0.15f);
}

TEST_F(SurfaceLookTest, GrainShowsNearOnPatternedSurfacesAtTheDefaultQualityOnly) {
    light->intensity = 0;
    light->ambient = {1, 1, 1, 1};
    pass.SetQuality(LevelOf(kDefaultGraphicsQuality));
    square->pattern = SurfacePattern::Plain;
    const std::vector<float> plain = Middle();
    EXPECT_LT(Spread(plain), 0.005f) << "a plain face is one colour";
    for (SurfacePattern p : {SurfacePattern::Asphalt, SurfacePattern::Ice, SurfacePattern::Metal}) {
        square->pattern = p;
        const std::vector<float> grain = Middle();
        EXPECT_GT(Spread(grain), 0.01f) << static_cast<int>(p);
        // Grain lightens some cells and darkens others, not the surface as a whole; ice also
        // takes a cold sheen, which shifts it.
        if (p != SurfacePattern::Ice) {
            EXPECT_NEAR(Mean(grain, 0), Mean(plain, 0), 0.03f) << static_cast<int>(p);
        }
    }
    square->pattern = SurfacePattern::Asphalt;
    square->emission = 1;
    EXPECT_LT(Spread(Middle()), 0.005f) << "what glows has no grain";
    square->emission = 0;
    Place(40);
    EXPECT_LT(Spread(Middle()), 0.005f) << "far off the grain is gone";
    Place(3);
    pass.SetQuality(LevelOf(GraphicsQuality::Low));
    EXPECT_LT(Spread(Middle()), 0.005f) << "the low quality leaves surfaces plain";
}

}  // namespace
}  // namespace stuntway
