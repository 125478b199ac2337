/*
 * Builds a car body as triangle meshes, one per colour part, from a model's dimensions, style and
 * livery. ShapeOf gives the proportions, FrameOf turns them into metres in the car's frame (x
 * right, y up, z forward, origin at the middle of the collision box), and LowerHull lays out
 * cross-sections. Loft skins those sections, and the lamps, decals and extras read their positions
 * from the same list, so they follow the hull. AddBodyRenderers then gives each part that received
 * triangles a child object with its own renderer.
 */
#include "vehicles/vehicle_body.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/scene_object.h"
#include "platform/render.h"
#include "vehicles/vehicle_wheels.h"

namespace stuntway {

// The index base is read before the insertion, so the indices point at the three new vertices.
// Faces share no vertices with their neighbours.
void MeshParts::Triangle(Part part, Vec3 a, Vec3 b, Vec3 c) {
    TriangleMesh& m = mParts[part];
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c});
    m.indices.insert(m.indices.end(), {first, first + 1, first + 2});
}

// Split along the diagonal from a to c, so the corners must be given in order around the edge; a
// crossed order would fold the face.
void MeshParts::Quad(Part part, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    TriangleMesh& m = mParts[part];
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c, d});
    m.indices.insert(m.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

std::size_t MeshParts::TriangleCount() const {
    std::size_t n = 0;
    for (const TriangleMesh& m : mParts) n += m.indices.size() / 3;
    return n;
}

namespace {

using P = MeshParts::Part;

// A cross-section at `z`: from y0 to y1, half-width hw0 low on the sides and hw1 high up, its
// eight corners chamfered.
struct Section {
    float z, y0, y1, hw0, hw1;
};

// The section's outline, bottom right first, around through the top.
std::array<Vec3, 8> Outline(const Section& s, float bevel, Vec3 offset) {
    // At 0.45 of the height or half-width, two opposite chamfers cannot meet. A section only 0.01
    // m high turns a bevel of 0.06 into 0.0045, and one with no height gets 0.
    float b =
        std::max(0.0f, std::min({bevel, 0.45f * (s.y1 - s.y0), 0.45f * std::min(s.hw0, s.hw1)}));
    // Neighbours in this list are joined by faces: the edge from point 1 to 2 is the right flank,
    // 3 to 4 the top, 5 to 6 the left flank and 7 back to 0 the bottom. Between hw0 and hw1 the
    // flanks lean.
    const Vec2 p[8] = {{s.hw0 - b, s.y0},  {s.hw0, s.y0 + b},  {s.hw1, s.y1 - b},
                       {s.hw1 - b, s.y1},  {-s.hw1 + b, s.y1}, {-s.hw1, s.y1 - b},
                       {-s.hw0, s.y0 + b}, {-s.hw0 + b, s.y0}};
    std::array<Vec3, 8> out;
    for (int k = 0; k < 8; ++k) out[k] = Vec3{p[k].x, p[k].y, s.z} + offset;
    return out;
}

// Sweeps the outline through the sections (front to back or back to front) and closes both ends.
void Loft(MeshParts& m, P part, const std::vector<Section>& sections, float bevel,
          Vec3 offset = {}) {
    std::vector<std::array<Vec3, 8>> rings;
    for (const Section& s : sections) rings.push_back(Outline(s, bevel, offset));
    // Each pair of neighbouring rings gives eight quads, with k + 1 wrapping to close the ring.
    // Four sections make 24 quads, 64 triangles with both ends.
    for (std::size_t i = 0; i + 1 < rings.size(); ++i)
        for (int k = 0; k < 8; ++k)
            m.Quad(part, rings[i][k], rings[i][(k + 1) % 8], rings[i + 1][(k + 1) % 8],
                   rings[i + 1][k]);
    // Each end is a fan of eight triangles about the mean of its corners. The list must not be
    // empty, since its first and last rings are read here.
    for (const auto* ring : {&rings.front(), &rings.back()}) {
        Vec3 centre;
        for (const Vec3& v : *ring) centre = centre + v * 0.125f;
        for (int k = 0; k < 8; ++k) m.Triangle(part, centre, (*ring)[k], (*ring)[(k + 1) % 8]);
    }
}

// A box with chamfered edges, centred on `centre`.
void BevelBox(MeshParts& m, P part, Vec3 centre, Vec3 size, float bevel) {
    const float hx = size.x * 0.5f, hy = size.y * 0.5f, hz = size.z * 0.5f;
    // Also limited by the depth, because the box's end sections are set in by b along z. A blade
    // 0.05 m high asked for 0.02 gets 0.01125.
    const float b = std::min({bevel, hx * 0.45f, hy * 0.45f, hz * 0.45f});
    // The sections carry y and z but are centred on x = 0, so only the sideways shift is left for
    // the offset.
    const Vec3 at{centre.x, 0, 0};
    const float y0 = centre.y - hy, y1 = centre.y + hy;
    Loft(m, part,
         {{centre.z + hz, y0 + b, y1 - b, hx - b, hx - b},
          {centre.z + hz - b, y0, y1, hx, hx},
          {centre.z - hz + b, y0, y1, hx, hx},
          {centre.z - hz, y0 + b, y1 - b, hx - b, hx - b}},
         b, at);
}

// A flat rectangle on a side of the car (x = side * x), spanning z0..z1 and y0..y1.
void SideQuad(MeshParts& m, P part, float side, float x, float z0, float z1, float y0, float y1) {
    // Mirrored by sign only, so the same z and y ranges serve both sides of the car.
    const float sx = side * x;
    m.Quad(part, {sx, y0, z0}, {sx, y0, z1}, {sx, y1, z1}, {sx, y1, z0});
}

// A flat rectangle facing along z at `z`.
void EndQuad(MeshParts& m, P part, float z, float x0, float x1, float y0, float y1) {
    m.Quad(part, {x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z});
}

// A strip lying on the tops of the sections between x0 and x1, lifted by `lift`.
void TopStrip(MeshParts& m, P part, const std::vector<Section>& s, std::size_t from, std::size_t to,
              float x0, float x1, float lift) {
    // `to` is the section where the strip ends: from 0 to 2 lays two quads over three sections.
    // The second test stops at the last section if `to` lies beyond it.
    for (std::size_t i = from; i < to && i + 1 < s.size(); ++i) {
        const float ya = s[i].y1 + lift, yb = s[i + 1].y1 + lift;
        m.Quad(part, {x0, ya, s[i].z}, {x1, ya, s[i].z}, {x1, yb, s[i + 1].z},
               {x0, yb, s[i + 1].z});
    }
}

// The dark wheel well above a wheel on both sides: the part of a disc of `radius` about the
// wheel centre that lies above the sill.
void Arch(MeshParts& m, float x, float yWheel, float zWheel, float radius, float ySill) {
    // The sine of the angle at which the disc's edge meets the sill. With the sill 0.15 wheel
    // radii above the centre and a disc of 1.14 radii it is 0.13, so the arc runs from about 8 to
    // 172 degrees. The clamp keeps asin defined and leaves some arc at any sill height.
    const float lift = std::clamp((ySill - yWheel) / radius, -0.95f, 0.95f);
    const float a0 = std::asin(lift), a1 = kPi - a0;
    constexpr int kSteps = 10;
    for (float side : {-1.0f, 1.0f}) {
        // The fan starts at sill height, not at the wheel centre when that is lower, so no
        // triangle reaches below the sill.
        const Vec3 hub{side * x, std::max(ySill, yWheel), zWheel};
        for (int i = 0; i < kSteps; ++i) {
            const float t0 = a0 + (a1 - a0) * i / kSteps, t1 = a0 + (a1 - a0) * (i + 1) / kSteps;
            m.Triangle(P::Trim, hub,
                       {side * x, yWheel + radius * std::sin(t0), zWheel + radius * std::cos(t0)},
                       {side * x, yWheel + radius * std::sin(t1), zWheel + radius * std::cos(t1)});
        }
    }
}

// Seven-segment digits on a side: `right` of the reader is +z on the right side, -z on the left.
void Digits(MeshParts& m, int number, float side, float x, float zCentre, float yCentre,
            float height) {
    // Segments a..g as bits 0..6.
    constexpr int kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    // Clamped to one or two digits, so neither a minus sign nor a third digit can reach the table
    // lookup.
    const std::string text = std::to_string(std::clamp(number, 0, 99));
    const float h = height, w = h * 0.55f, t = h * 0.14f, gap = w * 0.35f;
    // Two digits of height h are 0.55h wide each with 0.1925h between them, 1.2925h in all;
    // starting half of that to the left centres the number.
    const float total =
        w * static_cast<float>(text.size()) + gap * static_cast<float>(text.size() - 1);
    // (u to the reader's right, v up) -> the car's frame.
    auto at = [&](float u, float v) { return Vec3{side * x, yCentre + v, zCentre + side * u}; };
    auto bar = [&](float u0, float v0, float u1, float v1) {
        m.Quad(P::Trim, at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1));
    };
    float u = -total * 0.5f;
    for (char c : text) {
        // Each set bit draws one bar, and the bars meet or overlap at the corners. The middle bar
        // straddles the centre line, half its thickness on either side.
        const int bits = kSegments[c - '0'];
        const float l = u, r = u + w, top = h * 0.5f, mid = 0, bottom = -h * 0.5f;
        if (bits & 0x01) bar(l, top - t, r, top);
        if (bits & 0x02) bar(r - t, mid, r, top);
        if (bits & 0x04) bar(r - t, bottom, r, mid);
        if (bits & 0x08) bar(l, bottom, r, bottom + t);
        if (bits & 0x10) bar(l, bottom, l + t, mid);
        if (bits & 0x20) bar(l, mid, l + t, top);
        if (bits & 0x40) bar(l, mid - t * 0.5f, r, mid + t * 0.5f);
        u += w + gap;
    }
}

// How a body style is proportioned. Lengths along the car are fractions of its length from the
// nose; heights are fractions of the body's own.
struct Shape {
    // The entries of ShapeOf are filled in by position, so a field added or moved here must be
    // added or moved in every row there.
    float sill;                      // sill above the wheel centre, wheel radii
    float belt;                      // belt line, of the way from the sill to the roof
    float roofDrop;                  // roof below the collision box's top, m
    float hood, screen, roof, rear;  // bonnet, windscreen, roof and rear screen lengths
    float cabin;                     // roof half-width against the body's
    float noseDrop, tailDrop;  // nose and tail tops below the belt, of the lower body's height
    bool spoiler;
};

// The four lengths add up to less than 1, and what remains is the deck behind the cabin: 0.44 of
// the length for the Pickup's bed, 0.05 for the Van.
Shape ShapeOf(BodyStyle style) {
    switch (style) {
        case BodyStyle::Hatch:
            return {0.15f, 0.5f, 0, 0.24f, 0.14f, 0.38f, 0.14f, 0.82f, 0.3f, 0.05f, false};
        case BodyStyle::Sport:
            return {0.1f, 0.58f, 0.02f, 0.36f, 0.17f, 0.15f, 0.2f, 0.74f, 0.4f, 0.12f, true};
        case BodyStyle::Muscle:
            return {0.15f, 0.58f, 0, 0.38f, 0.12f, 0.19f, 0.13f, 0.78f, 0.12f, 0.1f, false};
        case BodyStyle::Pickup:
            return {0.35f, 0.55f, 0, 0.26f, 0.1f, 0.17f, 0.03f, 0.84f, 0.18f, 0, false};
        case BodyStyle::Buggy:
            return {0.2f, 0.3f, 0.1f, 0.3f, 0.1f, 0.3f, 0.1f, 0.8f, 0.2f, 0, false};
        case BodyStyle::Truck:
            return {0.45f, 0.52f, 0, 0.27f, 0.11f, 0.32f, 0.04f, 0.86f, 0.15f, 0.05f, false};
        case BodyStyle::Van:
            return {0.15f, 0.42f, 0, 0.14f, 0.16f, 0.62f, 0.03f, 0.9f, 0.3f, 0.02f, false};
        case BodyStyle::Rally:
            return {0.2f, 0.5f, 0, 0.25f, 0.14f, 0.36f, 0.14f, 0.82f, 0.3f, 0.05f, true};
        case BodyStyle::Sedan:
        case BodyStyle::Police:
        case BodyStyle::Taxi:
            break;
    }
    // Sedan, Police and Taxi share this body and differ only in livery and in what StyleExtras
    // adds. An unlisted style value gets it too.
    return {0.15f, 0.5f, 0, 0.3f, 0.13f, 0.27f, 0.13f, 0.8f, 0.3f, 0.12f, false};
}

// Where everything sits, worked out once from the VehicleSpec and the style.
struct Frame {
    float l, hw;        // length and hull half-width
    float front, back;  // z of the nose and the tail
    float yWheel, ySill, yBelt, yRoof, lower;
    float zScreen, zRoofFront, zRoofBack, zRear;  // greenhouse stations
    float wheelZ, wheelX, radius;
};

// Works from the wheels upwards and from the nose backwards, so each value rests on those above
// it. The half-width is the smaller of 0.485 of the body's width and the tyre's outer face less 12
// mm, but at least 0.3 m.
Frame FrameOf(const VehicleModel& m, const Shape& s) {
    const VehicleSpec& v = m.spec;
    Frame f;
    f.l = v.bodySize.z;
    f.front = f.l * 0.5f;
    f.back = -f.l * 0.5f;
    f.radius = v.wheelRadius;
    f.wheelX = v.trackWidth * 0.5f;
    f.wheelZ = v.wheelBase * 0.5f;
    // The tyres stand a little proud of the sides, as the arches expect.
    f.hw = std::max(
        0.3f, std::min(v.bodySize.x * 0.485f, f.wheelX + TyreWidth(v.wheelRadius) * 0.5f - 0.012f));
    // The ground lies groundClearance below the box's underside, and the wheel centre one radius
    // above the ground. A box 1 m high with 0.2 m clearance and 0.35 m wheels puts it at -0.35.
    f.yWheel = -v.bodySize.y * 0.5f - v.groundClearance + v.wheelRadius;
    f.ySill = f.yWheel + s.sill * f.radius;
    // At least 0.4 m above the sill, so even a low box leaves room for the belt line between them
    // and `lower` stays positive.
    f.yRoof = std::max(f.ySill + 0.4f, v.bodySize.y * 0.5f - s.roofDrop);
    f.yBelt = f.ySill + s.belt * (f.yRoof - f.ySill);
    f.lower = f.yBelt - f.ySill;
    // Each station is measured back from the one before. A Sedan 4 m long has its nose at 2, then
    // 0.8, 0.28, -0.8 and -1.32.
    f.zScreen = f.front - s.hood * f.l;
    f.zRoofFront = f.zScreen - s.screen * f.l;
    f.zRoofBack = f.zRoofFront - s.roof * f.l;
    // Kept 5 cm ahead of the tail, so the rear screen cannot run off the hull.
    f.zRear = std::max(f.back + 0.05f, f.zRoofBack - s.rear * f.l);
    return f;
}

// The lower hull: nose, bonnet rising to the windscreen, flanks, boot and tail.
std::vector<Section> LowerHull(const Frame& f, const Shape& s) {
    // Five or six sections from nose to tail. Other functions rely on that order: the second and
    // the second to last mark the ends of the full flanks, while the outermost two are the smaller
    // end faces.
    const float e = std::min(0.16f, f.l * 0.04f), lh = f.lower;
    const float nose = f.yBelt - s.noseDrop * lh, tail = f.yBelt - s.tailDrop * lh;
    std::vector<Section> out{
        {f.front, f.ySill + 0.3f * lh, nose - 0.12f * lh, f.hw * 0.84f, f.hw * 0.8f},
        {f.front - e, f.ySill, nose, f.hw * 0.96f, f.hw * 0.9f},
        {f.zScreen + 0.05f, f.ySill, f.yBelt - 0.02f * lh, f.hw, f.hw * 0.93f},
    };
    // The station under the rear screen is added only if it falls behind the windscreen station
    // and clear of the tail section; otherwise the hull would fold back on itself. On a 4 m Sedan
    // it sits at -1.37 and is kept, on a 4 m Van at -1.85 and is left out.
    if (f.zRear - 0.05f < out.back().z - 0.05f && f.zRear - 0.05f > f.back + e + 0.05f)
        out.push_back({f.zRear - 0.05f, f.ySill, f.yBelt, f.hw, f.hw * 0.93f});
    out.push_back({f.back + e, f.ySill, tail, f.hw * 0.97f, f.hw * 0.9f});
    out.push_back({f.back, f.ySill + 0.3f * lh, tail - 0.12f * lh, f.hw * 0.86f, f.hw * 0.82f});
    return out;
}

// Used for the hull and again in SideTop, so the decals stay below the chamfer that is really
// built. The 7 cm cap takes over once the lower body is about 0.47 m high.
float Bevel(const Frame& f) {
    return std::min(0.07f, 0.15f * f.lower);
}

void Greenhouse(MeshParts& m, const VehicleModel& model, const Frame& f, const Shape& s) {
    // The glass starts 2 cm below the belt line and so sinks into the hull instead of leaving a
    // gap.
    const float base = f.yBelt - 0.02f, bottom = f.hw * 0.9f, top = f.hw * s.cabin;
    // The first and last sections are only 1 cm high, so the sweep up to the roof and down again
    // forms the slanted screens.
    Loft(m, P::Glass,
         {{f.zScreen, base, base + 0.01f, bottom, bottom},
          {f.zRoofFront, base, f.yRoof, bottom, top},
          {f.zRoofBack, base, f.yRoof, bottom, top},
          {f.zRear, base, base + 0.01f, bottom, bottom}},
         0.06f);
    // The roof panel, a little proud of the glass, and the pillars between the windows.
    const std::vector<Section> roof{
        {f.zRoofFront + 0.03f, f.yRoof - 0.03f, f.yRoof + 0.035f, top + 0.02f, top + 0.005f},
        {f.zRoofBack - 0.03f, f.yRoof - 0.03f, f.yRoof + 0.035f, top + 0.02f, top + 0.005f}};
    Loft(m, P::Roof, roof, 0.03f);
    const float y0 = base + 0.06f, y1 = f.yRoof - 0.06f;
    const float x0 = bottom + 0.012f, x1 = top + 0.012f;
    const P pillar = model.livery == Livery::TwoTone ? P::Roof : P::Paint;
    // Puts the pillar 8 cm behind the middle of the roof. It is 14 cm wide and follows the lean of
    // the glass 12 mm outside it, or it would be hidden in the side window.
    const float zb = (f.zRoofFront + f.zRoofBack) * 0.5f - 0.08f;
    for (float side : {-1.0f, 1.0f})
        m.Quad(pillar, {side * x0, y0, zb - 0.07f}, {side * x0, y0, zb + 0.07f},
               {side * x1, y1, zb + 0.07f}, {side * x1, y1, zb - 0.07f});
    if (model.livery == Livery::Stripes)
        for (float side : {-1.0f, 1.0f})
            TopStrip(m, P::Accent, roof, 0, 1, side * top * 0.22f, side * top * 0.5f, 0.004f);
}

void Lamps(MeshParts& m, const Frame& f, const std::vector<Section>& hull) {
    const Section& nose = hull.front();
    const Section& tail = hull.back();
    const float nh = nose.y1 - nose.y0, th = tail.y1 - tail.y0;
    for (float side : {-1.0f, 1.0f}) {
        // Set 12 mm in front of the end face, as a lamp in the same plane would flicker against
        // the paint. The dark panel between the lamps ends at 0.36 of the half-width, short of the
        // lamps at 0.42.
        EndQuad(m, P::Lamp, nose.z + 0.012f, side * f.hw * 0.42f, side * f.hw * 0.72f,
                nose.y0 + 0.55f * nh, nose.y1 - 0.04f);
        EndQuad(m, P::TailLamp, tail.z - 0.012f, side * f.hw * 0.45f, side * f.hw * 0.76f,
                tail.y0 + 0.55f * th, tail.y1 - 0.04f);
    }
    EndQuad(m, P::Trim, nose.z + 0.01f, -f.hw * 0.36f, f.hw * 0.36f, nose.y0 + 0.3f * nh,
            nose.y1 - 0.06f);
    // Bumpers across the bottom of both ends.
    const float bh = std::max(0.1f, 0.24f * f.lower);
    // The box is 0.24 m deep and centred 2 cm inside the nose, so the bumper stands out 10 cm.
    BevelBox(m, P::Trim, {0, nose.y0 + bh * 0.3f, nose.z - 0.02f}, {f.hw * 1.86f, bh, 0.24f},
             0.05f);
    BevelBox(m, P::Trim, {0, tail.y0 + bh * 0.3f, tail.z + 0.02f}, {f.hw * 1.86f, bh, 0.24f},
             0.05f);
}

// The highest a decal may reach on the flanks and stay on the hull: the lowest top of the
// sections between the nose and the tail, less the bevel.
float SideTop(const Frame& f, const std::vector<Section>& hull) {
    // The end sections are left out because their lowered tops would pull the limit down, and the
    // flank decals stop short of them.
    float top = f.yBelt;
    for (std::size_t i = 1; i + 1 < hull.size(); ++i) top = std::min(top, hull[i].y1);
    return top - Bevel(f);
}

void PaintLivery(MeshParts& m, const VehicleModel& model, const Frame& f,
                 const std::vector<Section>& hull) {
    // Flank decals float 6 mm outside the widest part of the hull, and the digits another 4 mm
    // outside their panel, so the layers do not fight for the same depth.
    const float side = f.hw + 0.006f;
    const float zFrom = hull[1].z - 0.04f, zTo = hull[hull.size() - 2].z + 0.04f;
    switch (model.livery) {
        case Livery::Plain:
            break;
        case Livery::Stripes:
            for (float s : {-1.0f, 1.0f}) {
                TopStrip(m, P::Accent, hull, 0, 2, s * f.hw * 0.1f, s * f.hw * 0.3f, 0.006f);
                // The last two spans of the hull, whether it has five or six sections. With five,
                // the stripe starts at the windscreen station and runs unseen under the cabin.
                TopStrip(m, P::Accent, hull, hull.size() - 3, hull.size() - 1, s * f.hw * 0.1f,
                         s * f.hw * 0.3f, 0.006f);
            }
            break;
        case Livery::SideStripe: {
            // The band is 9 cm high and hangs 2 cm below the limit; on a shallow body its lower
            // edge stops 2 cm above the sill.
            const float y1 = SideTop(f, hull) - 0.02f;
            for (float s : {-1.0f, 1.0f})
                SideQuad(m, P::Accent, s, side, zTo, zFrom, std::max(f.ySill + 0.02f, y1 - 0.09f), y1);
            break;
        }
        case Livery::TwoTone:
            for (float s : {-1.0f, 1.0f})
                SideQuad(m, P::Accent, s, side, zTo, zFrom, f.ySill + 0.02f,
                         f.ySill + 0.38f * f.lower);
            break;
        case Livery::Numbers: {
            // The space between the wheels with a margin: a 2.5 m wheelbase and 0.35 m radius
            // leave 1.625 m, cut to 0.62. If too little is left, the number is dropped rather than
            // squeezed.
            const float width = std::min(0.62f, f.wheelZ * 2 - f.radius * 2.5f);
            const float height = std::min(0.5f, f.lower * 0.7f);
            if (width < 0.2f || height < 0.15f) break;
            const float yc = f.ySill + f.lower * 0.48f, zc = -0.05f;
            // A negative number means none was given, and the model number is shown instead.
            const int number = model.number >= 0 ? model.number : model.model;
            for (float s : {-1.0f, 1.0f}) {
                SideQuad(m, P::Panel, s, side, zc - width * 0.5f, zc + width * 0.5f,
                         yc - height * 0.5f, yc + height * 0.5f);
                Digits(m, number, s, side + 0.004f, zc, yc, height * 0.72f);
            }
            break;
        }
    }
}

void Spoiler(MeshParts& m, const Frame& f) {
    // The blade is centred 0.2 m above the belt line, and the 0.2 m posts stand halfway, so they
    // reach exactly from the belt to the blade's middle.
    const float z = f.back + std::min(0.3f, f.l * 0.07f), y = f.yBelt + 0.2f;
    BevelBox(m, P::Accent, {0, y, z}, {f.hw * 1.84f, 0.05f, 0.32f}, 0.02f);
    for (float side : {-1.0f, 1.0f})
        BevelBox(m, P::Trim, {side * f.hw * 0.6f, (y + f.yBelt) * 0.5f, z}, {0.07f, 0.2f, 0.12f},
                 0.015f);
}

void StyleExtras(MeshParts& m, const VehicleModel& model, const Frame& f,
                 const std::vector<Section>& hull) {
    // Must match the top of the roof panel built in Greenhouse, or the light bars and signs would
    // sink into the roof or hover over it.
    const float roof = f.yRoof + 0.035f;
    const float zMid = (f.zRoofFront + f.zRoofBack) * 0.5f;
    switch (model.style) {
        case BodyStyle::Muscle:
            // The underside of the box is level with the hull's second section, so the rising
            // bonnet swallows its rear part and no gap shows.
            BevelBox(m, P::Trim, {0, hull[1].y1 + 0.06f, (hull[1].z + hull[2].z) * 0.5f},
                     {f.hw * 0.55f, 0.12f, (hull[1].z - hull[2].z) * 0.45f}, 0.04f);
            break;
        case BodyStyle::Pickup: {
            // The bed behind the cab: a dark floor between rails, the tailgate and a roll bar.
            const float z0 = f.zRear - 0.03f, z1 = f.back + 0.1f, x = f.hw * 0.93f - 0.1f;
            // The floor lies 4 mm above the belt, over the closed top of the hull, so the bed is
            // an illusion given depth by the rails around it.
            m.Quad(P::Trim, {-x, f.yBelt + 0.004f, z0}, {x, f.yBelt + 0.004f, z0},
                   {x, f.yBelt + 0.004f, z1}, {-x, f.yBelt + 0.004f, z1});
            for (float side : {-1.0f, 1.0f})
                BevelBox(m, P::Paint, {side * (x + 0.04f), f.yBelt + 0.1f, (z0 + z1) * 0.5f},
                         {0.1f, 0.22f, z0 - z1}, 0.03f);
            BevelBox(m, P::Paint, {0, f.yBelt + 0.1f, z1}, {x * 2 + 0.16f, 0.22f, 0.1f}, 0.03f);
            BevelBox(m, P::Accent, {0, roof + 0.05f, f.zRear - 0.12f}, {f.hw * 1.6f, 0.08f, 0.08f},
                     0.02f);
            break;
        }
        case BodyStyle::Truck:
            BevelBox(m, P::Accent, {0, f.ySill + f.lower * 0.45f, f.front + 0.1f},
                     {f.hw * 1.7f, f.lower * 0.7f, 0.1f}, 0.03f);
            BevelBox(m, P::Lamp, {0, roof + 0.06f, f.zRoofFront - 0.1f}, {f.hw * 1.3f, 0.1f, 0.14f},
                     0.03f);
            break;
        case BodyStyle::Police:
            BevelBox(m, P::Trim, {0, roof + 0.02f, zMid}, {f.hw * 1.1f, 0.05f, 0.26f}, 0.015f);
            BevelBox(m, P::SirenRed, {-f.hw * 0.28f, roof + 0.08f, zMid},
                     {f.hw * 0.52f, 0.1f, 0.22f}, 0.03f);
            BevelBox(m, P::SirenBlue, {f.hw * 0.28f, roof + 0.08f, zMid},
                     {f.hw * 0.52f, 0.1f, 0.22f}, 0.03f);
            break;
        case BodyStyle::Taxi: {
            BevelBox(m, P::Lamp, {0, roof + 0.09f, zMid}, {f.hw * 0.6f, 0.16f, 0.28f}, 0.03f);
            // A checker band along each side.
            const float y1 = SideTop(f, hull) - 0.02f, y0 = y1 - 0.12f * f.lower, cell = y1 - y0;
            const float z0 = hull[1].z - 0.1f, z1 = hull[hull.size() - 2].z + 0.1f;
            int i = 0;
            // Cells are square and alternate between dark and light, starting with light at the
            // front. The last cell that would pass z1 is left out, so the band can end a little
            // early; the counter bounds the number of quads.
            for (float z = z0; z - cell > z1 && i < 200; z -= cell, ++i)
                for (float side : {-1.0f, 1.0f})
                    SideQuad(m, (i % 2) ? P::Trim : P::Panel, side, f.hw + 0.007f, z - cell, z, y0,
                             y1);
            break;
        }
        case BodyStyle::Rally:
            BevelBox(m, P::Accent, {0, roof + 0.05f, zMid + 0.1f}, {0.3f, 0.09f, 0.38f}, 0.03f);
            break;
        default:
            break;
    }
}

// The buggy is a tub and a roll cage rather than a closed body.
void Buggy(MeshParts& m, const Frame& f) {
    // The tub has a fixed height of 0.32 m and ignores the belt line; from the frame it takes the
    // sill, roof, length and width.
    const float y0 = f.ySill, lh = 0.32f;
    const std::vector<Section> tub{
        {f.front, y0 + 0.12f, y0 + lh * 0.6f, f.hw * 0.5f, f.hw * 0.45f},
        {f.front - f.l * 0.25f, y0, y0 + lh, f.hw * 0.85f, f.hw * 0.8f},
        {f.back + f.l * 0.15f, y0, y0 + lh, f.hw * 0.85f, f.hw * 0.8f},
        {f.back, y0 + 0.05f, y0 + lh * 0.9f, f.hw * 0.7f, f.hw * 0.65f},
    };
    Loft(m, P::Paint, tub, 0.06f);
    TopStrip(m, P::Accent, tub, 0, 1, -f.hw * 0.12f, f.hw * 0.12f, 0.006f);
    // The cage clears the tub by at least 0.6 m even when the roof line is lower.
    const float top = std::max(y0 + lh + 0.6f, f.yRoof), zf = f.front - f.l * 0.32f,
                zb = f.back + f.l * 0.3f;
    const float x = f.hw * 0.7f, t = 0.07f;
    for (float side : {-1.0f, 1.0f}) {
        BevelBox(m, P::Accent, {side * x, (y0 + lh + top) * 0.5f, zf}, {t, top - y0 - lh, t},
                 0.02f);
        BevelBox(m, P::Accent, {side * x, (y0 + lh + top) * 0.5f, zb}, {t, top - y0 - lh, t},
                 0.02f);
        // Longer by one tube thickness, so the rail covers the tops of both posts and closes the
        // corners; the cross bars below do the same sideways.
        BevelBox(m, P::Accent, {side * x, top, (zf + zb) * 0.5f}, {t, t, zf - zb + t}, 0.02f);
    }
    BevelBox(m, P::Accent, {0, top, zf}, {x * 2 + t, t, t}, 0.02f);
    BevelBox(m, P::Accent, {0, top, zb}, {x * 2 + t, t, t}, 0.02f);
    BevelBox(m, P::Trim, {0, y0 + lh + 0.2f, (zf + zb) * 0.5f - 0.1f}, {f.hw * 0.7f, 0.4f, 0.45f},
             0.06f);
    BevelBox(m, P::Trim, {0, y0 + lh + 0.15f, f.back + 0.35f}, {f.hw * 0.9f, 0.35f, 0.5f}, 0.06f);
    for (float side : {-1.0f, 1.0f}) {
        EndQuad(m, P::Lamp, f.front + 0.01f, side * f.hw * 0.1f, side * f.hw * 0.3f, y0 + lh * 0.3f,
                y0 + lh * 0.5f);
        EndQuad(m, P::TailLamp, f.back - 0.01f, side * f.hw * 0.3f, side * f.hw * 0.55f,
                y0 + lh * 0.4f, y0 + lh * 0.7f);
    }
    BevelBox(m, P::Trim, {0, y0 + 0.08f, f.front - 0.05f}, {f.hw * 1.3f, 0.12f, 0.14f}, 0.03f);
}

}  // namespace

