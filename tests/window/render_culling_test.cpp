// What the 3D pass leaves out and how it winds: bounds, view volumes and the shadow box as
// geometry, the unit shapes' outward winding, and in a real context the culling, instancing and
// one-sided custom meshes; with the frame-time percentiles and the graphics-quality choice.
#include <gtest/gtest.h>
#include <epoxy/gl.h>

#include <cmath>
#include <limits>
#include <memory>

#include "app/command_line.h"
#include "app/window_loop.h"
#include "backends/sdl_gl/culling.h"
#include "backends/sdl_gl/mesh_library.h"
#include "backends/sdl_gl/scene_renderer.h"
#include "backends/sdl_gl/ui_renderer.h"
#include "platform/pictures.h"
#include "platform/render.h"
#include "platform/settings_store.h"
#include "window/window_fixture.h"

namespace stuntway {
namespace {

using sdl_gl::Bounds;
using sdl_gl::Mat4;
using sdl_gl::ViewVolume;

// A camera at the origin looking along +z, 60 degrees, 16:9, 0.3 to 1000 m.
Mat4 ForwardView() {
    // The view matrix is applied first and the projection second, so points go from world to
    // camera to clip space.
    return Mat4::Perspective(60, 16.0f / 9, 0.3f, 1000) *
           Mat4::ViewFromCamera({0, 0, 0}, Quat::Identity());
}

TEST(ViewVolumeTest, KeepsWhatTheCameraSeesAndDropsTheRest) {
    // At 20 m this view reaches about 11.5 m up and down (20 x tan 30) and 20.5 m to either side
    // (times 16/9), so boxes 200 m aside or 300 m up are well outside.
    const ViewVolume view(ForwardView());
    struct Case {
        const char* what;
        // A box is a centre and half sizes. The road centred at z -100 with half length 120 spans
        // -220 to 20, so it enters the view although its centre is behind the camera.
        Bounds box;
        bool seen;
    } cases[] = {
        {"ahead", {{0, 0, 20}, {1, 1, 1}}, true},
        {"behind", {{0, 0, -20}, {1, 1, 1}}, false},
        {"far off to the right", {{200, 0, 20}, {1, 1, 1}}, false},
        {"far off to the left", {{-200, 0, 20}, {1, 1, 1}}, false},
        {"past the far plane", {{0, 0, 1200}, {5, 5, 5}}, false},
        {"straddling the camera", {{0, 0, 0}, {3, 3, 3}}, true},
        {"a long road reaching into view from behind", {{0, -2, -100}, {5, 1, 120}}, true},
        {"above the view", {{0, 300, 20}, {1, 1, 1}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(view.Touches(c.box), c.seen) << c.what;
}

TEST(BoundsTest, FollowThePoseAndMeasureDistance) {
    // Three points of three floats; the third lies at the centre and must not change the box.
    const float xyz[] = {-1, -2, -3, 1, 2, 3, 0, 0, 0};
    Bounds local = Bounds::Around(xyz, 3, 3);
    EXPECT_EQ(local.extents, (Vec3{1, 2, 3}));
    // A quarter turn about y swaps x and z; the scale and the move follow.
    Bounds world = local.Transformed(Mat4::Pose({10, 0, 0}, Quat::AngleAxis(90, {0, 1, 0}),
                                                {2, 1, 1}));
    // The half sizes (1, 2, 3) are scaled to (2, 2, 3) and then turned to (3, 2, 2); the centre
    // just moves to x 10.
    EXPECT_NEAR(world.centre.x, 10, 1e-4f);
    EXPECT_NEAR(world.extents.x, 3, 1e-4f);
    EXPECT_NEAR(world.extents.y, 2, 1e-4f);
    EXPECT_NEAR(world.extents.z, 2, 1e-4f);
    EXPECT_EQ(world.DistanceTo({10, 0, 0}), 0);
    // The point lies 3 past the x face and 4 past the y face, so the distance is 5; a point
    // inside, as above, is at 0.
    EXPECT_NEAR(world.DistanceTo({10 + 3 + 3, 2 + 4, 0}), 5, 1e-4f);
    // With a count of 0 the null pointer is not read, and the box has no size.
    EXPECT_EQ(Bounds::Around(nullptr, 0, 3).extents, Vec3{});
}

// Builds the fitting input for one camera pose with a fixed light, shadow distance and map size,
// so that two boxes differ only through position and direction. Fields not set here keep their
// defaults; the test reads the aspect back from the result.
sdl_gl::ShadowBoxInput Lens(Vec3 position, Vec3 forward) {
    sdl_gl::ShadowBoxInput in;
    in.cameraPosition = position;
    in.cameraForward = forward.Normalized();
    in.lightDirection = Vec3{0.35f, -0.8f, 0.45f}.Normalized();
    in.shadowDistance = 60;
    in.mapSize = 1024;
    return in;
}

TEST(ShadowBoxTest, CoversTheNearViewAndHoldsStillAsTheCameraTurnsAndMoves) {
    const Vec3 forwards[] = {{0, 0, 1}, {1, 0, 0}, {0.3f, -0.4f, 0.8f}, {-1, 0.2f, -1}};
    // A negative radius means "not set yet": the first direction supplies the size the others are
    // compared with.
    float radius = -1;
    for (const Vec3& f : forwards) {
        sdl_gl::ShadowBoxInput in = Lens({5, 20, -3}, f);
        sdl_gl::ShadowBox box = sdl_gl::FitShadowBox(in);
        // Turning does not resize the box.
        if (radius < 0) radius = box.radius;
        EXPECT_NEAR(box.radius, radius, 1e-3f);
        // The corners of the view at the shadow distance and a caster high towards the sun are
        // inside; a point behind the camera past the box is not.
        const ViewVolume volume(box.viewProj);
        Quat rot = Quat::LookRotation(in.cameraForward);
        // Half of a 60 degree view. The corners are taken at 59 m, just short of the shadow
        // distance of 60, which puts them about 34 m above and below the axis.
        float tanHalf = std::tan(30 * kDeg2Rad);
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                Vec3 local{sx * tanHalf * in.aspect * 59, sy * tanHalf * 59, 59};
                Vec3 corner = in.cameraPosition + rot * local;
                EXPECT_TRUE(volume.Touches({corner, {0.01f, 0.01f, 0.01f}}));
            }
        // The light direction is the way the light travels, so subtracting it goes towards the
        // sun. A caster 150 m up that line can still throw its shadow into the view, and a box
        // without it would lose that shadow.
        Vec3 sunward = in.cameraPosition + in.cameraForward * 20 - in.lightDirection * 150;
        EXPECT_TRUE(volume.Touches({sunward, {0.01f, 0.01f, 0.01f}}));
        EXPECT_FALSE(volume.Touches({in.cameraPosition - in.cameraForward * 400, {1, 1, 1}}));
    }
    // Moving the camera moves the map in whole texels, so a fixed point does not crawl.
    const Vec3 fixed{3, 0, 40};
    // Both boxes share direction and light; the second camera is moved by odd fractions, so
    // whole-texel steps cannot come about by chance.
    sdl_gl::ShadowBox a = sdl_gl::FitShadowBox(Lens({0, 10, 0}, {0, 0, 1}));
    sdl_gl::ShadowBox b = sdl_gl::FitShadowBox(Lens({0.137f, 10.05f, 0.311f}, {0, 0, 1}));
    Vec3 pa = a.viewProj.TransformPoint(fixed), pb = b.viewProj.TransformPoint(fixed);
    for (float d : {pa.x - pb.x, pa.y - pb.y}) {
        // Clip space is 2 wide over 1024 texels, so a difference of 0.00390625 is 2 texels. A
        // fractional result would mean shadow edges shimmer as the camera moves.
        float texels = d * 1024 / 2;
        EXPECT_NEAR(texels, std::round(texels), 0.02f);
    }
}

TEST(UnitShapesTest, ClosedShapesFaceOutwardsByTheGamesRule) {
    for (MeshShape shape : {MeshShape::Box, MeshShape::Ramp, MeshShape::Cylinder,
                            MeshShape::Sphere}) {
        ASSERT_TRUE(sdl_gl::ShapeIsClosed(shape));
        sdl_gl::MeshData d = sdl_gl::BuildShape(shape);
        // A vertex is six floats, position and then normal, and three vertices in a row form one
        // triangle.
        const std::size_t n = d.interleaved.size() / 6;
        ASSERT_GT(n, 0u);
        auto at = [&](std::size_t v) {
            const float* p = &d.interleaved[v * 6];
            return Vec3{p[0], p[1], p[2]};
        };
        Vec3 inside{};
        for (std::size_t v = 0; v < n; ++v) inside += at(v);
        // The mean of the corners lies inside a convex shape, so the direction from it to the
        // middle of a face points outwards.
        inside = inside / static_cast<float>(n);
        int wrong = 0, wrongNormals = 0;
        for (std::size_t t = 0; t + 2 < n; t += 3) {
            Vec3 a = at(t), b = at(t + 1), c = at(t + 2);
            // Here is the winding rule itself: Cross(b - a, c - a) must point out of the shape.
            // Back-face culling relies on it, so a triangle wound the other way would vanish from
            // outside.
            Vec3 face = Cross(b - a, c - a);
            if (face.LengthSquared() < 1e-12f) continue;   // the sphere's poles
            Vec3 out = (a + b + c) * (1.0f / 3) - inside;
            if (Dot(face, out) <= 0) ++wrong;
            // The stored normals are checked against the same outward direction, because lighting
            // uses them whatever the winding is.
            for (std::size_t v = t; v < t + 3; ++v) {
                const float* nv = &d.interleaved[v * 6 + 3];
                if (nv[0] * out.x + nv[1] * out.y + nv[2] * out.z <= 0) ++wrongNormals;
            }
        }
        EXPECT_EQ(wrong, 0) << "shape " << static_cast<int>(shape);
        EXPECT_EQ(wrongNormals, 0) << "shape " << static_cast<int>(shape);
    }
    // A plane has two visible sides and a custom mesh may be open, so neither may be treated as
    // closed.
    EXPECT_FALSE(sdl_gl::ShapeIsClosed(MeshShape::Plane));
    EXPECT_FALSE(sdl_gl::ShapeIsClosed(MeshShape::Custom));
}

TEST(ShareCornersTest, OneVertexPerPositionAndNormalWithTheCornersInOrder) {
    // Two triangles of one flat square share an edge; a third on the same corners but facing
    // another way shares nothing with them.
    sdl_gl::MeshData d;
    // Writes one vertex in the interleaved layout: the position (x, 0, z) and then the normal (0,
    // ny, 0).
    auto corner = [&](float x, float z, float ny) {
        d.interleaved.insert(d.interleaved.end(), {x, 0, z, 0, ny, 0});
    };
    corner(0, 0, 1), corner(1, 0, 1), corner(1, 1, 1);
    corner(0, 0, 1), corner(1, 1, 1), corner(0, 1, 1);
    corner(0, 0, -1), corner(1, 1, -1), corner(1, 0, -1);
    const sdl_gl::SharedCorners shared = sdl_gl::ShareCorners(d);
    // The first two triangles have six corners but four distinct ones. The third reuses positions
    // with the opposite normal and adds three, which makes 7 vertices for 9 indices.
    EXPECT_EQ(shared.vertices.size(), 7u * 6);
    ASSERT_EQ(shared.indices.size(), 9u);
    // Following the indices must give back the original corners in their order; a changed order
    // could flip the winding of a triangle.
    for (std::size_t c = 0; c < shared.indices.size(); ++c)
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(shared.vertices[shared.indices[c] * 6 + k], d.interleaved[c * 6 + k])
                << "corner " << c;

    // Every unit shape draws the same corners by index as it did one by one.
    for (MeshShape shape : {MeshShape::Box, MeshShape::Ramp, MeshShape::Cylinder,
                            MeshShape::Sphere, MeshShape::Plane}) {
        const sdl_gl::MeshData unit = sdl_gl::BuildShape(shape);
        const sdl_gl::SharedCorners s = sdl_gl::ShareCorners(unit);
        ASSERT_EQ(s.indices.size(), unit.interleaved.size() / 6);
        // Strictly fewer: a shape that shared no corner at all would fail here.
        EXPECT_LT(s.vertices.size(), unit.interleaved.size());
        bool same = true;
        for (std::size_t c = 0; c < s.indices.size(); ++c)
            for (int k = 0; k < 6; ++k)
                same &= s.vertices[s.indices[c] * 6 + k] == unit.interleaved[c * 6 + k];
        EXPECT_TRUE(same) << static_cast<int>(shape);
    }
}

TEST(MipChainTest, HalvesToOneTexelAveragingAndRejectsAShortPicture) {
    // 3 x 2: one red column, two white ones; the odd column repeats at the edge.
    std::vector<std::uint8_t> px = {255, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                    255, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    auto levels = sdl_gl::MipChain(3, 2, px);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].rgba, px);
    EXPECT_EQ(levels[1].width, 1);
    EXPECT_EQ(levels[1].height, 1);
    // The texel averages columns 0 and 1: green is (0 + 255) / 2 = 127.5, rounded up to 128. An
    // average over all three columns would give 170.
    EXPECT_EQ(levels[1].rgba, (std::vector<std::uint8_t>{255, 128, 128, 255}));
    std::vector<std::uint8_t> grey(8 * 4 * 4, 100);
    auto deep = sdl_gl::MipChain(8, 4, grey);
    ASSERT_EQ(deep.size(), 4u);   // 8x4, 4x2, 2x1, 1x1
    EXPECT_EQ(deep[2].width, 2);
    // A side that has reached 1 stays there while the other goes on halving, so the height runs 4,
    // 2, 1, 1.
    EXPECT_EQ(deep[2].height, 1);
    EXPECT_EQ(deep.back().rgba, (std::vector<std::uint8_t>{100, 100, 100, 100}));
    // A 4 x 4 picture needs 64 bytes. Short data or a zero side gives an empty chain, so nothing
    // is read past the end.
    EXPECT_TRUE(sdl_gl::MipChain(4, 4, std::vector<std::uint8_t>(10)).empty());
    EXPECT_TRUE(sdl_gl::MipChain(0, 4, {}).empty());
}

TEST(FrameTimeHistogramTest, PercentilesOfARun) {
    FrameTimeHistogram none;
    // With no frames added there is no rank to look up, and the answer is 0.
    EXPECT_EQ(none.Percentile(0.5), 0);
    FrameTimeHistogram h;
    for (int ms = 1; ms <= 100; ++ms) h.Add(ms);
    // NaN, negative and infinite times are dropped: the count stays 100 and the total 100 x 101 /
    // 2 = 5050. A single one let in would spoil the total.
    h.Add(std::numeric_limits<double>::quiet_NaN());
    h.Add(-3);
    h.Add(std::numeric_limits<double>::infinity());
    EXPECT_EQ(h.Count(), 100);
    EXPECT_NEAR(h.TotalMs(), 5050, 1e-6);
    // Times are gathered in bins, so a percentile is right to within a small tolerance and not
    // exact.
    EXPECT_NEAR(h.Percentile(0.5), 50, 0.03);
    EXPECT_NEAR(h.Percentile(0.95), 95, 0.03);
    EXPECT_NEAR(h.Percentile(0.99), 99, 0.03);
    EXPECT_NEAR(h.Percentile(1), 100, 0.03);
    // A frame longer than the bins reads as itself, not as the last bin's edge.
    h.Add(750);
    EXPECT_NEAR(h.Percentile(1), 750, 1e-9);
    // There are now 101 frames, so the middle one is the 51st, which took 51 ms.
    EXPECT_NEAR(h.Percentile(0.5), 51, 0.03);
}

TEST(GraphicsQualityTest, NamesStoredValuesAndLevels) {
    EXPECT_EQ(GraphicsQualityNamed("low"), GraphicsQuality::Low);
    EXPECT_EQ(GraphicsQualityNamed("medium"), GraphicsQuality::Medium);
    EXPECT_EQ(GraphicsQualityNamed("high"), GraphicsQuality::High);
    // Names must match exactly: other case, a trailing space or the level's number is refused.
    for (const char* bad : {"", "LOW", "ultra", "1", "high "})
        EXPECT_FALSE(GraphicsQualityNamed(bad)) << bad;

    MemorySettingsStore store;
    // Settings is pointed at a store local to this test, so it has to be detached again before the
    // test returns.
    Settings::Use(&store);
    EXPECT_EQ(StoredGraphicsQuality(), kDefaultGraphicsQuality);
    // 0 and 2 are read as levels, while 3 and -1 are out of range and fall back to the default. So
    // does 1.0f: a float is not taken as a level even when its value would fit.
    struct Case {
        SettingsValue stored;
        GraphicsQuality read;
    } cases[] = {{0, GraphicsQuality::Low},     {2, GraphicsQuality::High},
                 {3, kDefaultGraphicsQuality},  {-1, kDefaultGraphicsQuality},
                 {1.0f, kDefaultGraphicsQuality}};
    for (const Case& c : cases) {
        // A write goes through Begin, Put and Commit; the chain stops at the first step that
        // fails, and the assertion then ends the test.
        ASSERT_TRUE(store.Begin() && store.Put(kGraphicsQualityKey, c.stored) && store.Commit());
        EXPECT_EQ(StoredGraphicsQuality(), c.read);
    }
    Settings::Use(nullptr);

    GraphicsQualityLevel low = LevelOf(GraphicsQuality::Low),
                         med = LevelOf(GraphicsQuality::Medium),
                         high = LevelOf(GraphicsQuality::High);
    // Neighbouring levels may share a shadow map size, but the draw distance must grow with each
    // step.
    EXPECT_LE(low.shadowMapSize, med.shadowMapSize);
    EXPECT_LE(med.shadowMapSize, high.shadowMapSize);
    EXPECT_LT(low.drawDistance, med.drawDistance);
    EXPECT_LT(med.drawDistance, high.drawDistance);
}

TEST(CommandLineTest, QualityFpsCapAndWindowedAutoplay) {
    auto parse = [](std::vector<std::string> args, CommandLine& cl) {
        // The parser expects the program name first, as main receives it. It is inserted before
        // the pointers below are taken, because growing the vector afterwards could move the
        // strings.
        args.insert(args.begin(), "stuntway");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), cl);
    };
    CommandLine ok;
    // The parser returns an optional exit code: empty means carry on, and bad arguments give a
    // non-zero code.
    EXPECT_FALSE(parse({"--quality", "high", "--fps-cap", "0", "--autoplay", "--mode", "1",
                        "--level", "2"}, ok));
    EXPECT_EQ(ok.quality, GraphicsQuality::High);
    EXPECT_EQ(ok.fpsCap, 0);
    EXPECT_FALSE(ok.headless) << "one level is driven in the window";
    CommandLine sweep;
    EXPECT_FALSE(parse({"--autoplay", "--mode", "1"}, sweep));
    EXPECT_TRUE(sweep.headless) << "a sweep of a mode stays headless";
    CommandLine defaults;
    EXPECT_FALSE(parse({}, defaults));
    // Without the option the cap is -1, which keeps "not given" apart from an explicit 0; in the
    // same way the quality stays empty.
    EXPECT_EQ(defaults.fpsCap, -1);
    EXPECT_FALSE(defaults.quality);
    for (std::vector<std::string> bad : {std::vector<std::string>{"--quality", "ultra"},
                                         {"--fps-cap", "-1"}, {"--fps-cap", "100000"},
                                         {"--fps-cap", "fast"}}) {
        // A fresh result for each case, so nothing from an earlier parse carries over.
        CommandLine cl;
        auto code = parse(bad, cl);
        ASSERT_TRUE(code) << bad[0] << " " << bad[1];
        EXPECT_NE(*code, 0) << bad[0] << " " << bad[1];
    }
}

TEST(PicturesAheadTest, PaintedOnceWhetherAheadOrOnFirstUse) {
    // The counter is static so that the painter, which captures nothing, can reach it, and so that
    // it is still there if the painter is called after this test.
    static int painted = 0;
    painted = 0;
    ASSERT_TRUE(Pictures::Register("test:ahead", [] {
        ++painted;
        PictureData p;
        p.width = p.height = 2;
        p.rgba.assign(16, 200);
        return p;
    }));
    Pictures::PaintAhead("test:ahead");
    Pictures::PaintAhead("test:ahead");
    const PictureData* p = Pictures::Find("test:ahead");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, 2);
    EXPECT_EQ(p->rgba[5], 200);
    // The same address comes back, so a repeated lookup hands out the stored picture and not a new
    // copy.
    EXPECT_EQ(Pictures::Find("test:ahead"), p);
    Pictures::PaintAhead("test:ahead");
    // An unknown name is ignored: it neither fails nor runs the painter, as the count below
    // confirms.
    Pictures::PaintAhead("test:no such picture");
    EXPECT_EQ(painted, 1);
}

