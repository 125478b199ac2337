// A vehicle model's body as code-made meshes: a hull lofted from bevelled cross-sections along
// the length (bumper, bonnet, windscreen, roof, rear screen, boot) in the body style's shape,
// with glass, lamps, bumpers, wheel arches and the model's livery. Triangles are merged by
// colour, so a body is a handful of renderers whatever its detail. Proportions come from the
// model's VehicleSpec (body box, wheel base, track, wheel radius), so the look sits on the physics.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "core/math.h"
#include "platform/physics3d.h"
#include "vehicles/vehicle_models.h"

namespace stuntway {

class SceneObject;

// Triangles gathered per colour part while a mesh is built.
class MeshParts {
public:
    enum Part {
        Paint,
        Roof,
        Accent,
        Glass,
        Trim,
        Lamp,
        TailLamp,
        SirenRed,
        SirenBlue,
        Panel,
        Count
    };
    TriangleMesh& Of(Part part) { return mParts[part]; }
    const TriangleMesh& Of(Part part) const { return mParts[part]; }
    void Triangle(Part part, Vec3 a, Vec3 b, Vec3 c);
    void Quad(Part part, Vec3 a, Vec3 b, Vec3 c, Vec3 d);  // a b c d around the edge
    std::size_t TriangleCount() const;

private:
    std::array<TriangleMesh, Count> mParts;
};

// The body's triangles in the model root's frame (+z forward, y from the collision box's
// centre), by colour part.
MeshParts BuildBodyMeshes(const VehicleModel& model);
// The colour a part is drawn in for `model`.
Color PartColor(const VehicleModel& model, MeshParts::Part part);
// The share of its colour a part shows whatever the light: the lamps and sirens glow.
float PartEmission(MeshParts::Part part);
// One child of `root` with a renderer per part that has triangles; none has a collider.
void AddBodyRenderers(SceneObject& root, const VehicleModel& model);

}  // namespace stuntway