// One hull list serves the paint, lamps, livery and extras, so they agree on where the surface is.
// The Buggy returns early and gets no livery, wheel arches or spoiler, whatever the model asks
// for.
MeshParts BuildBodyMeshes(const VehicleModel& model) {
    MeshParts m;
    const Shape shape = ShapeOf(model.style);
    const Frame f = FrameOf(model, shape);
    if (model.style == BodyStyle::Buggy) {
        Buggy(m, f);
        return m;
    }
    const std::vector<Section> hull = LowerHull(f, shape);
    Loft(m, P::Paint, hull, Bevel(f));
    Greenhouse(m, model, f, shape);
    Lamps(m, f, hull);
    PaintLivery(m, model, f, hull);
    // At 9 mm the wheel wells lie outside the stripes at 6 mm and the Taxi's checkers at 7 mm, so
    // bands running the length of the car disappear behind them.
    for (float z : {f.wheelZ, -f.wheelZ})
        Arch(m, f.hw + 0.009f, f.yWheel, z, f.radius * 1.14f, f.ySill);
    // 1 forces a spoiler and -1 leaves it to the style; any other value means none.
    if (model.spoiler == 1 || (model.spoiler == -1 && shape.spoiler)) Spoiler(m, f);
    StyleExtras(m, model, f, hull);
    return m;
}

