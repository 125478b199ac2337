// Mesh pieces of the track builder: road sections swept along path frames, and small solids
// (boxes, spike rows, arrows) in an object's local frame. Every triangle (a, b, c) faces its
// visible side, the way of Cross(b - a, c - a): out of a solid, up from a surface.
#pragma once

#include <vector>

#include "core/math.h"
#include "platform/physics3d.h"
#include "track/track_path.h"

namespace stuntway::trackmesh {

// A cross-section polyline in the road's (right, up) plane, metres from the centre line.
using Profile = std::vector<Vec2>;

// The road's cross-sections. A profile's quads face the left of its direction of travel in the
// (right, up) plane (a profile running +x faces up), so solids are traced clockwise.
struct RoadSection {
    Profile top;                      ///< between the curbs, facing up
    Profile leftCurb, rightCurb;      ///< just above the top, facing up
    Profile slab;                     ///< the slab's sides and underside, facing out
    std::vector<Profile> rails;       ///< edge rails (facing out) or a pipe's walls (facing in)
    Profile surface;                  ///< the collider's driving surface, edge to edge
    // What is seen but never driven against: the rails closed underneath, and the outlines of
    // the slab and the rails (counter-clockwise, so facing forward) that close a road's ends.
    std::vector<Profile> railsSeen;
    Profile slabEnd;
    std::vector<Profile> railEnds;
};
// `halfWidth`, `thickness` of the slab, `railHeight` (none when 0) and `railWidth` in m; a pipe
// has curved walls of `pipeRadius` instead of rails.
RoadSection MakeRoadSection(float halfWidth, float curb, float thickness, float railHeight,
                            float railWidth, bool pipe, float pipeRadius);

// A flat convex `outline` (counter-clockwise in the (right, up) plane) at `frame`, facing along
// the road, or against it when `facingForward` is false.
void AppendEnd(const PathFrame& frame, const Profile& outline, bool facingForward,
               TriangleMesh& mesh);

// Sweeps `profile` along `frames[rows[i]]` and appends the quads to `mesh`.
void Sweep(const std::vector<PathFrame>& frames, const std::vector<std::size_t>& rows,
           const Profile& profile, TriangleMesh& mesh);
// The frames of [first, last] worth a row: ends, turns of more than a degree or two, and at
// least every `maxSpacing` m.
std::vector<std::size_t> Rows(const std::vector<PathFrame>& frames, std::size_t first,
                              std::size_t last, float maxSpacing);

// The chunk of road that `s` m along the centreline falls in, for chunks `chunkLength` m long.
int ChunkOf(float s, float chunkLength);
struct RowPiece {
    int chunk;
    std::vector<std::size_t> rows;
};
// `rows` cut where the chunk of the quads' first row changes. Neighbouring pieces share their
// boundary row, so their sweeps give exactly the quads of one sweep over `rows`.
std::vector<RowPiece> SplitRows(const std::vector<PathFrame>& frames,
                                const std::vector<std::size_t>& rows, float chunkLength);

// Quad a-b-c-d, facing the way of Cross(b - a, c - a).
void AppendQuad(TriangleMesh& mesh, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);
void AppendBox(TriangleMesh& mesh, const Vec3& centre, const Vec3& size,
               const Quat& rotation = Quat::Identity());
// A row of square pyramids along x, `width` wide, standing on y = 0.
void AppendSpikes(TriangleMesh& mesh, float width, float depth, float height);
// A flat chevron pointing along +z, lying on y = `lift` and facing up.
void AppendArrow(TriangleMesh& mesh, float width, float length, float lift);
void Append(TriangleMesh& mesh, const TriangleMesh& other);

}  // namespace stuntway::trackmesh
