// When the 3D pass may read a shadow map drawn before: caster and shadow-box checks as tables, and
// in a real context a shadow that follows its caster in the very frame it moves, and a caster in
// steady motion whose shadow keeps up without the frame waiting for a map. Where the maps lie in
// their atlas, and a lookup at a map's rim that never reads the map beside it.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "backends/sdl_gl/gl_renderer.h"
#include "backends/sdl_gl/gl_shader.h"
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

TEST(CasterMoveTest, ASpinSymmetricCasterMovesOnlyByItsPlaceAxleAndSize) {
    // A wheel's box: 0.25 m wide along its axle (x), 0.35 m round.
    const Bounds wheel{{0, 0, 0}, {0.125f, 0.35f, 0.35f}};
    auto pose = [](Vec3 p, Quat q, float scale = 1) {
        return Mat4::Pose(p, q, {scale, scale, scale});
    };
    const Quat none = Quat::AngleAxis(0, {1, 0, 0});
    const CasterMark round{1, 10, pose({2, 0.35f, 1}, none), wheel, true};
    CasterMark square = round;
    square.spinSymmetric = false;
    struct Case {
        const char* what;
        Mat4 now;
        float roundMove;             // at most, for the round caster
        bool squareMoves;            // more than 5 cm for the same box not marked round
    } cases[] = {
        {"spun a quarter turn", pose({2, 0.35f, 1}, Quat::AngleAxis(90, {1, 0, 0})), 1e-4f, true},
        {"spun 33 degrees", pose({2, 0.35f, 1}, Quat::AngleAxis(33, {1, 0, 0})), 1e-4f, true},
        {"rolled 10 cm on", pose({2, 0.35f, 1.1f}, Quat::AngleAxis(40, {1, 0, 0})), 0.101f, true},
        {"steered 20 degrees", pose({2, 0.35f, 1}, Quat::AngleAxis(20, {0, 1, 0})), 1e9f, true},
        {"grown by a tenth", pose({2, 0.35f, 1}, none, 1.1f), 1e9f, false},
    };
    for (const Case& c : cases) {
        const float move = sdl_gl::CasterMove(round, c.now);
        EXPECT_LE(move, c.roundMove) << c.what;
        EXPECT_EQ(sdl_gl::CasterMove(square, c.now) > 0.05f, c.squareMoves) << c.what;
    }
    // What must count: a steer swings the rim's front and back, a size change the rim.
    EXPECT_GT(sdl_gl::CasterMove(round, cases[3].now), 0.1f) << "steered";
    EXPECT_GT(sdl_gl::CasterMove(round, cases[4].now), 0.03f) << "grown";
    // A spun wheel is still for the map checks too.
    std::vector<CasterMark> spun = {round};
    spun[0].model = cases[0].now;
    EXPECT_TRUE(sdl_gl::CastersStill({round}, spun, 0.01f));
    EXPECT_FALSE(sdl_gl::CastersStill({square}, {CasterMark{1, 10, cases[0].now, wheel, false}},
                                      0.01f));
}

