// The orbit camera's rates, the showroom camera's glide, snap and lost target, and the demo car.
#include <gtest/gtest.h>

#include <cmath>

#include "bike/camorbit.h"
#include "bike/car_script.h"
#include "bike/store_camera.h"
#include "bike_scenes/bike_scene_fixture.h"
#include "kits/vehicle/wheel_collider.h"
#include "platform/render.h"

namespace stuntway::testing {
namespace {

// Each test assigns `build`, which the fixture runs when Open loads the test scene, and keeps raw
// pointers to what it created there. The first Frame or Frames after Open is the components' first
// run; later checks read their public fields and poses between frames. Input is fed between frames
// too and takes effect in the next one. The `build` lambdas capture test locals by reference, so
// they may run only while the test body is alive.
class BikeCameraTest : public BikeSceneTest {};

TEST_F(BikeCameraTest, TheOrbitIdlesAtATenthOfADegreePerFrameAndSlowsWhileThePointerIsHeld) {
    camorbit* orbit = nullptr;
    Camera* cam = nullptr;
    build = [&] {
        SceneObject& target = CreateObject("Target");
        target.Pose().SetPosition({0, 0, 10});
        SceneObject& o = CreateObject("OrbitCamera");
        cam = &o.AddComponent<Camera>();
        // Starts below the range of 50 to 60, so the later check for 60 shows that the view was
        // moved there and did not merely stay.
        cam->fieldOfView = 40;
        orbit = &o.AddComponent<camorbit>();
        orbit->target = &target;
    };
    Open();
    Frame();
    ASSERT_TRUE(orbit);
    EXPECT_EQ(orbit->point, Vec3(0, 0, 10));
    // Both the rate and the view are eased, so they get ten seconds to settle before being
    // compared with their end values.
    Frames(600);
    EXPECT_NEAR(orbit->x, 0.1f, 1e-4f);
    EXPECT_NEAR(cam->fieldOfView, 60, 0.1f);
    // Per frame: twice the frames, twice the turn, whatever the frame time.
    Vec3 before = orbit->Object().Pose().Position();
    // 30 frames at 0.1 degree make 3 degrees. A rate scaled by time would turn 6 here, as these
    // frames last twice as long as the default ones.
    Frames(30, 1.0f / 30.0f);
    Vec3 after = orbit->Object().Pose().Position();
    // The angle between the two arms from the centre to the camera: the arc cosine of the dot
    // product of their unit vectors, turned into degrees.
    float turned = std::acos(Dot((before - orbit->point).Normalized(),
                                 (after - orbit->point).Normalized())) * kRad2Deg;
    EXPECT_NEAR(turned, 3.0f, 0.01f);
    EXPECT_NEAR(Distance(after, orbit->point), 10, 1e-3f) << "the radius holds";

    // Held, without moving: the orbit slows towards 0, the view narrows towards 50 and never
    // reads outside 50 to 60.
    Input::FeedPointerButton(0, true, {640, 360});
    // No release is fed, so the button counts as held through all 600 frames.
    Frames(600);
    EXPECT_NEAR(orbit->x, 0, 1e-4f);
    EXPECT_LT(cam->fieldOfView, 51);
    EXPECT_GE(cam->fieldOfView, 50);
}

TEST_F(BikeCameraTest, AnOrbitWithoutATargetCirclesItsPointWithOneLogLine) {
    camorbit* orbit = nullptr;
    build = [&] {
        SceneObject& o = CreateObject("OrbitCamera");
        // From z -5 to the point at z 5 is a radius of 10, the value checked after the turn.
        o.Pose().SetPosition({0, 0, -5});
        orbit = &o.AddComponent<camorbit>();
        orbit->point = {0, 0, 5};
    };
    Open();
    Frames(120);
    EXPECT_EQ(orbit->point, Vec3(0, 0, 5));
    EXPECT_NEAR(Distance(orbit->Object().Pose().Position(), orbit->point), 10, 1e-3f);
    EXPECT_GT(std::fabs(orbit->Object().Pose().Position().x), 0.01f) << "it turns";
    // The fixture cleared the log before Open, so this counts every line since the load: one in
    // 120 frames, not one per frame.
    EXPECT_EQ(Log::Captured().size(), 1u);
    EXPECT_EQ(Log::CountCaptured("camorbit on OrbitCamera: no target, circling (0.00, 0.00, 5.00)"),
              1)
        << (Log::Captured().empty() ? "" : Log::Captured().front().text);
}

TEST_F(BikeCameraTest, TheShowroomCameraSnapsWithinAHundredthOfAMetreAndEasesBeyond) {
    struct Case {
        float away;
        bool snaps;
    };
    // The limit itself snaps and 0.011 does not. As a float, 1 + 0.01 is about 1.00999999, so the
    // measured distance falls just under the limit.
    for (Case c : {Case{0.01f, true}, Case{0.011f, false}, Case{3, false}}) {
        SCOPED_TRACE(c.away);
        StoreCamera* store = nullptr;
        SceneObject* goal = nullptr;
        // Set again in each round, because reopening the scene builds new objects and the old
        // pointers no longer serve.
        build = [&] {
            goal = &CreateObject("Goal");
            goal->Pose().SetPosition({1, 2, 3});
            SceneObject& o = CreateObject("StoreCam");
            o.Pose().SetPosition({1 + c.away, 2, 3});
            store = &o.AddComponent<StoreCamera>();
            store->target = goal;
        };
        Open();
        Frame();
        Vec3 at = store->Object().Pose().Position();
        if (c.snaps) {
            EXPECT_EQ(at, goal->Pose().Position());
        } else {
            EXPECT_GT(at.x, 1.0f) << "not there yet";
            EXPECT_LT(at.x, 1 + c.away) << "but closer";
        }
        // For the case of 3 the field still reads 3 after the frame, although the camera is
        // already nearer.
        EXPECT_NEAR(store->distance, c.away, 1e-6f) << "measured before the move";
    }
}

TEST_F(BikeCameraTest, TheShowroomCameraTurnsWithItsMoveAndArrivesWhole) {
    StoreCamera* store = nullptr;
    SceneObject* goal = nullptr;
    build = [&] {
        goal = &CreateObject("Goal");
        // From yaw 20 to 350 is 30 degrees down through 0 but 330 degrees up, so a plain blend of
        // the two numbers would take the long way.
        goal->Pose().SetPositionAndRotation({0, 1, 0}, Quat::Euler(10, 350, 0));
        SceneObject& o = CreateObject("StoreCam");
        o.Pose().SetPositionAndRotation({4, 1, -4}, Quat::Euler(0, 20, 0));
        store = &o.AddComponent<StoreCamera>();
        store->target = goal;
    };
    Open();
    Frames(10);
    // The yaw goes the short way, through 0, not up past 180.
    float yaw = store->Object().Pose().EulerAngles().y;
    EXPECT_TRUE(yaw < 20 || yaw > 350) << yaw;
    Frames(600);
    // Exact equality is possible because the last hundredth of a metre is snapped; easing alone
    // might only come near.
    EXPECT_EQ(store->Object().Pose().Position(), goal->Pose().Position());
    EXPECT_LT(Angle(store->Object().Pose().Rotation(), goal->Pose().Rotation()), 0.01f);
}

TEST_F(BikeCameraTest, AShowroomCameraWhoseTargetIsDestroyedStaysWithOneLogLine) {
    StoreCamera* store = nullptr;
    SceneObject* goal = nullptr;
    build = [&] {
        goal = &CreateObject("Goal");
        goal->Pose().SetPosition({0, 0, 20});
        SceneObject& o = CreateObject("StoreCam");
        store = &o.AddComponent<StoreCamera>();
        store->target = goal;
        // Never given a target: quiet.
        CreateObject("IdleCam").AddComponent<StoreCamera>();
    };
    Open();
    // Five frames leave the camera still on its way to z 20, so standing still afterwards cannot
    // be mistaken for having arrived.
    Frames(5);
    Destroy(*goal);
    Frame();
    // Cleared after the frame that follows Destroy, yet one line is still expected below: the
    // camera reports the loss in a later frame than that one.
    Log::ClearCaptured();
    Vec3 held = store->Object().Pose().Position();
    float distance = store->distance;
    Frames(120);
    EXPECT_EQ(store->Object().Pose().Position(), held);
    EXPECT_EQ(store->distance, distance);
    // Counts every line that names StoreCamera, whatever its wording, so a second message from
    // either camera would show up as well.
    int lines = 0;
    for (const LogLine& l : Log::Captured())
        lines += l.text.find("StoreCamera") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(Log::CountCaptured("StoreCamera on StoreCam: its target is gone; the camera stays"),
              1);
    for (const LogLine& l : Log::Captured())
        EXPECT_EQ(l.text.find("empty Handle"), std::string::npos) << l.text;
}

TEST_F(BikeCameraTest, TheDemoCarStandsUntilSpaceThenDrivesItsRearWheelsForGood) {
    carScript* car = nullptr;
    WheelCollider *rl = nullptr, *rr = nullptr;
    build = [&] {
        SceneObject& o = CreateObject("DemoCar");
        car = &o.AddComponent<carScript>();
        car->enginePower = 800;
        rl = &o.AddChild("RL").AddComponent<WheelCollider>();
        rr = &o.AddChild("RR").AddComponent<WheelCollider>();
        rl->SetEnabled(false);
        rr->SetEnabled(false);
        car->wheelRL = rl;
        car->wheelRR = rr;
    };
    Open();
    Frames(10);
    EXPECT_FALSE(car->go);
    EXPECT_EQ(rl->motorTorque, 0);
    Input::FeedKey(Key::Space, true);
    // Press and release both arrive before the frame, so the car has to react to the press itself
    // and not to a key still held.
    Input::FeedKey(Key::Space, false);
    Frame();
    EXPECT_TRUE(car->go);
    EXPECT_EQ(rl->motorTorque, 800) << "from the frame of the press";
    EXPECT_EQ(rr->motorTorque, 800);
    // Wiped by hand: only a fresh write from the script can bring 800 back.
    rl->motorTorque = 0;
    Frames(30);
    EXPECT_EQ(rl->motorTorque, 800) << "written again every frame";
    // A wheel that goes away is simply no longer driven.
    Destroy(rr->Object());
    // `rr` must not be read from here on; only the wheel that remains is checked.
    Frames(3);
    EXPECT_EQ(rl->motorTorque, 800);
}

}  // namespace
}  // namespace stuntway::testing
