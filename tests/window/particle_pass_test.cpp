// The particle field in the 3D pass, in a real context: glowing kinds brighten what is behind
// them, skid marks darken it, and an opaque mesh in front hides both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sdl_gl/gl_renderer.h"
#include "backends/sdl_gl/scene_renderer.h"
#include "platform/particles.h"
#include "platform/render.h"
#include "window/window_fixture.h"

namespace stuntway {
namespace {

struct Pixel {
    int r = 0, g = 0, b = 0;
    int Sum() const { return r + g + b; }
};

class ParticlePassTest : public testing::ScenePassTest {
protected:
    static constexpr int kW = 320, kH = 180;
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenScene(kW, kH));
        // A grey wall 10 m ahead fills the view.
        SceneObject& wall = CreateObject("Wall");
        wall.Pose().SetPosition({0, 0, 10});
        wall.Pose().SetLocalScale({40, 40, 0.2f});
        wall.AddComponent<MeshRenderer>().color = {0.55f, 0.55f, 0.55f, 1};
        field = &CreateObject("Effects").AddComponent<ParticleField>();
        runtime->GetEngine().RunFrame(0);
        ASSERT_EQ(ParticleField::Active(), field);
    }
    // Draws the pass; the pixel at the centre of the view.
    Pixel Centre() {
        pass.Draw(camera, kW, kH);
        std::vector<std::uint8_t> px = sdl_gl::ReadFramePixels(kW, kH);
        const std::uint8_t* c = &px[(static_cast<std::size_t>(kH / 2) * kW + kW / 2) * 4];
        return {c[0], c[1], c[2]};
    }
    ParticleField* field = nullptr;
};

TEST_F(ParticlePassTest, FlamesBrightenMarksDarkenAndAMeshInFrontHidesThem) {
    // The first frames draw the shadow maps; from then on each frame looks the same.
    for (int i = 0; i < 3; ++i) Centre();
    const Pixel plain = Centre();
    const int plainCalls = pass.Stats().drawCalls;

    ParticleSpawn flame;
    flame.position = {0, 0, 5};
    flame.color = {0.35f, 0.7f, 1.0f, 0.9f};
    flame.size = 2;
    flame.life = 100;
    flame.kind = ParticleKind::Flame;
    field->Pool().Emit(flame);
    const Pixel lit = Centre();
    EXPECT_GT(lit.b, plain.b + 40) << "a blue flame adds its light";
    EXPECT_GT(lit.Sum(), plain.Sum() + 60);
    EXPECT_EQ(pass.Stats().drawCalls, plainCalls + 1) << "one draw for the kind";

    field->Pool().Clear();
    const int trail = field->Skids().NewTrail();
    field->Skids().Extend(trail, {0, -1, 9.9f}, {0, 0, -1}, 1.5f, 1);
    field->Skids().Extend(trail, {0, 1, 9.9f}, {0, 0, -1}, 1.5f, 1);
    ASSERT_EQ(field->Skids().Count(), 1);
    const Pixel marked = Centre();
    EXPECT_LT(marked.Sum(), plain.Sum() - 60) << "a fresh mark darkens the surface under it";

    field->Pool().Emit(flame);
    SceneObject& screen = CreateObject("Screen");
    screen.Pose().SetPosition({0, 0, 3});
    screen.Pose().SetLocalScale({4, 4, 0.1f});
    screen.AddComponent<MeshRenderer>().color = {0.55f, 0.55f, 0.55f, 1};
    const Pixel covered = Centre();
    field->Pool().Clear();
    field->Skids().Clear();
    const Pixel bare = Centre();
    EXPECT_NEAR(covered.Sum(), bare.Sum(), 6) << "depth-tested: nothing shows through the mesh";
}

}  // namespace
}  // namespace stuntway