TEST(CoversViewTest, AWideMapHoldsWhileTheViewStaysInsideItsRoom) {
    const Vec3 sun = Vec3{0.35f, -0.8f, 0.45f}.Normalized();
    auto wide = [&](Vec3 camera, Vec3 light) {
        sdl_gl::ShadowBoxInput in;
        in.cameraPosition = camera;
        in.cameraForward = {0, 0, 1};
        in.lightDirection = light;
        in.shadowDistance = 40;
        in.mapSize = 1024;
        in.radiusScale = 2;
        return sdl_gl::FitShadowBox(in);
    };
    const sdl_gl::ShadowBox drawn = wide({0, 0, 0}, sun);
    const float room = drawn.radius - drawn.viewRadius;
    ASSERT_GT(room, 10) << "twice the view's sphere leaves room round it";
    struct Case {
        const char* what;
        sdl_gl::ShadowBox now;
        float share;
        bool covers;
    } cases[] = {
        {"the same view", drawn, 0.5f, true},
        {"a third of the room on", wide({0, 0, room / 3}, sun), 0.5f, true},
        {"two thirds of the room on, half allowed", wide({room * 2 / 3, 0, 0}, sun), 0.5f, false},
        {"two thirds of the room on, all allowed", wide({0, room * 2 / 3, 0}, sun), 1, true},
        {"past the room", wide({0, 0, room * 1.05f}, sun), 1, false},
        {"the sun turned", wide({0, 0, 0}, Vec3{0.3f, -0.8f, 0.5f}.Normalized()), 1, false},
        {"a NaN share", drawn, std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sdl_gl::CoversView(drawn.viewProj, drawn.centre, c.now, c.share), c.covers)
            << c.what;
}

TEST(CasterHistoryTest, StillnessCountsUpResetsOnAMoveAndAddsUpACreep) {
    const Bounds box{{0, 0, 0}, {1, 1, 1}};
    auto at = [&](float x, std::uintptr_t mesh = 10) {
        return CasterMark{7, mesh, Mat4::Pose({x, 0, 0}, Quat::AngleAxis(0, {0, 1, 0}), {1, 1, 1}),
                          box};
    };
    sdl_gl::CasterHistory h;
    EXPECT_GT(h.StillFrames(at(0), 0.05f), 1000) << "a caster first seen has stood still for ever";
    h.EndFrame();
    EXPECT_EQ(h.StillFrames(at(1), 0.05f), 0) << "moved a metre";
    EXPECT_EQ(h.StillFrames(at(1), 0.05f), 0) << "asked twice in a frame";
    h.EndFrame();
    EXPECT_EQ(h.StillFrames(at(1), 0.05f), 1);
    h.EndFrame();
    // Two centimetres a frame: the first steps stay within 5 cm of where it stopped, the third
    // does not.
    EXPECT_EQ(h.StillFrames(at(1.02f), 0.05f), 2);
    h.EndFrame();
    EXPECT_EQ(h.StillFrames(at(1.04f), 0.05f), 3);
    h.EndFrame();
    EXPECT_EQ(h.StillFrames(at(1.06f), 0.05f), 0) << "a creep adds up";
    // On by its last step: 1.06 + 0.02.
    EXPECT_NEAR(h.Predicted(at(1.06f)).At(0, 3), 1.08f, 1e-4f);
    h.EndFrame();
    EXPECT_EQ(h.StillFrames(at(1.06f, 11), 0.05f), 0) << "another mesh";
    h.EndFrame();
    h.EndFrame();
    EXPECT_NEAR(h.Predicted(at(1.06f)).At(0, 3), 1.06f, 1e-6f) << "not seen last frame: no step";
}

TEST(AtlasFromWorldTest, EachMapsClipSquareLandsOnItsRegionWithDepthZeroToOne) {
    // The medium quality's atlas: still maps of 1024 along the foot, moving ones of 256 above.
    constexpr int kWidth = 2048, kHeight = 1280;
    const Mat4 light = Mat4::Orthographic(-30, 30, -30, 30, 1, 200);
    const Mat4 toClip = light * Mat4::Pose({3, -40, 7}, Quat::AngleAxis(35, {1, 0, 0}), {1, 1, 1});
    const Mat4 fromClip = toClip.Inverse();
    struct Case {
        sdl_gl::AtlasRegion region;
        std::array<float, 4> rect;
    } cases[] = {
        {{0, 0, 1024}, {0, 0, 0.5f, 0.8f}},
        {{1024, 0, 1024}, {0.5f, 0, 1, 0.8f}},
        {{0, 1024, 256}, {0, 0.8f, 0.125f, 1}},
        {{256, 1024, 256}, {0.125f, 0.8f, 0.25f, 1}},
    };
    for (const Case& c : cases) {
        const std::array<float, 4> rect = sdl_gl::AtlasRect(c.region, kWidth, kHeight);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(rect[i], c.rect[i]) << c.region.x;
        const Mat4 toAtlas = sdl_gl::AtlasFromWorld(toClip, c.region, kWidth, kHeight);
        // The clip square's corners, near and far, and its centre.
        for (Vec3 clip : {Vec3{-1, -1, -1}, Vec3{1, 1, 1}, Vec3{1, -1, 0}, Vec3{0, 0, 0}}) {
            const Vec3 p = toAtlas.TransformPoint(fromClip.TransformPoint(clip));
            EXPECT_NEAR(p.x, rect[0] + (clip.x + 1) * 0.5f * (rect[2] - rect[0]), 1e-5f);
            EXPECT_NEAR(p.y, rect[1] + (clip.y + 1) * 0.5f * (rect[3] - rect[1]), 1e-5f);
            EXPECT_NEAR(p.z, (clip.z + 1) * 0.5f, 1e-5f);
        }
    }
}

// The lit program's shadow lookup on its own, in a real context, over a small atlas whose every
// texel is near the light (shadowing) but for the map under test, which is far (lit).
class ShadowAtlasTest : public testing::ScenePassTest {
protected:
    static constexpr int kProbes = 16;
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenScene(64, 64));
        std::string error;
        ASSERT_TRUE(atlas.Make(64, 32, &error)) << error;
        glGenVertexArrays(1, &vao);
        glGenFramebuffers(1, &target);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kProbes, 1);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void TearDown() override {
        glDeleteVertexArrays(1, &vao);
        glDeleteFramebuffers(1, &target);
        glDeleteRenderbuffers(1, &colour);
        atlas.Free();
        testing::ScenePassTest::TearDown();
    }
    // A map's square with its gutter.
    static sdl_gl::AtlasRegion Slot(const sdl_gl::AtlasRegion& r) {
        return {r.x - sdl_gl::kAtlasGutter, r.y - sdl_gl::kAtlasGutter,
                r.size + 2 * sdl_gl::kAtlasGutter};
    }
    // Depth 0 everywhere, 1 over the map `lit` and its gutter.
    void Fill(const sdl_gl::AtlasRegion& map) {
        const sdl_gl::AtlasRegion lit = Slot(map);
        glBindFramebuffer(GL_FRAMEBUFFER, atlas.Framebuffer());
        glViewport(0, 0, atlas.Width(), atlas.Height());
        glDepthMask(GL_TRUE);
        glClearDepth(0);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(lit.x, lit.y, lit.size, lit.size);
        glClearDepth(1);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // The light the lookup of `taps` taps finds at each of `probes` (atlas x, y) at depth 0.5 in
    // the map `region`: 255 fully lit.
    std::vector<int> Look(int taps, const sdl_gl::AtlasRegion& region,
                          const std::vector<std::array<float, 2>>& probes) {
        sdl_gl::ShaderProgram program;
        const std::string fragment = "#define SHADOW_TAPS " + std::to_string(taps) + "\n" +
                                     sdl_gl::ShadowLookupGlsl() + R"(
uniform vec2 uProbes[16];
uniform vec4 uRect;
out vec4 oColor;
void main() {
    vec3 p = vec3(uProbes[int(gl_FragCoord.x)], 0.5);
    oColor = vec4(InMap(p, uRect) ? Lit(p) : 1.0);
}
)";
        std::string error;
        EXPECT_TRUE(program.Build(R"(
void main() {
    vec2 v = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(v * 2.0 - 1.0, 0.0, 1.0);
}
)", fragment.c_str(), sdl_gl::GlslDialect::Core330, &error)) << error;
        atlas.SetSampling(taps);
        std::vector<float> flat(2 * kProbes, 0.5f);
        for (std::size_t i = 0; i < probes.size() && i < kProbes; ++i) {
            flat[2 * i] = probes[i][0];
            flat[2 * i + 1] = probes[i][1];
        }
        const std::array<float, 4> rect =
            sdl_gl::AtlasRect(region, atlas.Width(), atlas.Height());
        program.Use();
        glUniform2fv(program.Uniform("uProbes"), kProbes, flat.data());
        glUniform4fv(program.Uniform("uRect"), 1, rect.data());
        glUniform2f(program.Uniform("uShadowAtlas"), static_cast<float>(atlas.Width()),
                    static_cast<float>(atlas.Height()));
        glUniform1i(program.Uniform("uShadow"), 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, atlas.Texture());
        glActiveTexture(GL_TEXTURE0);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, kProbes, 1);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        std::vector<std::uint8_t> px(4 * kProbes);
        glReadPixels(0, 0, kProbes, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        std::vector<int> lit;
        for (std::size_t i = 0; i < probes.size() && i < kProbes; ++i) lit.push_back(px[4 * i]);
        return lit;
    }
    sdl_gl::ShadowAtlas atlas;
    GLuint vao = 0, target = 0, colour = 0;
};