// Paint, roof, accent and glass take the model's colours; the remaining parts look alike on every
// car.
Color PartColor(const VehicleModel& model, MeshParts::Part part) {
    switch (part) {
        case P::Paint:
            return model.body;
        case P::Roof:
            return model.roof;
        case P::Accent:
            return model.accent;
        case P::Glass:
            return model.glass;
        case P::Trim:
            return Color(0.07f, 0.07f, 0.08f, 1);
        case P::Lamp:
            return Color(1, 0.97f, 0.82f, 1);
        case P::TailLamp:
            return Color(0.95f, 0.08f, 0.06f, 1);
        case P::SirenRed:
            return Color(1, 0.12f, 0.1f, 1);
        case P::SirenBlue:
            return Color(0.1f, 0.35f, 1, 1);
        case P::Panel:
            return Color(0.96f, 0.96f, 0.94f, 1);
        case P::Count:
            break;
    }
    return Color::White();
}

float PartEmission(MeshParts::Part part) {
    // Lamps read as lit at night and in fog; the tail lamps a little dimmer than the head lamps.
    switch (part) {
        case P::Lamp:
            return 0.8f;
        case P::TailLamp:
            return 0.7f;
        case P::SirenRed:
        case P::SirenBlue:
            return 0.85f;
        default:
            return 0;
    }
}

