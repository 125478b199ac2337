/*
 * Builds a tyre and a rim as triangle meshes around the x axis and hangs them on a car's wheel
 * objects. Both shapes are swept in equal steps about the axle and take their sizes from the wheel
 * radius by the same formulas, so they fit each other at any radius. One set of meshes is made per
 * call and shared by the four wheels, the left ones taking a rim flipped in x.
 */
#include "vehicles/vehicle_wheels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/scene_object.h"
#include "kits/vehicle/vehicle_controller.h"
#include "platform/render.h"
#include "vehicles/vehicle_models.h"

namespace stuntway {
namespace {

// Must stay even: the rim's hub advances two segments at a time and would overlap itself on an odd
// count.
constexpr int kRound = 12;          // segments around the axle
constexpr float kRimShare = 0.64f;  // rim radius against the tyre's

// A point `radius` from the axle (x) at angle `a`.
Vec3 AtAxle(float x, float radius, float a) {
    // Angle 0 points up (+y) and a quarter turn points along +z.
    return {x, radius * std::cos(a), radius * std::sin(a)};
}

// Corners go in order round the outline, and the quad is split along a to c. Each quad adds its
// own four vertices and shares none with its neighbours.
void Quad(TriangleMesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c, d});
    m.indices.insert(m.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

void Triangle(TriangleMesh& m, Vec3 a, Vec3 b, Vec3 c) {
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c});
    m.indices.insert(m.indices.end(), {first, first + 1, first + 2});
}

float Angle(int i) {
    // `i` may reach kRound, which gives the full turn and closes the ring without wrapping the
    // index.
    return 2 * kPi * static_cast<float>(i) / kRound;
}

TriangleMesh Tyre(float r) {
    // A radius of 0.35 gives a half width of 0.1225 and an opening of 0.224; the flat of the tread
    // then spans about 0.055 to each side of the middle.
    const float h = TyreWidth(r) * 0.5f, ri = r * kRimShare;
    // The profile from the inner sidewall over the tread to the outer one: (radius, x).
    const Vec2 profile[] = {{ri, -h},       {r * 0.92f, -h}, {r, -h * 0.45f},
                            {r, h * 0.45f}, {r * 0.92f, h},  {ri, h}};
    constexpr int kProfile = sizeof profile / sizeof profile[0];
    TriangleMesh m;
    for (int i = 0; i < kRound; ++i) {
        const float a0 = Angle(i), a1 = Angle(i + 1);
        // Six profile points make five bands. The profile holds (radius, x), so its y goes in as
        // the position along the axle and its x as the radius.
        for (int k = 0; k + 1 < kProfile; ++k)
            Quad(m, AtAxle(profile[k].y, profile[k].x, a0), AtAxle(profile[k].y, profile[k].x, a1),
                 AtAxle(profile[k + 1].y, profile[k + 1].x, a1),
                 AtAxle(profile[k + 1].y, profile[k + 1].x, a0));
        // Both faces closed over the rim's opening: the rim sits just outside the outer one.
        for (float x : {-h, h}) Triangle(m, {x, 0, 0}, AtAxle(x, ri, a0), AtAxle(x, ri, a1));
    }
    return m;
}

// The rim on the outer face (+x): a ring, a raised hub and `spokes` spokes between them.
TriangleMesh Rim(float r, int spokes, bool mirrored) {
    const float h = TyreWidth(r) * 0.5f, ri = r * kRimShare;
    // Stacked outwards from the sidewall by 6, 12 and 22 mm for ring, spokes and hub, so that no
    // two of them, nor the tyre's closing disc, lie in one plane.
    const float face = h + 0.006f, hubFace = h + 0.022f, spokeFace = h + 0.012f;
    const float hub = ri * 0.28f, ringIn = ri * 0.8f;
    TriangleMesh m;
    for (int i = 0; i < kRound; ++i) {
        const float a0 = Angle(i), a1 = Angle(i + 1);
        Quad(m, AtAxle(face, ringIn, a0), AtAxle(face, ri, a0), AtAxle(face, ri, a1),
             AtAxle(face, ringIn, a1));
        // The hub has half as many sides as the ring, six in all: a cap, and a wall from the cap
        // back to the ring's level.
        if (i % 2 == 0) {
            const float b1 = Angle(i + 2);
            Triangle(m, {hubFace, 0, 0}, AtAxle(hubFace, hub, a0), AtAxle(hubFace, hub, b1));
            Quad(m, AtAxle(face, hub, a0), AtAxle(hubFace, hub, a0), AtAxle(hubFace, hub, b1),
                 AtAxle(face, hub, b1));
        }
    }
    const float half = ri * 0.09f;
    for (int s = 0; s < spokes; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(spokes);
        // Both are unit vectors at right angles in the wheel's plane, so `half` is a true half
        // width.
        const Vec3 along{0, std::cos(a), std::sin(a)}, across{0, -std::sin(a), std::cos(a)};
        // Starts inside the hub's radius and ends just past the ring's inner edge, so the overlaps
        // leave no gap at either end.
        const Vec3 in = along * (hub * 0.9f) + Vec3{spokeFace, 0, 0};
        const Vec3 out = along * (ringIn * 1.02f) + Vec3{spokeFace, 0, 0};
        Quad(m, in - across * half, out - across * half, out + across * half, in + across * half);
    }
    if (mirrored)
        for (Vec3& v : m.vertices) v.x = -v.x;
    return m;
}

}  // namespace

