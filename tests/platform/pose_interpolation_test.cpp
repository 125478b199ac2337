// Pose interpolation: the blend between two simulated poses by the step fraction, the restore
// before a step, and an object moved by game code keeping its pose.
#include <gtest/gtest.h>

#include <string>

#include "core/engine.h"
#include "core/scene_object.h"
#include "platform/pose_interpolation.h"

namespace stuntway::testing {
namespace {

void ExpectNear(const Vec3& got, const Vec3& want, const std::string& where) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << where;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << where;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << where;
}

// The body's object sits under a turned, scaled parent, so that a world pose written to it reads
// back a little different: what was written must not count as a move by game code.
class PoseInterpolationTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent.Pose().SetPositionAndRotation({3.3f, -1.7f, 2.1f}, Quat::Euler(13, 27, 5));
        parent.Pose().SetLocalScale({1.5f, 0.7f, 2});
        // Last step's pose A, this step's pose B.
        object.Pose().SetPositionAndRotation(kA, qa);
        pose.Reset(object.Pose().Position(), object.Pose().Rotation());
        pose.Stepped(object.Pose(), kB, qb);
        stepped = object.Pose().Position();
    }
    Vec3 Shown() const { return object.Pose().Position(); }

    static constexpr Vec3 kA{0, 1, 0};
    static constexpr Vec3 kB{2, 1, -4};
    const Quat qa = Quat::Euler(0, 10, 0);
    const Quat qb = Quat::Euler(0, 70, 0);
    Engine engine;
    SceneObject& parent = engine.CreateObject("Parent");
    SceneObject& object = engine.CreateObject("Body", &parent);
    InterpolatedPose pose;
    Vec3 stepped;                    // the step's pose as the object holds it
};

TEST_F(PoseInterpolationTest, BlendsByTheFractionAndRestoresTheSimulatedPose) {
    ExpectNear(stepped, kB, "a step writes its pose");
    struct Case {
        float fraction;
        Vec3 position;
        float yaw;
    };
    for (const Case& c : {Case{0, kA, 10}, Case{0.5f, {1, 1, -2}, 40}, Case{1, kB, 70},
                          Case{-3, kA, 10}, Case{7, kB, 70}}) {
        const std::string where = "fraction " + std::to_string(c.fraction);
        pose.Blend(object.Pose(), c.fraction);
        ExpectNear(Shown(), c.position, where);
        EXPECT_LT(Angle(object.Pose().Rotation(), Quat::Euler(0, c.yaw, 0)), 0.1f) << where;
        EXPECT_FALSE(pose.Moved(object.Pose())) << where << ": what it wrote is not a move";
    }
    pose.Blend(object.Pose(), 0.3f);
    pose.Restore(object.Pose());
    EXPECT_EQ(Shown(), stepped) << "restored exactly";
    EXPECT_LT(Angle(object.Pose().Rotation(), qb), 0.1f);
    EXPECT_EQ(pose.Position(), kB);
    // The next step blends from B on.
    pose.Stepped(object.Pose(), {4, 1, -8}, qb);
    pose.Blend(object.Pose(), 0);
    ExpectNear(Shown(), kB, "next step, fraction 0");
}

TEST_F(PoseInterpolationTest, AnObjectMovedByGameCodeKeepsItsPose) {
    pose.Blend(object.Pose(), 0.5f);
    object.Pose().SetPosition({9, 9, 9});
    const Vec3 moved = Shown();
    EXPECT_TRUE(pose.Moved(object.Pose()));
    pose.Blend(object.Pose(), 0.25f);
    EXPECT_EQ(Shown(), moved);
    pose.Restore(object.Pose());
    EXPECT_EQ(Shown(), moved);
    // Taken as the body's pose (the backend moved the body there): no blend until a step.
    pose.Reset(object.Pose().Position(), object.Pose().Rotation());
    EXPECT_FALSE(pose.Moved(object.Pose()));
    pose.Blend(object.Pose(), 0.5f);
    EXPECT_EQ(Shown(), moved);
}

TEST_F(PoseInterpolationTest, PlaceIsATeleportAndAFollowedStepLeavesTheObjectAlone) {
    pose.Place(object.Pose(), {-5, 3, 1}, qa);
    const Vec3 placed = Shown();
    ExpectNear(placed, {-5, 3, 1}, "placed");
    pose.Blend(object.Pose(), 0.5f);
    ExpectNear(Shown(), placed, "no blend back towards the old poses");
    const Vec3 shown = Shown();
    pose.Followed(kA, qa);
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(pose.Position(), kA);
}

}  // namespace
}  // namespace stuntway::testing
