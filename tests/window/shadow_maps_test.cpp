// When the 3D pass may read the shadow map of the frame before: caster and shadow-box checks as
// tables, and in a real context a shadow that follows its caster in the very frame it moves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <vector>

#include "backends/sdl_gl/gl_renderer.h"
#include "backends/sdl_gl/scene_renderer.h"
#include "backends/sdl_gl/shadow_maps.h"
#include "platform/render.h"
#include "window/window_fixture.h"

namespace stuntway {
namespace {

using sdl_gl::Bounds;
using sdl_gl::CasterMark;
using sdl_gl::Mat4;

TEST(CastersStillTest, OnlyTheSameCastersWithinTheTolerance) {
    // A 4 x 2 x 2 box (a car's size) at the origin, and a second caster elsewhere.
    const Bounds box{{0, 0.5f, 0}, {2, 1, 1}};
    auto at = [&](Vec3 p, float yaw = 0) {
        return Mat4::Pose(p, Quat::AngleAxis(yaw, {0, 1, 0}), {1, 1, 1});
    };
    const std::vector<CasterMark> drawn = {{1, 10, at({0, 0, 0}), box},
                                           {2, 10, at({10, 2, 5}), box}};
    auto moved = [&](Vec3 to, float yaw = 0) {
        std::vector<CasterMark> now = drawn;
        now[1].model = at(to, yaw);
        return now;
    };
    auto other = [&](std::uintptr_t key, std::uintptr_t mesh) {
        std::vector<CasterMark> now = drawn;
        now[1].key = key;
        now[1].mesh = mesh;
        return now;
    };
    Mat4 broken = at({10, 2, 5});
    broken.At(0, 3) = std::numeric_limits<float>::quiet_NaN();
    std::vector<CasterMark> nanPose = drawn;
    nanPose[1].model = broken;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<CasterMark> now;
        float tolerance;
        bool still;
    } cases[] = {
        {"unmoved", drawn, 0.2f, true},
        {"moved within the tolerance", moved({10.15f, 1.85f, 5.15f}), 0.2f, true},
        {"moved past it along x", moved({10.25f, 2, 5}), 0.2f, false},
        {"moved past it along y", moved({10, 1.75f, 5}), 0.2f, false},
        {"moved past it along z", moved({10, 2, 5.25f}), 0.2f, false},
        // Half a degree swings the box's ends by under 2 cm, five degrees by 17 cm.
        {"turned a little", moved({10, 2, 5}, 0.5f), 0.05f, true},
        {"turned on the spot", moved({10, 2, 5}, 5), 0.05f, false},
        {"turned half round: the same box, its ends swapped", moved({10, 2, 5}, 180), 0.2f,
         false},
        {"another caster in its place", other(3, 10), 0.2f, false},
        {"the same caster with another mesh", other(2, 11), 0.2f, false},
        {"one caster fewer", {drawn[0]}, 0.2f, false},
        {"the same two swapped", {drawn[1], drawn[0]}, 0.2f, false},
        {"a pose gone to NaN", nanPose, 0.2f, false},
        {"a NaN tolerance", drawn, nan, false},
        {"a negative tolerance", drawn, -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sdl_gl::CastersStill(drawn, c.now, c.tolerance), c.still) << c.what;
    EXPECT_TRUE(sdl_gl::CastersStill({}, {}, 0.1f)) << "no casters then and now";
}

TEST(SameShadowBoxTest, SameLightAndAFewTexelsOfShiftAtMost) {
    const Vec3 sun = Vec3{0.35f, -0.8f, 0.45f}.Normalized();
    auto box = [&](Vec3 camera, Vec3 light, float distance) {
        sdl_gl::ShadowBoxInput in;
        in.cameraPosition = camera;
        in.cameraForward = {0, 0, 1};
        in.lightDirection = light;
        in.shadowDistance = distance;
        in.mapSize = 512;
        return sdl_gl::FitShadowBox(in);
    };
    const sdl_gl::ShadowBox drawn = box({0, 0, 0}, sun, 40);
    const float texel = 2 * drawn.radius / 512;
    const Vec3 across = Cross(sun, Vec3{0, 1, 0}).Normalized();   // moves the map sideways
    struct Case {
        const char* what;
        Mat4 now;
        int size;
        bool same;
    } cases[] = {
        {"the same box", drawn.viewProj, 512, true},
        {"the camera a texel on", box(across * texel, sun, 40).viewProj, 512, true},
        {"the camera three texels on", box(across * (3 * texel), sun, 40).viewProj, 512, true},
        {"the camera ten texels on", box(across * (10 * texel), sun, 40).viewProj, 512, false},
        {"a cut far away", box({300, 0, 0}, sun, 40).viewProj, 512, false},
        {"the sun turned", box({}, Vec3{0.3f, -0.8f, 0.5f}.Normalized(), 40).viewProj, 512,
         false},
        {"a longer reach", box({}, sun, 60).viewProj, 512, false},
        {"no map", drawn.viewProj, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sdl_gl::SameShadowBox(drawn.viewProj, c.now, c.size, 4), c.same) << c.what;
}

// The pass in a context of its own: a ground plane under a box in the afternoon sun.
class ShadowFollowTest : public testing::WindowTest {
protected:
    static constexpr int kW = 320, kH = 180;
    void SetUp() override {
        RuntimeOptions o;
        o.boot = false;
        WindowLoopOptions wo;
        wo.width = kW;
        wo.height = kH;
        ASSERT_NO_FATAL_FAILURE(OpenWindow(o, wo));
        std::string error;
        ASSERT_TRUE(pass.Init(sdl_gl::GlslDialect::Core330, &error)) << error;
        pass.SetQuality(LevelOf(GraphicsQuality::Medium));
        SceneObject& cam = CreateObject("Camera");
        camera = &cam.AddComponent<Camera>();
        // Looking back towards the sun, which throws the box's shadow to the camera's right.
        cam.Pose().SetPosition({0, 7, 24});
        cam.Pose().SetEulerAngles({30, 180, 0});
        SceneObject& ground = CreateObject("Ground");
        ground.Pose().SetPosition({0, 0, 12});
        ground.Pose().SetLocalScale({40, 1, 40});
        auto& g = ground.AddComponent<MeshRenderer>();
        g.shape = MeshShape::Plane;
        g.color = {0.9f, 0.9f, 0.9f, 1};
        box = &CreateObject("Box");
        box->Pose().SetPosition({-3, 1, 10});
        box->Pose().SetLocalScale({2, 2, 2});
        box->AddComponent<MeshRenderer>().color = {0.2f, 0.2f, 0.9f, 1};
    }
    std::vector<std::uint8_t> Frame() {
        pass.Draw(camera, kW, kH);
        return sdl_gl::ReadFramePixels(kW, kH);
    }
    // Pixels whose colour differs by more than a rounding step.
    static int Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int n = 0;
        for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            for (int k = 0; k < 3; ++k)
                if (std::abs(a[i + k] - b[i + k]) > 2) {
                    ++n;
                    break;
                }
        return n;
    }
    sdl_gl::SceneRenderer pass;
    Camera* camera = nullptr;
    SceneObject* box = nullptr;
};

TEST_F(ShadowFollowTest, AStillSceneKeepsItsMapAndAMovedCastersShadowMovesAtOnce) {
    std::vector<std::uint8_t> first = Frame();
    EXPECT_TRUE(pass.Stats().shadowMapDrawn) << "the first frame has no map to read";
    std::vector<std::uint8_t> still = Frame();
    EXPECT_FALSE(pass.Stats().shadowMapDrawn) << "nothing moved: the map holds";
    EXPECT_EQ(Differing(first, still), 0);

    // A hair's move (well under half a texel) keeps the map; six metres draws one and reads it.
    box->Pose().SetPosition({-2.99f, 1, 10});
    Frame();
    EXPECT_FALSE(pass.Stats().shadowMapDrawn);
    box->Pose().SetPosition({3, 1, 10});
    std::vector<std::uint8_t> moved = Frame();
    EXPECT_TRUE(pass.Stats().shadowMapDrawn);
    EXPECT_GT(Differing(first, moved), 500) << "the box and its shadow moved";
    // Frames after the move read the map drawn with the box in its new place: the frame of the
    // move already showed the same.
    std::vector<std::uint8_t> settled = Frame();
    EXPECT_FALSE(pass.Stats().shadowMapDrawn);
    EXPECT_EQ(Differing(moved, settled), 0) << "the shadow trailed its caster by a frame";

    // The caster leaving the light's way takes its shadow with it in the same frame.
    box->GetComponent<MeshRenderer>()->castShadows = false;
    std::vector<std::uint8_t> unlit = Frame();
    EXPECT_TRUE(pass.Stats().shadowMapDrawn);
    EXPECT_GT(Differing(settled, unlit), 200) << "the shadow is gone";
    EXPECT_EQ(Differing(unlit, Frame()), 0);
}

}  // namespace
}  // namespace stuntway
