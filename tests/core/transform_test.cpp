/*
 * Checks the rotation conventions of Quat and how an object's pose combines with its parent's.
 * Angles are in degrees, Euler angles read back from 0 up to 360, and vectors are compared with a
 * small tolerance because the results come from float arithmetic.
 */
#include <gtest/gtest.h>

#include "core/math.h"
#include "core/value.h"
#include "frame_fixture.h"

namespace stuntway::testing {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Euler, ReadBackInZeroTo360AndNoseUpPitchReads360MinusA) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{-20, 0, 0}, {340, 0, 0}},
        {{0, 180, 0}, {0, 180, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{10, 270, 5}, {10, 270, 5}},
        {{-45, 30, -15}, {315, 30, 345}},
        {{0, 720 + 45, 0}, {0, 45, 0}},
    };
    for (const auto& c : cases) ExpectNear(Quat::Euler(c.in).EulerAngles(), c.out, 0.01f);
}

TEST(Euler, PositivePitchTurnsTheNoseDownAndRollComesFirst) {
    ExpectNear(Quat::Euler(90, 0, 0) * Vec3::Forward(), {0, -1, 0});
    ExpectNear(Quat::Euler(0, 90, 0) * Vec3::Forward(), {1, 0, 0});
    // Roll then pitch then yaw: the right axis after z90 is up, x90 turns it forward... then yaw.
    Quat q = Quat::Euler(0, 90, 90);
    // Roll is applied first, then pitch (zero here), then yaw. The roll turns right to up, and the
    // yaw about up leaves it there.
    ExpectNear(q * Vec3::Right(), Quat::AngleAxis(90, Vec3::Up()) * (Quat::AngleAxis(90, Vec3::Forward()) * Vec3::Right()));
}

TEST_F(FrameTest, ChildPoseFollowsItsParentAndWorldWritesStick) {
    SceneObject* child = nullptr;
    build = [&](Engine& e) {
        SceneObject& parent = e.CreateObject("Parent");
        parent.Pose().SetPosition({10, 0, 0});
        parent.Pose().SetEulerAngles({0, 90, 0});
        child = &parent.AddChild("Child");
        child->Pose().SetLocalPosition({0, 0, 2});
    };
    Frames(1);
    // The parent's yaw of 90 turns the child's local +z into world +x, so 2 ahead of x = 10 is x =
    // 12.
    ExpectNear(child->Pose().Position(), {12, 0, 0});
    ExpectNear(child->Pose().EulerAngles(), {0, 90, 0}, 0.01f);
    child->Pose().SetPosition({0, 5, 0});
    ExpectNear(child->Pose().Position(), {0, 5, 0});
    // Detaching keeps the world position, not the local one.
    child->SetParent(nullptr);
    ExpectNear(child->Pose().Position(), {0, 5, 0});
    child->Pose().LookAt({0, 5, 10});
    ExpectNear(child->Pose().Forward(), {0, 0, 1});
}

}  // namespace
}  // namespace stuntway::testing
