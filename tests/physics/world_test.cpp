// Rigid bodies, colliders, triggers, contacts and ray casts on the Bullet world.
#include <cmath>
#include <memory>

#include "physics/physics_fixture.h"

namespace stuntway::testing {
namespace {

TEST_F(PhysicsTest, BodyFallsFreelyUnderGravity) {
    SceneObject& box = DynamicBox("Box", {0, 10, 0}, {1, 1, 1});
    auto* body = box.GetComponent<RigidBody>();
    Run(1.0f);
    // Semi-implicit Euler over 50 steps: y = 10 - g dt^2 n(n+1)/2.
    float expected = 10 - 9.81f * 0.02f * 0.02f * 50 * 51 / 2;
    EXPECT_NEAR(body->Position().y, expected, 1e-3f);
    EXPECT_NEAR(body->Velocity().y, -9.81f, 1e-3f);
    body->useGravity = false;
    body->SetVelocity({0, 0, 0});
    Run(0.5f);
    EXPECT_NEAR(body->Position().y, expected, 1e-4f);
    EXPECT_NEAR(box.Pose().Position().y, expected, 1e-4f);
}

TEST_F(PhysicsTest, ForceModesScaleByMassAndStep) {
    struct Case {
        ForceMode mode;
        Vec3 push;
        float expectedSpeed;   // after one step, mass 4
    } cases[] = {
        {ForceMode::Force, {400, 0, 0}, 400 / 4.0f * 0.02f},
        {ForceMode::Acceleration, {50, 0, 0}, 50 * 0.02f},
        {ForceMode::Impulse, {8, 0, 0}, 2},
        {ForceMode::VelocityChange, {3, 0, 0}, 3},
    };
    for (const Case& c : cases) {
        SceneObject& box = DynamicBox("Box", {0, 5, 0}, {1, 1, 1}, 4);
        auto* body = box.GetComponent<RigidBody>();
        body->useGravity = false;
        body->AddForce(c.push, c.mode);
        Run(0.02f);
        EXPECT_NEAR(body->Velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        engine.Destroy(box);
        Run(0.02f);
    }
}

TEST_F(PhysicsTest, DragAndForceAtPositionSpinTheBody) {
    SceneObject& box = DynamicBox("Box", {0, 5, 0}, {2, 2, 2}, 2);
    auto* body = box.GetComponent<RigidBody>();
    body->useGravity = false;
    body->angularDrag = 0;
    // A push at the +x edge towards +z turns the body about -y in this frame's cross product.
    body->AddForceAtPosition({0, 0, 10}, {1, 5, 0}, ForceMode::Impulse);
    Run(0.02f);
    EXPECT_NEAR(body->Velocity().z, 5, 1e-3f);
    EXPECT_LT(body->AngularVelocity().y, -0.1f);
    Vec3 atEdge = body->PointVelocity(box.Pose().TransformPoint({1, 0, 0}));
    EXPECT_GT(atEdge.z, body->Velocity().z);
    body->drag = 5;
    body->SetAngularVelocity({});
    float before = body->Velocity().z;
    Run(0.02f);
    EXPECT_NEAR(body->Velocity().z, before / (1 + 5 * 0.02f), 1e-3f);
}

TEST_F(PhysicsTest, BoxRestsOnGroundAndReportsOneContact) {
    SceneObject& ground = StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    ground.SetTag("Road");
    auto& groundProbe = ground.AddComponent<NoticeProbe>();
    SceneObject& box = DynamicBox("Box", {0, 2, 0}, {1, 1, 1}, 10);
    auto& boxProbe = box.AddComponent<NoticeProbe>();
    Run(3.0f);
    EXPECT_NEAR(box.Pose().Position().y, 0.5f, 0.05f);
    ASSERT_EQ(boxProbe.Count("contact"), 1);
    ASSERT_EQ(groundProbe.Count("contact"), 1);
    const auto& hit = boxProbe.heard[0];
    EXPECT_EQ(hit.other, "Ground");
    EXPECT_EQ(hit.tag, "Road");
    EXPECT_EQ(hit.root, "Ground");
    // Fell 1.5 m: about 5.4 m/s at impact.
    EXPECT_NEAR(hit.speed, std::sqrt(2 * 9.81f * 1.5f), 0.5f);
    EXPECT_GT(hit.normal.y, 0.9f);                       // pushes the box up
    EXPECT_LT(groundProbe.heard[0].normal.y, -0.9f);     // and the ground down
    EXPECT_NEAR(hit.point.y, 0, 0.1f);
    EXPECT_EQ(groundProbe.heard[0].other, "Box");
}

TEST_F(PhysicsTest, BodyFallingThroughTriggerEntersAndExitsOnceOnBothSides) {
    SceneObject& zone = StaticBox("Zone", {0, 5, 0}, {4, 1, 4}, true);
    zone.SetTag("lose");
    auto& zoneProbe = zone.AddComponent<NoticeProbe>();
    // The collider sits on a child of the body's object.
    SceneObject& car = engine.CreateObject("Car");
    car.SetTag("Player");
    car.Pose().SetPosition({0, 9, 0});
    car.AddComponent<RigidBody>().mass = 100;
    auto& carProbe = car.AddComponent<NoticeProbe>();
    SceneObject& shell = car.AddChild("Shell");
    shell.SetTag("Player");
    shell.AddComponent<BoxCollider>().size = {1, 0.5f, 2};
    auto& shellProbe = shell.AddComponent<NoticeProbe>();
    Run(2.0f);
    ASSERT_LT(car.Pose().Position().y, 2);
    for (const auto* p : {&zoneProbe, &carProbe, &shellProbe}) {
        EXPECT_EQ(p->Count("enter"), 1);
        EXPECT_EQ(p->Count("exit"), 1);
        EXPECT_EQ(p->Count("contact"), 0);
    }
    ASSERT_FALSE(zoneProbe.heard.empty());
    EXPECT_EQ(zoneProbe.heard[0].other, "Shell");
    EXPECT_EQ(zoneProbe.heard[0].root, "Car");
    EXPECT_EQ(zoneProbe.heard[0].tag, "Player");
    EXPECT_EQ(carProbe.heard[0].other, "Zone");
    EXPECT_EQ(carProbe.heard[0].tag, "lose");
    EXPECT_EQ(carProbe.heard[1].kind, "exit");
}

TEST_F(PhysicsTest, DeactivatedColliderProducesNoEventsAndComesBack) {
    SceneObject& zone = StaticBox("Zone", {0, 5, 0}, {4, 1, 4}, true);
    auto& zoneProbe = zone.AddComponent<NoticeProbe>();
    SceneObject& box = DynamicBox("Box", {0, 9, 0}, {1, 1, 1});
    auto& boxProbe = box.AddComponent<NoticeProbe>();
    zone.SetActive(false);
    Run(1.5f);
    EXPECT_TRUE(zoneProbe.heard.empty());
    EXPECT_TRUE(boxProbe.heard.empty());

    // Back in place and activated again: the zone reports the next pass.
    zone.SetActive(true);
    box.GetComponent<RigidBody>()->Teleport({0, 9, 0}, Quat::Identity());
    box.GetComponent<RigidBody>()->SetVelocity({});
    Run(1.5f);
    EXPECT_EQ(zoneProbe.Count("enter"), 1);
    EXPECT_EQ(zoneProbe.Count("exit"), 1);

    // Switched off while the box is inside: no exit notice, nothing afterwards.
    auto* body = box.GetComponent<RigidBody>();
    body->Teleport({0, 5, 0}, Quat::Identity());
    body->useGravity = false;
    body->SetVelocity({});
    Run(0.1f);
    EXPECT_EQ(zoneProbe.Count("enter"), 2);
    zone.GetComponent<BoxCollider>()->SetEnabled(false);
    body->useGravity = true;
    Run(1.0f);
    EXPECT_EQ(zoneProbe.Count("exit"), 1);
    EXPECT_EQ(boxProbe.Count("exit"), 1);
}

TEST_F(PhysicsTest, RaycastReportsPointNormalDistanceAndObject) {
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    StaticBox("Zone", {0, 3, 0}, {4, 1, 4}, true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 10, 1}, {0, -1, 0}, 50, &hit));
    EXPECT_NEAR(hit.pointWorld.y, 0, 1e-3f);
    EXPECT_NEAR(hit.pointWorld.x, 1, 1e-3f);
    EXPECT_NEAR(hit.normalWorld.y, 1, 1e-3f);
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
    EXPECT_EQ(hit.object->Name(), "Ground");
    // Triggers only when asked; too short a ray hits nothing.
    ASSERT_TRUE(Physics::Raycast({1, 10, 1}, {0, -1, 0}, 50, &hit, true));
    EXPECT_EQ(hit.object->Name(), "Zone");
    EXPECT_NEAR(hit.pointWorld.y, 3.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({1, 10, 1}, {0, -1, 0}, 9.5f));
    // Not normalised directions are fine.
    ASSERT_TRUE(Physics::Raycast({-5, 1, 0}, {3, 0, 0}, 50, &hit) == false);
    // A ray from inside a box does not hit that box.
    SceneObject& crate = StaticBox("Crate", {0, 1, 0}, {1, 1, 1});
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, 5, &hit));
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, 10, &hit));
    EXPECT_EQ(hit.object->Name(), "Crate");
    EXPECT_NEAR(hit.pointWorld.z, -0.5f, 1e-3f);
    EXPECT_NEAR(hit.normalWorld.z, -1, 1e-3f);
    crate.SetActive(false);
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, 10, &hit) == false);
}