// Radius 0.35 gives 0.245; 0.2 would give 0.14 and is raised to 0.16, and 1.0 is cut from 0.7 to
// 0.5.
float TyreWidth(float radius) {
    return std::clamp(radius * 0.7f, 0.16f, 0.5f);
}

WheelMeshes BuildWheelMeshes(float radius, int spokes) {
    spokes = std::clamp(spokes, 3, 8);
    WheelMeshes w;
    // One tyre serves both sides because its profile is symmetric in x; the rim has an outer face
    // and needs two.
    w.tyre = std::make_shared<const TriangleMesh>(Tyre(radius));
    w.rimRight = std::make_shared<const TriangleMesh>(Rim(radius, spokes, false));
    w.rimLeft = std::make_shared<const TriangleMesh>(Rim(radius, spokes, true));
    return w;
}

void AddWheelVisual(SceneObject& wheel, const WheelMeshes& meshes, bool left, Vec3 rest,
                    Color rimColor) {
    const std::string& name = wheel.Name();
    // The min matters for names under five letters: substr throws when it starts past the end.
    // Such a wheel's child is plain "Tyre".
    SceneObject& tyre = wheel.AddChild("Tyre" + name.substr(std::min<std::size_t>(5, name.size())));
    tyre.Pose().SetLocalPosition(rest);
    auto& tyreMesh = tyre.AddComponent<MeshRenderer>();
    tyreMesh.shape = MeshShape::Custom;
    tyreMesh.mesh = meshes.tyre;
    tyreMesh.color = Color(0.09f, 0.09f, 0.1f, 1);
    tyreMesh.spinSymmetric = true;
    // A child of the tyre with no offset of its own, so it moves and turns with the tyre.
    auto& rim = tyre.AddChild("Rim").AddComponent<MeshRenderer>();
    rim.shape = MeshShape::Custom;
    rim.mesh = left ? meshes.rimLeft : meshes.rimRight;
    rim.color = rimColor;
    rim.castShadows = false;
}

void AddWheelVisuals(SceneObject& root, const VehicleModel& model) {
    const VehicleSpec& spec = model.spec;
    // Five to seven spokes by model number: model 4 gets six. AddLookToBuiltCar repeats this and
    // the rest height, so change them together.
    const WheelMeshes meshes = BuildWheelMeshes(spec.wheelRadius, 5 + model.model % 3);
    // Down half the body and the clearance to the ground, then up one radius to the wheel's
    // centre: body height 1.2, clearance 0.2 and radius 0.35 give -0.45.
    const float rest = -spec.bodySize.y * 0.5f - spec.groundClearance + spec.wheelRadius;
    for (int i = 0; i < 4; ++i) {
        const std::string name = VehicleController::kWheelNames[i];
        // Side and axle are read from the letters at positions 6 and 5 of the controller's wheel
        // names, so their form matters here.
        const bool left = name[6] == 'L', front = name[5] == 'F';
        SceneObject& wheel = root.AddChild(name);
        // The wheel object stays at the root's height; only its visual is lowered, by `rest`.
        wheel.Pose().SetLocalPosition(
            {(left ? -0.5f : 0.5f) * spec.trackWidth, 0, (front ? 0.5f : -0.5f) * spec.wheelBase});
        AddWheelVisual(wheel, meshes, left, {0, rest, 0}, model.rim);
    }
}

}  // namespace stuntway