// The pass itself, in a context of its own over an empty engine.
class CullingPassTest : public testing::ScenePassTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenScene(320, 180));
        // With the camera at the origin looking along +z, a z position in these tests is the
        // distance ahead.
        camera->Object().Pose().SetPosition({0, 0, 0});
    }
    // Draws the pass and counts pixels that are mostly red.
    int RedPixels() {
        pass.Draw(camera, 320, 180);
        std::vector<std::uint8_t> px = sdl_gl::ReadFramePixels(320, 180);
        int n = 0;
        // The limits leave room for shading around the fixtures' colour of 0.9, 0.05, 0.05 and
        // still shut out greys, whose three channels are alike.
        for (std::size_t i = 0; i + 3 < px.size(); i += 4)
            if (px[i] > 120 && px[i + 1] < 60 && px[i + 2] < 60) ++n;
        return n;
    }
};

TEST_F(CullingPassTest, OneSidedCustomMeshShowsOnlyItsFront) {
    // A square 5 m ahead whose triangles face the camera (-z) by the game's rule.
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    mesh->indices = {0, 2, 1, 0, 3, 2};
    const Vec3 a = mesh->vertices[0], b = mesh->vertices[2], c = mesh->vertices[1];
    // Worked out: b - a is (2, 2, 0) and c - a is (2, 0, 0), so z is 2 x 0 - 2 x 2 = -4, towards
    // the camera. If the fixture faced away, the checks below would prove the opposite.
    ASSERT_LT(Cross(b - a, c - a).z, 0) << "the fixture faces the camera";
    SceneObject& o = CreateObject("Square");
    o.Pose().SetPosition({0, 0, 5});
    auto& r = o.AddComponent<MeshRenderer>();
    r.shape = MeshShape::Custom;
    r.mesh = mesh;
    r.color = {0.9f, 0.05f, 0.05f, 1};
    r.cullBackFaces = true;
    EXPECT_GT(RedPixels(), 1000) << "the front is drawn";
    // A half turn about y leaves the square in the same place and shows the camera its other side.
    o.Pose().SetEulerAngles({0, 180, 0});
    EXPECT_EQ(RedPixels(), 0) << "the back of a one-sided mesh is culled";
    // The flag is read when the pass is drawn, so changing it on the live component is enough.
    r.cullBackFaces = false;
    EXPECT_GT(RedPixels(), 1000) << "a two-sided mesh shows its back";
}