// A wheel's probe: a short ray over a long road slab and over a tilted ramp, to the millimetre.
TEST_F(PhysicsTest, ShortRaysOverLargeAndTiltedBoxesAreExact) {
    StaticBox("Road", {0, -0.5f, 0}, {4000, 1, 4000});
    SceneObject& ramp = StaticBox("Ramp", {0, 0, 100}, {8, 1, 20});
    ramp.Pose().SetRotation(Quat::Euler(-20, 0, 0));
    RaycastHit hit;
    for (float x : {0.0f, 0.8f, -13.7f, 950.0f}) {
        ASSERT_TRUE(Physics::Raycast({x, 0.578f, x * 0.5f}, {0, -1, 0}, 0.58f, &hit)) << x;
        EXPECT_NEAR(hit.distance, 0.578f, 1e-3f) << x;
        EXPECT_NEAR(hit.normalWorld.y, 1, 1e-4f) << x;
    }
    EXPECT_FALSE(Physics::Raycast({0, 0.59f, 0}, {0, -1, 0}, 0.58f));
    // On the ramp's top face, 5 m up its length: the normal leans back by its angle.
    const float t = std::tan(20 * kDeg2Rad);
    const float topY = 0.5f / std::cos(20 * kDeg2Rad) + 5 * t;
    ASSERT_TRUE(Physics::Raycast({0, topY + 0.4f, 105}, {0, -1, 0}, 0.5f, &hit));
    EXPECT_NEAR(hit.distance, 0.4f, 2e-3f);
    EXPECT_EQ(hit.object->Name(), "Ramp");
    EXPECT_NEAR(hit.normalWorld.z, -std::sin(20 * kDeg2Rad), 1e-3f);
}

