// The driving cameras on real levels: down a mega-ramps level's steep first drop and through the
// valley (a ramp down, a kicker up out of it), the camera stays out of the road's geometry and
// the chase keeps the car readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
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

// The first segment of `type` in `level`, or -1.
int FirstOf(const LevelData& level, SegmentType type) {
    for (std::size_t i = 0; i < level.track.size(); ++i)
        if (level.track[i].type == type) return static_cast<int>(i);
    return -1;
}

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

// Driven along the centreline from `from` to `to` m, the car's origin 0.9 m above the road: the
// camera never stands in the road or behind it, and the chase keeps the car readable.
void DriveThrough(Engine& engine, const TrackPath& path, float from, float to, const char* where,
                  const std::function<void()>& frame) {
    enum Kind { Chase, Follow };
    for (Kind kind : {Chase, Follow}) {
        for (float speed : {25.0f, 45.0f}) {
            SceneObject& car = engine.CreateObject("Car");
            const PathFrame first = path.At(from);
            car.Pose().SetPositionAndRotation(first.position + first.up * 0.9f, first.Rotation());
            SceneObject& cam = engine.CreateObject("Camera");
            if (kind == Chase)
                cam.AddComponent<ChaseCamera>().target = Handle<SceneObject>(&car);
            else
                cam.AddComponent<SmoothFollowCamera>().target = Handle<SceneObject>(&car);
            const char* what = kind == Chase ? "chase" : "smooth follow";
            int faults = 0;
            std::string firstFault;
            float smallest = 1, smallestAt = 0;   // the car's least share of the screen height
            for (float s = from; s < to; s += speed / 60) {
                const PathFrame f = path.At(s);
                car.Pose().SetPositionAndRotation(f.position + f.up * 0.9f, f.Rotation());
                frame();
                std::string fault =
                    CameraFault(cam.Pose().Position(), car.Pose().Position(), nullptr);
                if (!fault.empty() && faults++ == 0)
                    firstFault = "at s = " + std::to_string(s) + " m: " + fault;
                if (kind == Chase && s > from + 20) {
                    float share = ScreenHeightShare(cam.Pose(), 60,
                                                    car.Pose().Position() - f.up * kSeenDrop,
                                                    f.Rotation(), kSeenSize);
                    if (share < smallest) {
                        smallest = share;
                        smallestAt = s;
                    }
                }
            }
            EXPECT_EQ(faults, 0) << where << ", " << what << " at " << speed << " m/s, first "
                                 << firstFault;
            if (kind == Chase) {
                std::printf("%s, chase at %.0f m/s: the car at least %.1f%% of the screen "
                            "height (at %.0f m)\n", where, speed, smallest * 100, smallestAt);
                EXPECT_GE(smallest, 0.12f) << where << ", " << speed << " m/s";
            }
            engine.Destroy(cam);
            engine.Destroy(car);
            frame();
        }
    }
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
    // From the start down the first drop, through the valley, over the gap and onto the landing.
    DriveThrough(engine, path, 0, path.SegmentEnd(valley + 2), "mega ramps 5",
                 [&] { Frames(1); });
}

// Through a pipe, whose curved walls rise beside the road, the cameras stay out of its walls.
TEST_F(CameraValleyTest, ThroughAPipeTheCameraStaysOutOfItsWalls) {
    std::vector<LevelData> levels = LoadModeLevels(1, nullptr);
    ASSERT_FALSE(levels.empty());
    const LevelData& level = levels[0];
    const int pipe = FirstOf(level, SegmentType::Pipe);
    ASSERT_GE(pipe, 1) << "impossible tracks 1 has a pipe";
    SceneObject& stage = engine.CreateObject("Stage");
    LevelObjects objects;
    BuildLevel(stage, level, &objects);
    std::string error;
    const TrackPath path = TrackPath::Build(level, &error);
    ASSERT_TRUE(error.empty()) << error;
    DriveThrough(engine, path, path.SegmentStart(pipe - 1), path.SegmentEnd(pipe) + 30,
                 "impossible tracks 1", [&] { Frames(1); });
}

}  // namespace
}  // namespace stuntway::testing
