// The ground below the sky: it covers what is under the horizon for a camera above it, and the
// sky shows there instead for a camera below it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "window/window_fixture.h"

namespace stuntway {
namespace {

struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    // Mean of channel `c` over the rows from `y0` to `y1` (from the top).
    double RowsMean(int c, int y0, int y1) const {
        double s = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < w; ++x, ++n) s += px[(static_cast<std::size_t>(y) * w + x) * 4 + c];
        return n ? s / n : 0;
    }
};

class SkyGroundTest : public testing::WindowTest {};

TEST_F(SkyGroundTest, TheGroundShowsBelowTheHorizonOnlyFromAboveIt) {
    RuntimeOptions o;
    o.seed = 7;
    o.boot = false;
    WindowLoopOptions wo;
    wo.width = 320;
    wo.height = 180;
    ASSERT_NO_FATAL_FAILURE(OpenWindow(o, wo));
    SceneObject& cam = CreateObject("Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>().fieldOfView = 60;
    cam.Pose().SetPosition({0, 0, 0});
    SceneObject& sun = CreateObject("Sun");
    DirectionalLight& light = sun.AddComponent<DirectionalLight>();
    sun.Pose().SetEulerAngles({40, 180, 0});   // behind the camera: no disc in view
    light.cloudCover = 0;
    light.fogColor = {0, 0.6f, 0.6f, 1};
    light.fogStart = 1000;
    light.fogEnd = 1500;
    light.ground = DirectionalLight::Ground::Fields;
    light.groundColor = {0.8f, 0, 0, 1};
    light.groundAccent = {0, 0, 0, 1};
    struct Case {
        const char* name;
        float groundHeight;          // m, the camera at 0
        bool groundShows;
    };
    const Case cases[] = {{"from above", -10, true}, {"from below", 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        light.groundHeight = c.groundHeight;
        ASSERT_TRUE(loop->Frame());
        const Shot shot = CaptureFrame<Shot>(nullptr);
        ASSERT_GT(shot.h, 0);
        // The bottom fifth looks 20 to 30 degrees down: 20 to 30 m to a ground 10 m below.
        const double red = shot.RowsMean(0, shot.h * 4 / 5, shot.h);
        const double green = shot.RowsMean(1, shot.h * 4 / 5, shot.h);
        if (c.groundShows) {
            EXPECT_GT(red, 150);
            EXPECT_LT(green, 20);
        } else {
            EXPECT_LT(red, 20);
            EXPECT_GT(green, 40);
        }
    }
}

}  // namespace
}  // namespace stuntway