// A box sliding fast over a mesh floor of many small triangles, pressed onto it, keeps its
// heading: the edges between the triangles are inner edges, nothing to catch on.
TEST_F(PhysicsTest, BoxSlidesOverATriangleMeshFloorWithoutCatchingOnItsEdges) {
    auto mesh = std::make_shared<TriangleMesh>();
    const int along = 300, across = 20;   // 1 m squares, two triangles each
    for (int i = 0; i <= along; ++i)
        for (int j = 0; j <= across; ++j)
            mesh->vertices.push_back({j - across * 0.5f, 0, static_cast<float>(i)});
    for (int i = 0; i < along; ++i)
        for (int j = 0; j < across; ++j) {
            std::uint32_t a = i * (across + 1) + j, b = a + across + 1;
            for (std::uint32_t v : {a, b, a + 1, a + 1, b, b + 1}) mesh->indices.push_back(v);
        }
    engine.CreateObject("Floor").AddComponent<MeshCollider>().mesh = mesh;
    SceneObject& box = DynamicBox("Box", {0.3f, 0.65f, 5}, {1.9f, 1.2f, 4.4f}, 1500);
    RigidBody& body = *box.GetComponent<RigidBody>();
    Run(0.5f);
    float maxYawRate = 0, maxRise = 0;
    body.SetVelocity({0, -3, 30});
    for (int s = 0; s < 150; ++s) {
        body.AddForce({0, -3 * 9.81f * 1500, 0});   // pressed down, as a car bottoming out
        Run(0.02f);
        maxYawRate = std::max(maxYawRate, std::fabs(body.AngularVelocity().y));
        maxRise = std::max(maxRise, body.Velocity().y);
    }
    EXPECT_LT(maxYawRate * kRad2Deg, 10.0f);   // caught on an edge it spins at over 100
    EXPECT_LT(maxRise, 0.5f);
    EXPECT_NEAR(body.Position().x, 0.3f, 0.2f);
}