TEST_F(ShadowAtlasTest, MovingMapsLargerThanTheStillOnesStillFit) {
    std::string error;
    ASSERT_TRUE(atlas.Make(32, 64, &error)) << error;
    EXPECT_TRUE(atlas.MadeFor(32, 64));
    EXPECT_FALSE(atlas.MadeFor(64, 32));
    for (const auto& region : {atlas.Still(0), atlas.Still(1), atlas.Moving(0), atlas.Moving(1)}) {
        const sdl_gl::AtlasRegion a = Slot(region);
        EXPECT_GE(a.x, 0);
        EXPECT_LE(a.x + a.size, atlas.Width());
        EXPECT_LE(a.y + a.size, atlas.Height());
    }
}

TEST_F(ShadowAtlasTest, TheMapsTileTheAtlasAndALookupAtAMapsRimNeverReadsItsNeighbour) {
    const sdl_gl::AtlasRegion regions[] = {atlas.Still(0), atlas.Still(1), atlas.Moving(0),
                                           atlas.Moving(1)};
    for (const auto& r : regions) EXPECT_EQ(r.size, &r < &regions[2] ? 64 : 32);
    // Side by side with their gutters, none over another's, all inside the texture.
    for (const auto& region : regions) {
        const sdl_gl::AtlasRegion a = Slot(region);
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + a.size, atlas.Width());
        EXPECT_LE(a.y + a.size, atlas.Height());
        for (const auto& other : regions) {
            if (&region == &other) continue;
            const sdl_gl::AtlasRegion b = Slot(other);
            EXPECT_TRUE(a.x + a.size <= b.x || b.x + b.size <= a.x || a.y + a.size <= b.y ||
                        b.y + b.size <= a.y);
        }
    }
    for (int taps : {1, 4, 9})
        for (const auto& region : regions) {
            Fill(region);
            const std::array<float, 4> r = sdl_gl::AtlasRect(region, atlas.Width(), atlas.Height());
            // A hundredth of a texel inside each rim, along it and at the corners.
            const float ex = 0.01f / atlas.Width(), ey = 0.01f / atlas.Height();
            const float x0 = r[0] + ex, x1 = r[2] - ex, y0 = r[1] + ey, y1 = r[3] - ey;
            const float mx = 0.5f * (r[0] + r[2]), my = 0.5f * (r[1] + r[3]);
            const std::vector<std::array<float, 2>> rim = {
                {x0, my}, {x1, my}, {mx, y0}, {mx, y1}, {x0, y0}, {x1, y0}, {x0, y1}, {x1, y1},
                {mx, my}};
            const std::vector<int> lit = Look(taps, region, rim);
            for (std::size_t i = 0; i < lit.size(); ++i)
                EXPECT_GE(lit[i], 250) << taps << " taps, map at " << region.x << ","
                                       << region.y << ", probe " << i;
            // The neighbours do shadow: a map beside it, looked up in its own rect, is dark.
            const sdl_gl::AtlasRegion& other = &region == &regions[0] ? regions[1] : regions[0];
            const std::array<float, 4> o = sdl_gl::AtlasRect(other, atlas.Width(), atlas.Height());
            const std::vector<int> dark =
                Look(taps, other, {{{0.5f * (o[0] + o[2]), 0.5f * (o[1] + o[3])}}});
            EXPECT_LE(dark[0], 5) << taps << " taps";
        }
}

