// Rendering state: cameras, mesh renderers with a material colour, and the scene light.
// Components hold what is drawn; the renderer backend (src/backends/sdl_gl) draws the active
// camera's view, and headless runs draw nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/describe.h"
#include "core/math.h"

namespace stuntway {

struct TriangleMesh;

struct Ray {
    Vec3 origin;                     ///< world
    Vec3 direction;                  ///< world, unit length
};

class Camera : public Component {
    SW_COMPONENT(Camera)
public:
    static void Describe(Describer<Camera>& d);
    float fieldOfView = 60;          ///< vertical, degrees
    float nearClip = 0.3f;           ///< m
    float farClip = 3000;            ///< m
    int depth = 0;                   ///< among active cameras the highest depth draws
    Color background{0.45f, 0.65f, 0.9f, 1};

    // The ray from the camera through `pixel` (drawable pixels, bottom-left origin, see
    // Screen in input.h), starting on the near plane.
    Ray ScreenPointToRay(Vec2 pixel) const;

    // The camera that draws: the active, enabled one of highest depth (tagged "MainCamera"
    // first); nullptr when none is active.
    static Camera* Main();
};

// Unit shapes, centred on the object's origin and scaled by its transform:
//   Box       1 x 1 x 1
//   Ramp      a wedge on a 1 x 1 base: the top slopes up from the bottom edge at z = -0.5 to the
//             top edge at z = +0.5, with a vertical back face there (drive up along +z)
//   Cylinder  diameter 1 along x and z, height 1 along y
//   Plane     1 x 1 in x and z at y = 0, facing +y
//   Sphere    diameter 1
//   Custom    `mesh`, in the object's local frame (flat-shaded). Seen from both sides unless
//             `cullBackFaces`: then a triangle (a, b, c) shows only from the side that
//             Cross(b - a, c - a), taken by components in the game's frame, points to.
// The closed unit shapes show only their outsides.
enum class MeshShape { Box, Ramp, Cylinder, Plane, Sphere, Custom };

// A procedural pattern over the main colour, laid out in world metres so that it needs no
// texture coordinates: road grain, the cold sheen of ice, brushed metal.
enum class SurfacePattern { Plain, Asphalt, Ice, Metal };

class MeshRenderer : public Component {
    SW_COMPONENT(MeshRenderer)
public:
    static void Describe(Describer<MeshRenderer>& d);
    MeshShape shape = MeshShape::Box;   ///< unit shapes, scaled by the object's transform
    std::shared_ptr<const TriangleMesh> mesh;   ///< for Custom, local frame
    Color color = Color::White();       ///< the material's main colour
    bool castShadows = true;
    bool cullBackFaces = false;         ///< Custom: a closed mesh wound as above
    // Round about its local x axis (a wheel): a spin about that axis leaves its shadow as it was,
    // so it does not count as a move that calls for a new shadow map.
    bool spinSymmetric = false;
    SurfacePattern pattern = SurfacePattern::Plain;
    // 0..1: the share of its colour that it shows whatever the light and fog (lamps, glowing
    // pads); 0 is lit by the sun alone.
    float emission = 0;
};

// The scene's one directional light, with the ambient and fog that go with it.
class DirectionalLight : public Component {
    SW_COMPONENT(DirectionalLight)
public:
    static void Describe(Describer<DirectionalLight>& d);
    Color color{1, 0.97f, 0.9f, 1};
    float intensity = 1;
    Color ambient{0.38f, 0.42f, 0.5f, 1};
    Color fogColor{0.7f, 0.8f, 0.92f, 1};
    float fogStart = 250;            ///< m
    float fogEnd = 1800;             ///< m
    // The light shines along the object's +z.

    // The sky drawn behind everything: the cameras' background overhead fading to the fog colour
    // at the horizon, the sun's disc where the light comes from, and clouds.
    float sunSize = 1.2f;            ///< degrees, radius of the disc
    Color cloudColor{1, 1, 1, 1};
    float cloudCover = 0;            ///< 0..1 of the sky
    // A plane far below out to the horizon, fogged like the meshes: fields, a sea, a lit grid.
    enum class Ground { None, Fields, Sea, Grid };
    Ground ground = Ground::None;
    float groundHeight = -100;       ///< m, world y
    Color groundColor{0.3f, 0.35f, 0.3f, 1};
    Color groundAccent{0.4f, 0.45f, 0.35f, 1};   ///< furrows, glints on the sea, grid lines
};

// The player's graphics quality: what the window's renderer spends on shadows and distance.
// Kept in the settings store under kGraphicsQualityKey (0 low, 1 medium, 2 high); `--quality`
// overrides it for one run.
enum class GraphicsQuality { Low = 0, Medium = 1, High = 2 };
inline constexpr std::string_view kGraphicsQualityKey = "graphicsQuality";
inline constexpr GraphicsQuality kDefaultGraphicsQuality = GraphicsQuality::Medium;

struct GraphicsQualityLevel {
    int shadowMapSize = 2048;        ///< texels a side
    float shadowDistance = 90;       ///< m along the view that shadows reach
    float drawDistance = 1800;       ///< m; farther meshes are not drawn, the fog ends there
    int shadowTaps = 4;              ///< filtered samples at shadow edges: 1, 4 or 9
    bool surfacePatterns = true;     ///< asphalt grain, ice sheen, brushed metal; else plain
};

GraphicsQualityLevel LevelOf(GraphicsQuality quality);
// "low", "medium", "high"; nullopt for anything else.
std::optional<GraphicsQuality> GraphicsQualityNamed(std::string_view name);
const char* NameOf(GraphicsQuality quality);
// The stored choice; the default (with one log line) when the value is absent, not an int or
// out of range.
GraphicsQuality StoredGraphicsQuality();

}  // namespace stuntway