TEST_F(PhysicsTest, RaycastFindsChildCollidersOfBodiesAndCanIgnoreABody) {
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject& car = engine.CreateObject("Car");
    car.Pose().SetPosition({0, 2, 0});
    auto& body = car.AddComponent<RigidBody>();
    body.useGravity = false;
    car.AddChild("Front").AddComponent<BoxCollider>().center = {0, 0, 1};
    car.AddChild("Back").AddComponent<BoxCollider>().center = {0, 0, -1};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 1}, {0, -1, 0}, 20, &hit));
    EXPECT_EQ(hit.object->Name(), "Front");
    EXPECT_NEAR(hit.pointWorld.y, 2.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 10, -1}, {0, -1, 0}, 20, &hit));
    EXPECT_EQ(hit.object->Name(), "Back");
    ASSERT_TRUE(Physics::Raycast({0, 10, -1}, {0, -1, 0}, 20, &hit, false, &body));
    EXPECT_EQ(hit.object->Name(), "Ground");
}

// A hit names the body its collider moves with: none for static colliders, the nearest enabled
// body above otherwise, and none again once that body is switched off.
TEST_F(PhysicsTest, RaycastHitNamesTheBodyTheColliderMovesWith) {
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject& car = engine.CreateObject("Car");
    car.Pose().SetPosition({0, 2, 0});
    auto& body = car.AddComponent<RigidBody>();
    body.useGravity = false;
    SceneObject& trailer = car.AddChild("Trailer");
    auto& off = trailer.AddComponent<RigidBody>();
    off.SetEnabled(false);   // a switched-off body in between: the collider moves with the car
    trailer.AddComponent<BoxCollider>();
    auto bodyHit = [](float x) {
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast({x, 10, 0}, {0, -1, 0}, 20, &hit));
        return hit;
    };
    EXPECT_FALSE(bodyHit(5).body);
    RaycastHit hit = bodyHit(0);
    EXPECT_EQ(hit.object->Name(), "Trailer");
    EXPECT_EQ(hit.body.TryGet(), &body);
    off.SetEnabled(true);
    EXPECT_EQ(bodyHit(0).body.TryGet(), &off);
    off.SetEnabled(false);
    body.SetEnabled(false);
    hit = bodyHit(0);
    EXPECT_EQ(hit.object->Name(), "Trailer");
    EXPECT_FALSE(hit.body);
}

