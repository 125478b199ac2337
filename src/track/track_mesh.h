// Mesh pieces of the track builder: road sections swept along path frames, and small solids
// (boxes, spike rows, arrows) in an object's local frame. Triangles face outward (the cross
// product of their first two edges points out of the solid).
#pragma once

#include <vector>

#include "core/math.h"
#include "platform/physics3d.h"
#include "track/track_path.h"

namespace stuntway::trackmesh {

// A cross-section polyline in the road's (right, up) plane, metres from the centre line.
using Profile = std::vector<Vec2>;

// Sweeps `profile` along `frames[rows[i]]` and appends the quads to `mesh`.
void Sweep(const std::vector<PathFrame>& frames, const std::vector<std::size_t>& rows,
           const Profile& profile, TriangleMesh& mesh);
// The frames of [first, last] worth a row: ends, turns of more than a degree or two, and at
// least every `maxSpacing` m.
std::vector<std::size_t> Rows(const std::vector<PathFrame>& frames, std::size_t first,
                              std::size_t last, float maxSpacing);

void AppendBox(TriangleMesh& mesh, const Vec3& centre, const Vec3& size,
               const Quat& rotation = Quat::Identity());
// A row of square pyramids along x, `width` wide, standing on y = 0.
void AppendSpikes(TriangleMesh& mesh, float width, float depth, float height);
// A flat chevron pointing along +z, lying on y = `lift`.
void AppendArrow(TriangleMesh& mesh, float width, float length, float lift);
void Append(TriangleMesh& mesh, const TriangleMesh& other);

}  // namespace stuntway::trackmesh