TEST_F(CullingPassTest, MeshesNoShadowMapReachesGoWithoutShadowLookups) {
    // A box just ahead, in the shadow maps' reach, and a big one far down the view, past it.
    pass.SetQuality(LevelOf(GraphicsQuality::Low));
    SceneObject& nearBox = CreateObject("Near");
    nearBox.Pose().SetPosition({0, -1, 6});
    nearBox.AddComponent<MeshRenderer>().color = {0.9f, 0.05f, 0.05f, 1};
    SceneObject& farBox = CreateObject("Far");
    farBox.Pose().SetPosition({0, 0, 300});
    farBox.Pose().SetLocalScale({60, 60, 60});
    farBox.AddComponent<MeshRenderer>().color = {0.9f, 0.05f, 0.05f, 1};
    EXPECT_GT(RedPixels(), 500);
    EXPECT_EQ(pass.Stats().drawn, 2);
    // Both boxes are drawn, and the far one alone is counted as needing no shadow lookup.
    EXPECT_EQ(pass.Stats().unshadowed, 1);
    // Moved in, the far box takes the shadows again.
    farBox.Pose().SetPosition({6, 0, 12});
    farBox.Pose().SetLocalScale({1, 1, 1});
    // The statistics describe the latest draw, so the pass is drawn again for its counts and the
    // number of pixels is ignored.
    RedPixels();
    EXPECT_EQ(pass.Stats().unshadowed, 0);
}