TEST_F(PhysicsTest, MovedStaticColliderAndTeleportedBodyAreWhereTheObjectsSay) {
    SceneObject& wall = StaticBox("Wall", {0, 0, 5}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, &hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    wall.Pose().SetPosition({0, 0, 10});
    Run(0.02f);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, &hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);

    SceneObject& box = DynamicBox("Box", {0, 0, 0}, {1, 1, 1});
    auto* body = box.GetComponent<RigidBody>();
    body->useGravity = false;
    body->SetVelocity({1, 0, 0});
    Run(0.2f);
    box.Pose().SetPosition({-20, 3, 0});   // moving the object moves the body, velocity kept
    Run(0.02f);
    EXPECT_NEAR(body->Position().x, -20 + 0.02f, 1e-3f);
    EXPECT_NEAR(body->Velocity().x, 1, 1e-4f);
    body->Teleport({5, 5, 5}, Quat::Euler(0, 90, 0));
    EXPECT_NEAR(box.Pose().Position().z, 5, 1e-5f);
    EXPECT_NEAR(body->Position().x, 5, 1e-5f);
    EXPECT_LT(Angle(body->Rotation(), Quat::Euler(0, 90, 0)), 0.01f);
}

// A still collider is left alone between steps; any change anywhere up its chain of parents
// (position, rotation, scale, a new parent) still moves it, and so does a move back.
TEST_F(PhysicsTest, StaticColliderFollowsEveryChangeUpItsChainOfParents) {
    SceneObject& top = engine.CreateObject("Top");
    SceneObject& middle = engine.CreateObject("Middle", &top);
    SceneObject& other = engine.CreateObject("Other");
    other.Pose().SetLocalPosition({0, 0, 3});
    SceneObject& wall = StaticBox("Wall", {0, 0, 5}, {40, 40, 1});
    wall.SetParent(&middle);
    auto distance = [&] {
        RaycastHit hit;
        return Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50, &hit) ? hit.distance : -1.0f;
    };
    Run(0.1f);
    ASSERT_NEAR(distance(), 4.5f, 1e-3f);
    const struct {
        const char* change;
        std::function<void()> apply;
        float distance;
    } cases[] = {
        {"top moves", [&] { top.Pose().SetLocalPosition({0, 0, 2}); }, 6.5f},
        {"still", [] {}, 6.5f},
        {"middle moves", [&] { middle.Pose().SetLocalPosition({0, 0, 1}); }, 7.5f},
        {"top moves back", [&] { top.Pose().SetLocalPosition({0, 0, 0}); }, 5.5f},
        // Scaled by 2 along z: the wall's centre goes from 1 + 5 m to 1 + 10 m (the shape is
        // built once; a pose change does not resize it).
        {"middle scaled", [&] { middle.Pose().SetLocalScale({1, 1, 2}); }, 10.5f},
        {"middle unscaled", [&] { middle.Pose().SetLocalScale({1, 1, 1}); }, 5.5f},
        // Turned half round about y: the wall goes behind the ray's start.
        {"top turned", [&] { top.Pose().SetLocalRotation(Quat::Euler(0, 180, 0)); }, -1.0f},
        {"top turned back", [&] { top.Pose().SetLocalRotation(Quat::Identity()); }, 5.5f},
        {"new parent, same locals",
         [&] { wall.SetParent(&other, false); }, 7.5f},
        {"wall itself moves", [&] { wall.Pose().SetLocalPosition({0, 0, 1}); }, 3.5f},
    };
    for (const auto& c : cases) {
        c.apply();
        Run(0.02f);
        if (c.distance < 0)
            EXPECT_LT(distance(), 0) << c.change;
        else
            EXPECT_NEAR(distance(), c.distance, 1e-3f) << c.change;
    }
}

TEST_F(PhysicsTest, InterpolatedBodyShowsBlendedPoseBetweenSteps) {
    SceneObject& box = DynamicBox("Box", {0, 0, 0}, {1, 1, 1});
    auto* body = box.GetComponent<RigidBody>();
    body->useGravity = false;
    body->SetVelocity({10, 0, 0});
    // Frames of 0.015 s: steps come at uneven frames; the shown x never runs ahead of the
    // simulated one and moves every frame.
    float last = -1;
    for (int i = 0; i < 40; ++i) {
        engine.RunFrame(0.015f);
        float shown = box.Pose().Position().x;
        EXPECT_LE(shown, body->Position().x + 1e-4f);
        EXPECT_GT(shown, last);
        last = shown;
    }
    body->interpolate = false;
    engine.RunFrame(0.015f);
    engine.RunFrame(0.015f);
    EXPECT_FLOAT_EQ(box.Pose().Position().x, body->Position().x);
}

