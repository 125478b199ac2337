#include "bike/bike_factory.h"

#include <cmath>

#include "bike/bike_controller.h"
#include "core/engine.h"
#include "core/log.h"
#include "kits/vehicle/wheel_collider.h"
#include "platform/physics3d.h"
#include "platform/render.h"

namespace stuntway {
namespace {

// A visible part: a unit shape scaled to `size`, at `position` in the parent's frame.
SceneObject& Part(SceneObject& parent, const std::string& name, MeshShape shape,
                  const Vec3& position, const Vec3& size, Color color,
                  const Vec3& eulerDegrees = {}) {
    SceneObject& o = parent.AddChild(name);
    o.Pose().SetLocalPosition(position);
    o.Pose().SetLocalEulerAngles(eulerDegrees);
    o.Pose().SetLocalScale(size);
    auto& mesh = o.AddComponent<MeshRenderer>();
    mesh.shape = shape;
    mesh.color = color;
    return o;
}

// Where the hub rests below its collider's mount, m: the spring holds the target position.
float RestHubDrop(const BikeWheelSpec& w) { return w.suspensionDistance * (1 - w.targetPosition); }

// A wheel collider child with its visible wheel as first child (tyre, rim, hub as parts).
WheelCollider& Wheel(SceneObject& bike, const char* name, float z, float mountY,
                     const BikeWheelSpec& w, const BikeLook& look) {
    SceneObject& mount = bike.AddChild(name);
    mount.Pose().SetLocalPosition({0, mountY, z});
    auto& collider = mount.AddComponent<WheelCollider>();
    collider.radius = w.radius;
    collider.suspensionDistance = w.suspensionDistance;
    collider.mass = w.mass;
    collider.suspensionSpring = {w.spring, w.damper, w.targetPosition};
    collider.forwardFriction.stiffness = w.forwardStiffness;
    collider.sidewaysFriction.stiffness = w.sidewaysStiffness;
    // Tyre forces at the contact patch: the centre of mass sits below it (that is the bike's
    // balance), so the side force of a turn leans the bike into the turn.
    collider.forceAppPointDistance = 0;

    SceneObject& visual = mount.AddChild("wheel");
    visual.Pose().SetLocalPosition({0, -RestHubDrop(w), 0});
    // The cylinder's axis is y; the axle is x.
    const float d = 2 * w.radius;
    Part(visual, "tyre", MeshShape::Cylinder, {}, {d, 0.12f, d}, look.tyre, {0, 0, 90});
    Part(visual, "rim", MeshShape::Cylinder, {}, {d * 0.7f, 0.13f, d * 0.7f}, look.metal,
         {0, 0, 90});
    Part(visual, "spoke", MeshShape::Box, {}, {0.14f, d * 0.66f, 0.05f}, look.frame);
    return collider;
}

}  // namespace

SceneObject& BuildBike(const BikeSpec& spec, const std::string& objectName,
                       const Vec3& positionWorld, float yaw) {
    SceneObject& bike = CreateObject(objectName);
    bike.SetActive(false);   // every part in place before anything wakes
    bike.Pose().SetPositionAndRotation(positionWorld, Quat::Euler(0, yaw, 0));

    auto& body = bike.AddComponent<RigidBody>();
    body.mass = spec.mass;
    body.SetInertiaTensor(spec.inertia);
    auto& box = bike.AddComponent<BoxCollider>();
    box.size = spec.bodySize;
    box.center = {0, spec.bodySize.y * 0.5f - 0.1f, 0};

    const float half = spec.wheelBase * 0.5f;
    WheelCollider& front = Wheel(bike, BikeController::kFrontWheelName, half, spec.wheelMountY,
                                 spec.frontWheel, spec.look);
    WheelCollider& rear = Wheel(bike, BikeController::kRearWheelName, -half, spec.wheelMountY,
                                spec.rearWheel, spec.look);

    SceneObject& marker = bike.AddChild("CoM");
    marker.Pose().SetLocalPosition({0, spec.normalCoM, 0});

    // Body: tank, seat, engine block, headlight, tail.
    const float top = spec.wheelMountY + 0.3f;
    Part(bike, "tank", MeshShape::Box, {0, top + 0.12f, half * 0.3f}, {0.3f, 0.24f, 0.5f},
         spec.look.frame);
    Part(bike, "seat", MeshShape::Box, {0, top + 0.1f, -half * 0.35f}, {0.28f, 0.1f, 0.55f},
         spec.look.seat);
    Part(bike, "engine", MeshShape::Box, {0, top - 0.2f, 0}, {0.3f, 0.3f, 0.45f},
         spec.look.metal);
    Part(bike, "headlight", MeshShape::Sphere, {0, top + 0.2f, half * 0.85f},
         {0.16f, 0.16f, 0.1f}, Color(1, 1, 0.8f, 1))
        .GetComponent<MeshRenderer>()
        ->emission = 0.8f;
    Part(bike, "tail", MeshShape::Box, {0, top + 0.14f, -half * 0.8f}, {0.2f, 0.06f, 0.3f},
         spec.look.frame);

    // Swing arm: a pivot ahead of the rear wheel whose arm reaches the hub at rest. The
    // controller turns it by the visible wheel's height (x angle = y x 100 - 8).
    const float restDrop = RestHubDrop(spec.rearWheel);
    const float restAngle = -restDrop * 100 - 8;   // degrees, negative lowers the tip
    const float armLength = std::max(0.3f, half * 0.8f);
    const float rad = restAngle * kDeg2Rad;
    SceneObject& arm = bike.AddChild("rearPendulumn");
    arm.Pose().SetLocalPosition({0, spec.wheelMountY - restDrop - armLength * std::sin(rad),
                                 -half + armLength * std::cos(rad)});
    arm.Pose().SetLocalEulerAngles({restAngle, 0, 0});
    Part(arm, "arm", MeshShape::Box, {0, 0, -armLength * 0.5f}, {0.22f, 0.06f, armLength},
         spec.look.metal);

    // Fork: upper tubes on the bike, lower legs beside the front wheel (moved with it).
    const float headY = top + 0.35f;
    const float frontHub = spec.wheelMountY - RestHubDrop(spec.frontWheel);
    const float upperLength = std::max(0.1f, headY - frontHub - 0.15f);
    for (float side : {-0.09f, 0.09f})
        Part(bike, side < 0 ? "forkUpperL" : "forkUpperR", MeshShape::Cylinder,
             {side, headY - upperLength * 0.5f, half}, {0.05f, upperLength, 0.05f},
             spec.look.metal);
    SceneObject& lower = front.Object().AddChild("suspensionFront_down");
    lower.Pose().SetLocalPosition({0, -RestHubDrop(spec.frontWheel) - 0.15f, 0});
    for (float side : {-0.09f, 0.09f})
        Part(lower, side < 0 ? "legL" : "legR", MeshShape::Cylinder, {side, 0.15f, 0},
             {0.06f, 0.32f, 0.06f}, spec.look.metal);

    // Handlebar: turned with the steering, about its own vertical axis.
    SceneObject& bar = bike.AddChild("steeringWheel");
    bar.Pose().SetLocalPosition({0, headY, half});
    Part(bar, "bar", MeshShape::Cylinder, {}, {0.04f, 0.7f, 0.04f}, spec.look.metal, {0, 0, 90});
    Part(bar, "gripL", MeshShape::Cylinder, {-0.32f, 0, 0}, {0.05f, 0.1f, 0.05f}, spec.look.seat,
         {0, 0, 90});
    Part(bar, "gripR", MeshShape::Cylinder, {0.32f, 0, 0}, {0.05f, 0.1f, 0.05f}, spec.look.seat,
         {0, 0, 90});

    auto& c = bike.AddComponent<BikeController>();
    c.coll_frontWheel = &front;
    c.coll_rearWheel = &rear;
    c.meshFrontWheel = &front.Object().Child(0);
    c.meshRearWheel = &rear.Object().Child(0);
    c.crashAngle01 = spec.crashAngle01;
    c.crashAngle02 = spec.crashAngle02;
    c.crashAngle03 = spec.crashAngle03;
    c.crashAngle04 = spec.crashAngle04;
    c.CoM = &marker;
    c.normalCoM = spec.normalCoM;
    c.CoMWhenCrahsed = spec.CoMWhenCrahsed;
    c.rearPendulumn = &arm;
    c.steeringWheel = &bar;
    c.suspensionFront_down = &lower;
    c.wheelbarRestrictCurve = spec.steeringCurve;
    c.frontBrakePower = spec.frontBrakePower;
    c.EngineTorque = spec.EngineTorque;
    c.airRes = spec.airRes;
    c.MaxEngineRPM = spec.MaxEngineRPM;
    c.EngineRedline = spec.EngineRedline;
    c.MinEngineRPM = spec.MinEngineRPM;
    c.GearRatio = spec.GearRatio;

    bike.SetActive(true);
    return bike;
}

SceneObject* BuildBikeFromContent(const std::string& name, const std::string& objectName,
                                  const Vec3& positionWorld, float yaw) {
    BikeSpec spec;
    if (!LoadBikeSpec(name, spec)) return nullptr;   // the loader logged why
    return &BuildBike(spec, objectName, positionWorld, yaw);
}

}  // namespace stuntway