TEST_F(CullingPassTest, UnseenAndFarMeshesAreLeftOutAndRepeatsShareADraw) {
    // Forty boxes in a row ahead, one well behind the camera (outside the view and the shadow
    // box), one past the draw distance.
    for (int i = 0; i < 40; ++i) {
        SceneObject& o = CreateObject("Cone");
        // The boxes stand in columns from x -4 to 3 and move 1 m back each time: box 13 is at x 1,
        // z 23. All of them lie between 10 and 49 m ahead.
        o.Pose().SetPosition({static_cast<float>(i % 8) - 4, -1, 10.0f + i});
        o.AddComponent<MeshRenderer>().color = {0.9f, 0.05f, 0.05f, 1};
    }
    SceneObject& behind = CreateObject("Behind");
    behind.Pose().SetPosition({0, 0, -200});
    behind.AddComponent<MeshRenderer>();
    GraphicsQualityLevel level = LevelOf(GraphicsQuality::Low);
    pass.SetQuality(level);
    SceneObject& far = CreateObject("Far");
    // The distance comes from the level in use, so the box stays out of range if the draw distance
    // is retuned.
    far.Pose().SetPosition({0, 0, level.drawDistance + 50});
    far.Pose().SetLocalScale({20, 20, 20});
    far.AddComponent<MeshRenderer>();
    EXPECT_GT(RedPixels(), 500);
    // 42 meshes exist; the one behind and the one too far must both be missing from the count.
    EXPECT_EQ(pass.Stats().drawn, 40);
    // One instanced draw for the boxes in each pass.
    EXPECT_LE(pass.Stats().drawCalls, 2);
    // The same two are left out of the shadow maps as well, where they would cost draws without
    // darkening anything in view.
    EXPECT_EQ(pass.Stats().shadowCasters, 40);
}

}  // namespace
}  // namespace stuntway
