// The car-physics kit on our wheel colliders: figures a driver feels, measured at 50 Hz.
#include <cmath>
#include <cstdio>

#include "kits/cameras/chase_camera.h"
#include "kits/cameras/smooth_follow_camera.h"
#include "kits/vehicle_fixture.h"

namespace stuntway::testing {
namespace {

// The curve's landmarks: nothing without slip, its peak at the extremum, the asymptote beyond,
// all scaled by the stiffness; and the sign of the slip does not matter.
TEST(FrictionCurveTest, PeaksAtTheExtremumAndLevelsOffAtTheAsymptote) {
    // Peak 1.2 at slip 0.2, asymptote 0.7 from slip 0.5 on, stiffness 0.5: the expected values are
    // 1.2 * 0.5 = 0.6 at the peak and 0.7 * 0.5 = 0.35 beyond it.
    const FrictionCurve curve{0.2f, 1.2f, 0.5f, 0.7f, 0.5f};
    struct Case {
        float slip, value;
    };
    for (Case c : {Case{0, 0}, Case{0.2f, 0.6f}, Case{-0.2f, 0.6f}, Case{0.5f, 0.35f},
                   Case{3, 0.35f}, Case{-3, 0.35f}})
        EXPECT_NEAR(curve.Evaluate(c.slip), c.value, 1e-5f) << c.slip;
    float last = 0;
    for (float s = 0.01f; s <= 0.2f; s += 0.01f) {
        EXPECT_GT(curve.Evaluate(s), last) << s;   // rises all the way to the peak
        last = curve.Evaluate(s);
    }
    EXPECT_LT(curve.Evaluate(0.35f), curve.Evaluate(0.2f));
    EXPECT_GT(curve.Evaluate(0.35f), curve.Evaluate(0.5f));
    FrictionCurve none = curve;
    none.stiffness = 0;
    EXPECT_EQ(none.Evaluate(0.2f), 0);
}

TEST_F(VehicleTest, CarRestsOnItsSpringsAtMidTravel) {
    VehicleController& car = MakeCar();
    Settle(car, 3);
    EXPECT_EQ(car.GroundedWheelCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(car.WheelGrounded(i));
        EXPECT_NEAR(car.Wheel(i)->Compression(), car.spec.suspensionDistance * 0.5f, 0.02f) << i;
    }
    EXPECT_LT(Body(car).Velocity().Length(), 0.02f);
    EXPECT_LT(Tilt(car), 1.0f);
    // The wheel numbering the other tests rely on: 0 and 2 are the rear wheels, 1 and 3 the front
    // ones, so code that picks an axle tests i == 1 || i == 3.
    EXPECT_EQ(car.Wheel(0)->Object().Name(), "WheelRL");
    EXPECT_EQ(car.Wheel(3)->Object().Name(), "WheelFR");
    EXPECT_LT(car.Wheel(1)->Object().Pose().LocalPosition().x, 0);   // front left on the left
    EXPECT_GT(car.Wheel(1)->Object().Pose().LocalPosition().z, 0);
}

// Runs in three phases on one car: full throttle to 100 m, on to 100 km/h if that is still to
// come, then full brake. The steps counter runs through the first two phases, so it can give the
// 0-100 time from either of them.
TEST_F(VehicleTest, DrivesHundredMetresStraightAndStopsWithinSixtyMetres) {
    VehicleController& car = MakeCar();
    Settle(car);
    RigidBody& body = Body(car);
    const Vec3 start = body.Position();
    car.throttleInput = 1;
    int steps = 0;
    // -1 stands for not reached yet, so the first step at 100 km/h or more sets the time and later
    // steps leave it alone.
    float timeTo100 = -1;
    while (body.Position().z - start.z < 100 && steps < 2000) {
        Step();
        ++steps;
        if (timeTo100 < 0 && car.speed >= 100) timeTo100 = steps * Time::FixedDeltaTime();
    }
    float speedAt100m = car.speed;
    EXPECT_LT(std::fabs(body.Position().x - start.x), 0.5f);
    EXPECT_LT(Tilt(car), 3.0f);
    // Keep going to 100 km/h if the 100 m came first, then brake.
    while (car.speed < 100 && steps < 3000) {
        Step();
        ++steps;
    }
    // True when 100 km/h came after the 100 m mark. If the loop above gave up at 3000 steps, this
    // yields 60 s and the 10 s limit below fails the test.
    if (timeTo100 < 0) timeTo100 = steps * Time::FixedDeltaTime();
    car.throttleInput = 0;
    car.brakeInput = 1;
    const float brakeFrom = body.Position().z;
    const float brakeSpeed = car.speed;
    int brakeSteps = 0;
    // Stops at 0.5 km/h and not at zero, because the held brake turns into reverse at a standstill
    // and speed then goes negative.
    while (car.speed > 0.5f && brakeSteps < 1000) {
        Step();
        ++brakeSteps;
    }
    const float brakeDistance = body.Position().z - brakeFrom;
    std::printf("[figures] 0-100 km/h %.2f s, %.1f km/h at 100 m, 100-0 from %.1f km/h in %.1f m "
                "(%.2f s)\n",
                timeTo100, speedAt100m, brakeSpeed, brakeDistance,
                brakeSteps * Time::FixedDeltaTime());
    EXPECT_GE(timeTo100, 5.0f);
    EXPECT_LE(timeTo100, 10.0f);
    // From 100 km/h (27.8 m/s) a stop in 60 m takes a mean deceleration of 6.4 m/s^2, and one in
    // 25 m takes 15.4 m/s^2; the distance has to lie between the two.
    EXPECT_LT(brakeDistance, 60.0f);
    EXPECT_GT(brakeDistance, 25.0f);   // no stronger than the tyres allow
    EXPECT_LT(std::fabs(body.Position().x - start.x), 1.0f);
    // Held on the brake pedal at a standstill the car reverses.
    Step(100);
    EXPECT_LT(car.speed, -5.0f);
}

TEST_F(VehicleTest, WheelsSpinBackwardsWhenRollingBackwards) {
    VehicleController& car = MakeCar();
    Settle(car);
    car.brakeInput = 1;   // from a standstill the brake pedal reverses
    Step(75);
    EXPECT_LT(car.speed, -3.0f);
    for (int i = 0; i < 4; ++i) EXPECT_LT(car.Wheel(i)->Rpm(), -20.0f) << i;
    car.brakeInput = 0;
    car.throttleInput = 1;   // forward pedal while rolling back brakes first, then drives
    Step(150);
    EXPECT_GT(car.speed, 5.0f);
    for (int i = 0; i < 4; ++i) EXPECT_GT(car.Wheel(i)->Rpm(), 20.0f) << i;
}

// Drives a circle at a steady throttle.
struct TurnResult {
    float sideSpeed = 0;     // m/s, mean over the last second
    float yawRate = 0;       // degrees per second
    float tyreSlip = 0;      // mean |tan slip angle| of the tyres over the last second
    float maxTilt = 0;
    int grounded = 0;
};

TEST_F(VehicleTest, TurnsWithoutRollingAndSlidesOnLowSidewaysStiffness) {
    // Drives one car through the turn with the given stiffness at the rear and front wheels and
    // returns its figures. It runs twice, once at stiffness 1 and once at 0.2, and the slip and
    // yaw checks at the end compare the two results.
    auto turn = [&](float steer, float rearStiffness, float frontStiffness) {
        VehicleController& car = MakeCar();
        Settle(car);
        car.throttleInput = 1;
        for (int s = 0; s < 1000 && car.speed < 70; ++s) Step();
        EXPECT_GE(car.speed, 70);
        for (int i = 0; i < 4; ++i)
            car.Wheel(i)->sidewaysFriction.stiffness = (i == 1 || i == 3) ? frontStiffness
                                                                            : rearStiffness;
        car.throttleInput = 0.5f;
        car.steerInput = steer;
        TurnResult r;
        // 200 steps are 4 s. maxTilt covers them all, the means just the last 50 steps, when the
        // turn has had 3 s to become steady.
        for (int s = 0; s < 200; ++s) {
            Step();
            r.maxTilt = std::max(r.maxTilt, Tilt(car));
            if (s >= 150) {
                RigidBody& body = Body(car);
                // The conjugate of the body's rotation turns the world velocity into the car's own
                // frame, where x is the sideways part.
                Vec3 local = body.Rotation().Conjugate() * body.Velocity();
                r.sideSpeed += std::fabs(local.x) / 50;
                r.yawRate += std::fabs(body.AngularVelocity().y) * kRad2Deg / 50;
                for (int i = 0; i < 4; ++i) {
                    WheelHit hit;
                    // 50 steps times 4 wheels make the divisor 200. A wheel without ground contact
                    // adds nothing but still counts in it, so lifted wheels pull the mean down.
                    if (car.Wheel(i)->GetGroundHit(hit)) r.tyreSlip += std::fabs(hit.sidewaysSlip) / 200;
                }
            }
        }
        r.grounded = car.GroundedWheelCount();
        engine.Destroy(car.Object());
        Step();
        return r;
    };
    TurnResult grip = turn(1, 1, 1);
    TurnResult slide = turn(1, 0.2f, 0.2f);
    std::printf("[figures] full lock at 70 km/h: tyre slip %.2f, side speed %.2f m/s, yaw %.1f "
                "deg/s, tilt %.1f deg; at sideways stiffness 0.2: tyre slip %.2f, side speed %.2f "
                "m/s, yaw %.1f deg/s\n",
                grip.tyreSlip, grip.sideSpeed, grip.yawRate, grip.maxTilt, slide.tyreSlip,
                slide.sideSpeed, slide.yawRate);
    EXPECT_LT(grip.maxTilt, 10.0f);
    EXPECT_EQ(grip.grounded, 4);
    EXPECT_GT(grip.yawRate, 20.0f);
    // The tyres slide far more and the car runs wide.
    EXPECT_GT(slide.tyreSlip, grip.tyreSlip * 2);
    EXPECT_LT(slide.yawRate, grip.yawRate * 0.6f);
}

TEST_F(VehicleTest, StaysOnItsWheelsAtFullLockAndInASlalom) {
    struct Case {
        float speed;         // km/h when the wheel is turned
        float throttle;
        bool slalom;         // full lock left and right every second
    };
    for (Case c : {Case{40, 0.5f, false}, Case{80, 0.5f, false}, Case{120, 0, false},
                   Case{120, 1, false}, Case{100, 0.5f, true}}) {
        VehicleController& car = MakeCar();
        Settle(car);
        car.throttleInput = 1;
        for (int s = 0; s < 2000 && car.speed < c.speed; ++s) Step();
        // A car that never got up to speed would stay level without effort, so the test ends here
        // instead of passing for nothing.
        ASSERT_GE(car.speed, c.speed);
        car.throttleInput = c.throttle;
        float maxTilt = 0;
        int fewWheels = 0;
        for (int s = 0; s < 250; ++s) {
            // s / 50 counts whole seconds: steps 0-49 steer at +1, 50-99 at -1, 100-149 at +1
            // again. Without slalom the condition is false and the steer stays at +1.
            car.steerInput = c.slalom && (s / 50) % 2 ? -1.0f : 1.0f;
            Step();
            maxTilt = std::max(maxTilt, Tilt(car));
            fewWheels += car.GroundedWheelCount() < 3;
        }
        std::printf("[figures] full lock from %.0f km/h%s: tilt at most %.1f deg, %d steps on "
                    "fewer than 3 wheels, %.0f km/h after 5 s\n",
                    c.speed, c.slalom ? " (slalom)" : "", maxTilt, fewWheels, car.speed);
        EXPECT_LT(maxTilt, 10.0f) << c.speed;
        EXPECT_EQ(fewWheels, 0) << c.speed;
        EXPECT_EQ(car.GroundedWheelCount(), 4) << c.speed;
        engine.Destroy(car.Object());
        Step();
    }
}

// Drifting lowers the rear's sideways grip: in the same turn the tail steps out.
TEST_F(VehicleTest, DriftingLetsTheRearSlideInATurn) {
    auto turn = [&](bool drifting, float& rearSlip, float& frontSlip, float& yaw) {
        VehicleController& car = MakeCar();
        Settle(car);
        car.throttleInput = 1;
        for (int s = 0; s < 1000 && car.speed < 60; ++s) Step();
        car.drifting = drifting;
        // Setting drifting changes no stiffness by itself; RecalculateDrift carries the flag over
        // to the wheels, so it has to follow the assignment.
        car.RecalculateDrift();
        car.steerInput = 0.3f;
        car.throttleInput = 0.6f;
        // The caller passes uninitialised floats and the loop adds to them, so they must be zeroed
        // first.
        rearSlip = frontSlip = yaw = 0;
        for (int s = 0; s < 100; ++s) {
            Step();
            // The first second lets the turn build up. In the next one, 50 steps times 2 wheels
            // per axle give the slip divisor 100, and the 50 steps alone that of the yaw.
            if (s < 50) continue;
            for (int i = 0; i < 4; ++i) {
                WheelHit hit;
                if (!car.Wheel(i)->GetGroundHit(hit)) continue;
                (i == 1 || i == 3 ? frontSlip : rearSlip) += std::fabs(hit.sidewaysSlip) / 100;
            }
            yaw += std::fabs(Body(car).AngularVelocity().y) * kRad2Deg / 50;
        }
        engine.Destroy(car.Object());
        Step();
    };
    float gripRear, gripFront, gripYaw, driftRear, driftFront, driftYaw;
    turn(false, gripRear, gripFront, gripYaw);
    turn(true, driftRear, driftFront, driftYaw);
    std::printf("[figures] turn at 60 km/h: rear/front tyre slip %.2f/%.2f, yaw %.1f deg/s; "
                "drifting: %.2f/%.2f, yaw %.1f deg/s\n",
                gripRear, gripFront, gripYaw, driftRear, driftFront, driftYaw);
    EXPECT_GT(driftRear, gripRear * 1.5f);
    EXPECT_GT(driftRear, driftFront);
    EXPECT_GT(driftYaw, gripYaw);
}

TEST_F(VehicleTest, RestsStillOnSlopesFacingUpOrDown) {
    struct Case {
        float degrees, yaw;
    };
    for (Case c : {Case{10, 0}, Case{10, 180}, Case{15, 0}, Case{15, 180}}) {
        // A slope rising towards +z, well away from the flat road.
        const Vec3 centre{0, 20, 300};
        SceneObject& slope = StaticBox("Slope", centre, {20, 1, 60});
        slope.Pose().SetRotation(Quat::Euler(-c.degrees, 0, 0));
        // Set down on its wheels along the slope, as a car that stopped there.
        const Quat along = Quat::Euler(-c.degrees, 0, 0);
        // The slab is 1 m thick, so 0.5 along its normal reaches the surface and 0.8 more leaves
        // room for the wheels. The yaw is multiplied on the right, so the car turns about the
        // slope's normal and stays parallel to the surface at 180 degrees too.
        VehicleController& car = MakeCarAt({}, centre + along * Vec3{0, 0.5f + 0.8f, 0},
                                           along * Quat::Euler(0, c.yaw, 0));
        Settle(car, 3);
        RigidBody& body = Body(car);
        const Vec3 before = body.Position();
        EXPECT_EQ(car.GroundedWheelCount(), 4) << c.degrees << " " << c.yaw;
        Step(250);
        const float moved = Distance(body.Position(), before);
        std::printf("[figures] on a %.0f deg slope facing %s without input: moved %.4f m in 5 s\n",
                    c.degrees, c.yaw == 0 ? "up" : "down", moved);
        EXPECT_LT(moved, 0.02f) << c.degrees << " " << c.yaw;
        EXPECT_LT(body.Velocity().Length(), 0.01f) << c.degrees << " " << c.yaw;
        // Throttle takes it up the slope from a standstill.
        if (c.yaw == 0) {
            car.throttleInput = 1;
            Step(100);
            EXPECT_GT(body.Position().z - before.z, 1.5f) << c.degrees;
        }
        engine.Destroy(car.Object());
        engine.Destroy(slope);
        Step();
    }
}

TEST_F(VehicleTest, LandsAJumpWithoutBouncingAway) {
    // A ramp up to 2.7 m, then a drop to the flat road.
    SceneObject& ramp = StaticBox("Ramp", {0, 0.8f, 40}, {8, 1, 14});
    // The tilt lifts the far end: its top edge lies at 0.8 + 7 * sin 12 + 0.5 * cos 12 = 2.74 m.
    // The near top edge comes out at -0.17 m, below the road, so the car meets no step when
    // driving on.
    ramp.Pose().SetRotation(Quat::Euler(-12, 0, 0));
    VehicleController& car = MakeCar({}, {0, 0.9f, -100});
    Settle(car);
    const float restHeight = Body(car).Position().y;
    car.throttleInput = 1;
    for (int s = 0; s < 1000 && car.speed < 80; ++s) Step();
    ASSERT_GE(car.speed, 80);
    bool airborne = false, landed = false;
    int landingStep = 0, offWheels = 0;
    float maxTilt = 0, maxRebound = 0, maxHeight = 0, flight = 0;
    for (int s = 0; s < 600 && !(landed && s > landingStep + 150); ++s) {
        Step();
        // The ramp ends near z = 46.7, so the bound of 45 keeps a hop further back from counting
        // as the jump.
        if (car.GroundedWheelCount() == 0 && Body(car).Position().z > 45) airborne = true;
        if (airborne && !landed) flight += Time::FixedDeltaTime();
        // Two wheels make a landing; a single wheel brushing the road leaves the flight running.
        // The step that lands has already been added to flight above.
        if (airborne && !landed && car.GroundedWheelCount() >= 2) {
            landed = true;
            landingStep = s;
        }
        // The first five steps after touchdown, 0.1 s, are left out, since the springs are still
        // taking up the impact. The figures run from step 6 to step 150 after it, where the loop
        // ends.
        if (landed && s > landingStep + 5) {
            maxTilt = std::max(maxTilt, Tilt(car));
            maxRebound = std::max(maxRebound, Body(car).Velocity().y);
            maxHeight = std::max(maxHeight, Body(car).Position().y);
            offWheels += car.GroundedWheelCount() < 4;
        }
        if (airborne) car.throttleInput = 0.3f;
    }
    std::printf("[figures] jump at 80 km/h: %.2f s in the air, after landing rebound %.2f m/s, "
                "%.2f m over rest height, tilt %.1f deg; wheel %.0f rpm\n",
                flight, maxRebound, maxHeight - restHeight, maxTilt, car.Wheel(0)->Rpm());
    EXPECT_TRUE(airborne);
    // Without a landing the figures below would still be zero and their limits would pass, so the
    // test has to stop here.
    ASSERT_TRUE(landed);
    EXPECT_GT(flight, 0.5f);
    // Once down it stays on its four wheels and settles back to its ride height.
    EXPECT_EQ(offWheels, 0);
    EXPECT_LT(maxRebound, 1.5f);
    EXPECT_LT(maxHeight - restHeight, 0.12f);
    EXPECT_LT(maxTilt, 10.0f);
    EXPECT_EQ(car.GroundedWheelCount(), 4);
    EXPECT_NEAR(Body(car).Position().y, restHeight, 0.03f);
}

TEST_F(VehicleTest, DriftRecalculationLowersRearGripAndRestoresIt) {
    VehicleController& car = MakeCar();
    car.drifting = true;
    EXPECT_FLOAT_EQ(car.Wheel(0)->sidewaysFriction.stiffness, car.spec.sidewaysGrip);
    car.RecalculateDrift();
    EXPECT_FLOAT_EQ(car.Wheel(0)->sidewaysFriction.stiffness, car.spec.driftRearSidewaysGrip);
    EXPECT_FLOAT_EQ(car.Wheel(2)->sidewaysFriction.stiffness, car.spec.driftRearSidewaysGrip);
    EXPECT_FLOAT_EQ(car.Wheel(1)->sidewaysFriction.stiffness, car.spec.sidewaysGrip);
    car.drifting = false;
    car.RecalculateDrift();
    EXPECT_FLOAT_EQ(car.Wheel(2)->sidewaysFriction.stiffness, car.spec.sidewaysGrip);
}

TEST_F(VehicleTest, SpeedCanBeZeroedAndIsWrittenAgain) {
    VehicleController& car = MakeCar();
    Settle(car);
    car.throttleInput = 1;
    Step(150);
    ASSERT_GT(car.speed, 30);
    // Overwriting speed does not slow the car: one step later it is back above 30 km/h, so the
    // field reports the motion and does not set it.
    car.speed = 0;
    Step();
    EXPECT_GT(car.speed, 30);
    // throttleInput is still 1 here, so the loss of speed shows that it is ignored without
    // control. Coasting from 40 km/h, for example, one second later the car must be between 32 and
    // 40.
    car.canControl = false;   // the car coasts
    float before = car.speed;
    Step(50);
    EXPECT_LT(car.speed, before);
    EXPECT_GT(car.speed, before * 0.8f);
}

TEST_F(VehicleTest, CamerasFollowAndLookBackOnReverse) {
    VehicleController& car = MakeCar();
    SceneObject& cam = engine.CreateObject("Camera");
    auto& chase = cam.AddComponent<ChaseCamera>();
    chase.target = Handle<SceneObject>(&car.Object());
    auto& follow = cam.AddComponent<SmoothFollowCamera>();
    follow.target = chase.target;
    // Both components would move the same camera object, so one of them is kept off at a time.
    follow.SetEnabled(false);
    Settle(car);
    Vec3 carPos = car.Object().Pose().Position();
    EXPECT_LT(cam.Pose().Position().z, carPos.z - chase.distance * 0.9f);
    EXPECT_GT(Dot(cam.Pose().Forward(), Vec3::Forward()), 0.9f);
    chase.lookBack = true;
    Step(150);
    EXPECT_GT(cam.Pose().Position().z, carPos.z + chase.distance * 0.9f);
    EXPECT_LT(Dot(cam.Pose().Forward(), Vec3::Forward()), -0.9f);
    // Switched to the smooth follow: it glides behind the car and keeps looking at it.
    chase.SetEnabled(false);
    follow.SetEnabled(true);
    Step(200);
    Vec3 toCar = (car.Object().Pose().Position() - cam.Pose().Position()).Normalized();
    EXPECT_GT(Dot(cam.Pose().Forward(), toCar), 0.99f);
    EXPECT_LT(cam.Pose().Position().z, carPos.z - follow.distance * 0.8f);
    EXPECT_NEAR(cam.Pose().Position().y, car.Object().Pose().Position().y + follow.height, 0.3f);
}

// Switched off, a driving car leaves the world whole (body, box, wheels); switched on again it
// drives on from where it was, with the velocity it had.
TEST_F(VehicleTest, ACarSwitchedOffLeavesTheWorldAndComesBackAsItWas) {
    VehicleController& car = MakeCar();
    Settle(car);
    car.throttleInput = 1;
    Step(50);
    RigidBody& body = Body(car);
    const Vec3 velocity = body.Velocity();
    const Vec3 position = car.Object().Pose().Position();
    ASSERT_GT(velocity.z, 3.0f);
    car.Object().SetActive(false);
    EXPECT_EQ(world.BodyCount(), 0);
    EXPECT_EQ(world.StaticColliderCount(), 1);   // the road
    // The ray starts 5 m above the car's old place and ends exactly there, short of the road, so a
    // hit could come only from a car box left behind.
    EXPECT_FALSE(Physics::Raycast(position + Vec3{0, 5, 0}, {0, -1, 0}, 5));
    EXPECT_EQ(car.GroundedWheelCount(), 0);
    Step(20);
    EXPECT_EQ(car.Object().Pose().Position(), position);
    car.Object().SetActive(true);
    EXPECT_EQ(world.BodyCount(), 1);
    EXPECT_EQ(body.Velocity(), velocity);
    Step();
    EXPECT_EQ(car.GroundedWheelCount(), 4);
    // One step on, the car is where its old velocity carries it in 0.02 s, for example 0.1 m
    // further at 5 m/s.
    EXPECT_NEAR(body.Position().z, position.z + velocity.z * 0.02f, 0.02f);   // simulated pose
}

// The tyres grip the ground's own motion: a car held on its brakes rides a moving platform, and
// on the road beside it stays put.
TEST_F(VehicleTest, ACarHeldOnItsBrakesRidesAMovingPlatform) {
    SceneObject& platform = DynamicBox("Platform", {0, 0.25f, 0}, {8, 0.5f, 10}, 1000);
    platform.GetComponent<RigidBody>()->isKinematic = true;
    VehicleController& car = MakeCar({}, {0, 1.4f, 0});
    // Stands clear of the platform, which reaches 4 m to each side of x = 0 and moves towards +x,
    // away from this car.
    VehicleController& still = MakeCar({}, {-10, 0.9f, 0});
    Settle(car);
    const float startX = Body(car).Position().x, stillX = Body(still).Position().x;
    for (int i = 1; i <= 100; ++i) {   // 2 m/s along +x for 2 s
        // 0.04 m per step is 2 m/s at 50 steps per second and 4 m in total. Tyres that measured
        // slip against a resting world would hold the car back while the platform slid away under
        // it.
        platform.Pose().SetPosition({i * 0.04f, 0.25f, 0});
        Step();
    }
    EXPECT_EQ(car.GroundedWheelCount(), 4);
    EXPECT_NEAR(Body(car).Position().x - startX, 4.0f, 0.3f);
    EXPECT_NEAR(Body(still).Position().x, stillX, 0.02f);
}

}  // namespace
}  // namespace stuntway::testing