// The pass in a context of its own: a ground plane under a box in the afternoon sun.
class ShadowFollowTest : public testing::ScenePassTest {
protected:
    static constexpr int kW = 320, kH = 180;
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenScene(kW, kH));
        pass.SetQuality(LevelOf(GraphicsQuality::Medium));
        SceneObject& cam = camera->Object();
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

// Where the box's shadow lies: the mean column and row of the ground pixels the sun does not
// reach (darker than the lit ground, not the box's blue).
struct Spot {
    double x = 0, y = 0;
    int count = 0;
};
Spot ShadowSpot(const std::vector<std::uint8_t>& rgba, int width, int height) {
    Spot s;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            const bool grey = std::abs(p[0] - p[2]) < 30 && std::abs(p[0] - p[1]) < 30;
            if (!grey || p[0] > 150 || p[0] < 40) continue;
            s.x += x;
            s.y += y;
            ++s.count;
        }
    if (s.count) {
        s.x /= s.count;
        s.y /= s.count;
    }
    return s;
}

TEST_F(ShadowFollowTest, ASteadilyMovingCastersShadowKeepsUpWithoutTheFrameWaiting) {
    Frame();
    const Spot before = ShadowSpot(Frame(), kW, kH);
    ASSERT_GT(before.count, 100) << "the box throws a shadow on the ground";
    int waited = 0, stillMapDrawn = 0;
    std::vector<std::uint8_t> last;
    for (int i = 1; i <= 24; ++i) {
        box->Pose().SetPosition({-3 + 0.1f * i, 1, 10});
        last = Frame();
        // The first steps stay within a texel of the ground's map, which holds the box until
        // then; after that it is a moving caster of its own map.
        if (i <= 2) continue;
        waited += pass.Stats().waited;
        stillMapDrawn += pass.Stats().stillMapDrawn;
        EXPECT_EQ(pass.Stats().movingCasters, 1) << "frame " << i;
    }
    EXPECT_EQ(waited, 0) << "the moving box's map was drawn a frame ahead";
    EXPECT_EQ(stillMapDrawn, 0) << "the ground's map is not drawn again for a moving box";
    // A pass that has not seen the box move draws its shadow afresh, in the frame it reads it.
    sdl_gl::SceneRenderer fresh;
    std::string error;
    ASSERT_TRUE(fresh.Init(sdl_gl::GlslDialect::Core330, &error)) << error;
    fresh.SetQuality(LevelOf(GraphicsQuality::Medium));
    fresh.Draw(camera, kW, kH);
    const Spot now = ShadowSpot(last, kW, kH);
    const Spot truth = ShadowSpot(sdl_gl::ReadFramePixels(kW, kH), kW, kH);
    ASSERT_GT(truth.count, 100);
    EXPECT_GT(std::abs(truth.x - before.x) + std::abs(truth.y - before.y), 4)
        << "the shadow moved with the box";
    EXPECT_NEAR(now.x, truth.x, 1.0) << "the shadow drawn ahead is where the box is";
    EXPECT_NEAR(now.y, truth.y, 1.0);
    EXPECT_NEAR(now.count, truth.count, truth.count * 0.15);
}

}  // namespace
}  // namespace stuntway