void AddBodyRenderers(SceneObject& root, const VehicleModel& model) {
    // Indexed by part number, so the names must stay in the order of MeshParts::Part.
    static constexpr const char* kNames[MeshParts::Count] = {
        "BodyPaint", "BodyRoof",  "BodyAccent", "BodyGlass", "BodyTrim",
        "HeadLamps", "TailLamps", "SirenRed",   "SirenBlue", "BodyPanel"};
    MeshParts parts = BuildBodyMeshes(model);
    for (int i = 0; i < MeshParts::Count; ++i) {
        const auto part = static_cast<MeshParts::Part>(i);
        // Parts without triangles, such as the sirens on anything but a Police car, get no child
        // and cost no draw.
        if (parts.Of(part).indices.empty()) continue;
        SceneObject& child = root.AddChild(kNames[i]);
        auto& r = child.AddComponent<MeshRenderer>();
        r.shape = MeshShape::Custom;
        // The mesh is moved out of the local `parts`, so it must not be read from there
        // afterwards; the renderer holds it as shared and constant.
        r.mesh = std::make_shared<const TriangleMesh>(std::move(parts.Of(part)));
        r.color = PartColor(model, part);
        // Lamps and paint-thin decals lie on the hull: their shadows would add draws, not shade.
        r.castShadows = part == P::Paint || part == P::Roof || part == P::Glass || part == P::Trim;
        r.emission = PartEmission(part);
    }
}

}  // namespace stuntway
