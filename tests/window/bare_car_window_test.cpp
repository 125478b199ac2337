// The bare stage's kit car on screen: a painted body and dark tyres, where it used to be nothing
// but its colliders. STUNTWAY_SHOTS_DIR keeps the frame as bare_car.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/window_loop.h"
#include "automation/bare_stage.h"
#include "backends/sdl_gl/gl_renderer.h"
#include "backends/sdl_gl/scene_renderer.h"
#include "kits/vehicle/vehicle_controller.h"
#include "platform/physics3d.h"
#include "platform/render.h"
#include "window/window_fixture.h"

namespace stuntway {
namespace {

constexpr int kWidth = 480, kHeight = 270;

class BareCarWindowTest : public testing::ScenePassTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenScene(kWidth, kHeight));
        SceneObject& cam = camera->Object();
        // Three quarters from the front left, a little above.
        const Vec3 eye{-3.6f, 1.4f, 3.8f};
        cam.Pose().SetPositionAndRotation(eye, Quat::LookRotation(Vec3{0, 0.2f, 0} - eye));
        SceneObject& ground = CreateObject("Ground");
        ground.Pose().SetPosition({0, -0.5f, 0});
        ground.Pose().SetLocalScale({40, 1, 40});
        ground.AddComponent<MeshRenderer>().color = {0.35f, 0.55f, 0.35f, 1};
    }
    // The kit's car as the bare stage makes it, at rest on the ground.
    SceneObject& Car(bool withLook) {
        SceneObject& o = CreateObject("Player");
        o.SetActive(false);
        o.Pose().SetPosition({0, 0.55f, 0});
        o.AddComponent<VehicleController>();
        if (withLook) o.AddComponent<BareCarLook>();
        o.SetActive(true);
        return o;
    }
    struct Counts {
        int paint = 0, dark = 0;
    };
    // Pixels of the look's orange paint, and near-black ones (tyres, trim, arches).
    Counts Draw(const char* saveAs) {
        pass.Draw(camera, kWidth, kHeight);
        std::vector<std::uint8_t> px = sdl_gl::ReadFramePixels(kWidth, kHeight);
        if (const char* dir = std::getenv("STUNTWAY_SHOTS_DIR"))
            sdl_gl::WritePng((std::filesystem::path(dir) / saveAs).string(), kWidth, kHeight, px);
        Counts c;
        for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
            const int r = px[i], g = px[i + 1], b = px[i + 2];
            if (r > 140 && g > 50 && g < r - 50 && b < g - 20) ++c.paint;
            if (r < 45 && g < 45 && b < 50) ++c.dark;
        }
        return c;
    }
};

TEST_F(BareCarWindowTest, TheKitCarIsDrawnWithABodyAndWheels) {
    SceneObject& unseen = Car(false);
    const Counts before = Draw("bare_car_unseen.png");
    EXPECT_EQ(before.paint, 0) << "nothing of the car is drawn without its look";
    unseen.SetActive(false);

    Car(true);
    const Counts seen = Draw("bare_car.png");
    EXPECT_GT(seen.paint, 2000) << "the body";
    EXPECT_GT(seen.dark, before.dark + 600) << "tyres, trim and wheel arches";
}

}  // namespace
}  // namespace stuntway