// The shown pose is the blend by the engine's left-over step time: frames of 0.015 s against
// steps of 0.02 s leave every remainder in turn.
TEST_F(PhysicsTest, ShownPoseBlendsByTheStepTimeLeftOver) {
    SceneObject& box = DynamicBox("Box", {0, 0, 0}, {1, 1, 1});
    auto* body = box.GetComponent<RigidBody>();
    body->useGravity = false;
    body->SetVelocity({10, 0, 0});
    engine.RunFrame(0.02f);   // one step, nothing left over
    double left = 0;
    for (int i = 0; i < 12; ++i) {
        engine.RunFrame(0.015f);
        left += 0.015f;
        while (left + 1e-7 >= 0.02f) left -= 0.02f;
        const float fraction = static_cast<float>(left / 0.02f);
        EXPECT_FALSE(Time::FixedStepDue());
        EXPECT_NEAR(Time::FixedStepFraction(), fraction, 1e-5f) << "frame " << i;
        const float simulated = body->Position().x;
        const float previous = simulated - 10 * 0.02f;
        EXPECT_NEAR(box.Pose().Position().x, previous + (simulated - previous) * fraction, 1e-4f)
            << "frame " << i;
    }
}

TEST_F(PhysicsTest, CenterOfMassAndInertiaAreKeptWhenSet) {
    SceneObject& box = DynamicBox("Box", {0, 3, 0}, {2, 1, 4}, 12);
    auto* body = box.GetComponent<RigidBody>();
    Vec3 inertia = body->InertiaTensor();
    // Box inertia m (b^2 + c^2) / 12 about each axis.
    EXPECT_NEAR(inertia.x, 12 * (1 + 16) / 12.0f, 0.3f);
    EXPECT_NEAR(inertia.y, 12 * (4 + 16) / 12.0f, 0.3f);
    body->SetCenterOfMassLocal({0, -0.3f, 0.5f});
    body->SetInertiaTensor(inertia);
    EXPECT_EQ(body->CenterOfMassLocal(), Vec3(0, -0.3f, 0.5f));
    EXPECT_EQ(body->InertiaTensor(), inertia);
    // The object does not jump when the centre moves.
    EXPECT_NEAR(box.Pose().Position().y, 3, 1e-5f);
    EXPECT_NEAR(body->Position().y, 3, 1e-5f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsObjectAndTriggersZones) {
    SceneObject& zone = StaticBox("Zone", {5, 0, 0}, {1, 4, 4}, true);
    auto& zoneProbe = zone.AddComponent<NoticeProbe>();
    SceneObject& mover = DynamicBox("Mover", {0, 0, 0}, {1, 1, 1});
    mover.GetComponent<RigidBody>()->isKinematic = true;
    for (int i = 0; i < 100; ++i) {
        mover.Pose().SetPosition({i * 0.1f, 0, 0});
        engine.RunFrame(0.02f);
    }
    EXPECT_NEAR(mover.Pose().Position().x, 9.9f, 1e-4f);
    EXPECT_EQ(zoneProbe.Count("enter"), 1);
    EXPECT_EQ(zoneProbe.Count("exit"), 1);
}

// A kinematic body and static solids push nothing on each other, so they are never tested (a
// hazard sliding through the road): no contact between them; zones, dynamic bodies and
// switching to dynamic work as ever.
TEST_F(PhysicsTest, KinematicBodiesPassStaticSolidsButMeetEverythingElse) {
    SceneObject& floor = StaticBox("Floor", {0, -0.5f, 0}, {40, 1, 40});
    auto& floorProbe = floor.AddComponent<NoticeProbe>();
    SceneObject& zone = StaticBox("Zone", {2.5f, 0, 0}, {1, 4, 4}, true);
    auto& zoneProbe = zone.AddComponent<NoticeProbe>();
    SceneObject& mover = DynamicBox("Mover", {0, 0.2f, 0}, {2, 1, 2});   // sunk into the floor
    mover.GetComponent<RigidBody>()->isKinematic = true;
    auto& moverProbe = mover.AddComponent<NoticeProbe>();
    SceneObject& drop = DynamicBox("Drop", {0.5f, 2.5f, 0}, {1, 1, 1});
    for (int i = 0; i < 100; ++i) {   // 1 m/s along +x
        mover.Pose().SetPosition({i * 0.02f, 0.2f, 0});
        engine.RunFrame(0.02f);
    }
    auto heardFrom = [](const NoticeProbe& p, const std::string& other) {
        int n = 0;
        for (const auto& h : p.heard) n += h.other == other;
        return n;
    };
    EXPECT_EQ(heardFrom(floorProbe, "Mover"), 0);
    EXPECT_EQ(heardFrom(moverProbe, "Floor"), 0);
    EXPECT_EQ(heardFrom(zoneProbe, "Mover"), 1);
    EXPECT_GE(heardFrom(moverProbe, "Drop"), 1);   // its only contacts: it may settle in hops
    EXPECT_EQ(heardFrom(moverProbe, "Drop"), moverProbe.Count("contact"));
    EXPECT_LT(drop.Pose().Position().y, 1.5f);   // it landed on the mover, not through it
    // Made dynamic, the same body lands on the floor and reports it.
    mover.GetComponent<RigidBody>()->isKinematic = false;
    mover.Pose().SetPosition({-10, 2, 0});
    Run(1.5f);
    EXPECT_NEAR(mover.Pose().Position().y, 0.5f, 0.05f);
    EXPECT_EQ(heardFrom(floorProbe, "Mover"), 1);
}

TEST_F(PhysicsTest, BodiesLeaveWithTheirObjectAndColliderReturnsToStatic) {
    SceneObject& box = DynamicBox("Box", {0, 5, 0}, {1, 1, 1});
    EXPECT_EQ(world.BodyCount(), 1);
    EXPECT_EQ(world.StaticColliderCount(), 0);
    box.GetComponent<RigidBody>()->SetEnabled(false);
    EXPECT_EQ(world.BodyCount(), 0);
    EXPECT_EQ(world.StaticColliderCount(), 1);   // a collider without a body stays as static
    Run(0.5f);
    EXPECT_NEAR(box.Pose().Position().y, 5, 1e-5f);
    box.GetComponent<RigidBody>()->SetEnabled(true);
    EXPECT_EQ(world.BodyCount(), 1);
    EXPECT_EQ(world.StaticColliderCount(), 0);
    box.SetActive(false);
    EXPECT_EQ(world.BodyCount(), 0);
    EXPECT_EQ(world.StaticColliderCount(), 0);
    box.SetActive(true);
    EXPECT_EQ(world.BodyCount(), 1);
    engine.Destroy(box);
    Run(0.02f);
    EXPECT_EQ(world.BodyCount(), 0);
}

TEST(PhysicsWithoutBackend, BodiesKeepTheirFieldsAndRaysHitNothing) {
    Engine engine;
    ASSERT_EQ(Physics::Backend(), nullptr);
    SceneObject& o = engine.CreateObject("Box");
    auto& body = o.AddComponent<RigidBody>();
    o.AddComponent<BoxCollider>();
    body.mass = 2;
    body.SetVelocity({1, 2, 3});
    body.AddForce({2, 0, 0}, ForceMode::Impulse);
    EXPECT_EQ(body.Velocity(), Vec3(2, 2, 3));
    body.SetCenterOfMassLocal({0, -1, 0});
    EXPECT_EQ(body.CenterOfMassLocal(), Vec3(0, -1, 0));
    EXPECT_FALSE(body.InWorld());
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10));
    engine.RunFrame(0.1f);
    EXPECT_EQ(o.Pose().Position(), Vec3());
}

}  // namespace
}  // namespace stuntway::testing
