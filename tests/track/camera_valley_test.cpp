// The driving cameras on a real mega-ramps level: down its steep first drop and through the
// valley (a ramp down, a kicker up out of it), the camera stays out of the road's geometry and
// the chase keeps the car readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "kits/camera_checks.h"
#include "kits/cameras/chase_camera.h"
#include "kits/cameras/smooth_follow_camera.h"
#include "platform/physics3d.h"
#include "track/track_builder.h"
#include "track/track_fixture.h"

namespace stuntway::testing {
namespace {

class CameraValleyTest : public TrackTest {};

// What shows of a car on the road: from the road up to the roof, centred a little below the
// car's origin.
const Vec3 kSeenSize{1.85f, 1.475f, 4.3f};
constexpr float kSeenDrop = 0.16f;

// The end of the first valley of `level`: a ramp down, then a ramp up within two segments.
int ValleyEnd(const LevelData& level) {
    const auto& t = level.track;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].type != SegmentType::Ramp || t[i].angle >= 0) continue;
        for (std::size_t j = i + 1; j < t.size() && j <= i + 2; ++j)
            if (t[j].type == SegmentType::Ramp && t[j].angle > 0) return static_cast<int>(j);
    }
    return -1;
}

TEST_F(CameraValleyTest, DownTheDropAndThroughTheValleyTheCameraStaysOutOfTheRoad) {
    std::vector<LevelData> levels = LoadModeLevels(0, nullptr);
    ASSERT_GT(levels.size(), 4u);
    const LevelData& level = levels[4];
    const int valley = ValleyEnd(level);
    ASSERT_GE(valley, 0) << "mega ramps level 5 has its valley";
    SceneObject& stage = engine.CreateObject("Stage");
    LevelObjects objects;
    BuildLevel(stage, level, &objects);
    std::string error;
    const TrackPath path = TrackPath::Build(level, &error);
    ASSERT_TRUE(error.empty()) << error;
    const float end = path.SegmentEnd(valley + 2);   // over the gap and onto the landing

    enum Kind { Chase, Follow };
    for (Kind kind : {Chase, Follow}) {
        for (float speed : {25.0f, 45.0f}) {
            SceneObject& car = engine.CreateObject("Car");
            const PathFrame first = path.At(0);
            car.Pose().SetPositionAndRotation(first.position + first.up * 0.9f, first.Rotation());
            SceneObject& cam = engine.CreateObject("Camera");
            float lookHeight = 0;
            if (kind == Chase) {
                auto& chase = cam.AddComponent<ChaseCamera>();
                chase.target = Handle<SceneObject>(&car);
                lookHeight = chase.lookHeight;
            } else {
                cam.AddComponent<SmoothFollowCamera>().target = Handle<SceneObject>(&car);
            }
            const char* what = kind == Chase ? "chase" : "smooth follow";
            int faults = 0;
            std::string firstFault;
            float smallest = 1, smallestAt = 0;   // the car's least share of the screen height
            for (float s = 0; s < end; s += speed / 60) {
                const PathFrame f = path.At(s);
                car.Pose().SetPositionAndRotation(f.position + f.up * 0.9f, f.Rotation());
                Frames(1);
                std::string fault = CameraFault(cam.Pose().Position(),
                                                car.Pose().Position() + Vec3::Up() * lookHeight,
                                                nullptr);
                if (!fault.empty() && faults++ == 0)
                    firstFault = "at s = " + std::to_string(s) + " m: " + fault;
                if (kind == Chase && s > 20) {
                    float share = ScreenHeightShare(cam.Pose(), 60,
                                                    car.Pose().Position() - f.up * kSeenDrop,
                                                    f.Rotation(), kSeenSize);
                    if (share < smallest) {
                        smallest = share;
                        smallestAt = s;
                    }
                }
            }
            if (kind == Chase) {
                std::printf("chase at %.0f m/s: the car at least %.1f%% of the screen height "
                            "(at %.0f m)\n", speed, smallest * 100, smallestAt);
                EXPECT_GE(smallest, 0.12f) << speed << " m/s";
            }
            EXPECT_EQ(faults, 0) << what << " at " << speed << " m/s, first " << firstFault;
            engine.Destroy(cam);
            engine.Destroy(car);
            Frames(1);
        }
    }
}

}  // namespace
}  // namespace stuntway::testing
