#include "backends/sdl_gl/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/engine.h"
#include "core/log.h"
#include "core/scene_object.h"

namespace stuntway::sdl_gl {
namespace {

// GLSL shared by 3.30 core and ES 3.00: float literals only, no implicit conversions.
// Light from a direction is the same over a flat face, so the vertex stage lights and fogs each
// vertex and the fragment stage only looks up the shadow (and the grain of a patterned surface):
// far less work per pixel.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec2 aSurface;   // pattern, emission
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform mat4 uNearViewProj;
uniform vec2 uBias;
uniform vec2 uNearBias;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uTwoSided;
#if SHADOWS
out vec3 vLight;
out vec3 vNear;
#endif
out vec3 vShade;
out vec3 vSun;
out float vAlpha;
#if PATTERNS
out vec3 vGrain;
#endif
void main() {
    vec4 w = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0);
    // A pose is rotation times scale: its normals turn with the rotation and divide by the scale,
    // which is each axis column over its squared length.
    vec3 c0 = aModel0.xyz, c1 = aModel1.xyz, c2 = aModel2.xyz;
    vec3 n = c0 * (aNormal.x / max(dot(c0, c0), 1e-12)) + c1 * (aNormal.y / max(dot(c1, c1), 1e-12)) +
             c2 * (aNormal.z / max(dot(c2, c2), 1e-12));
    n = normalize(n);
    vec3 toEye = uCameraPos - w.xyz;
    // Two-sided: whichever face is seen is lit as the front.
    if (uTwoSided > 0.5 && dot(n, toEye) < 0.0) n = -n;
    float diffuse = max(dot(n, -uLightDir), 0.0);
    // A little sky light from above keeps shaded sides readable.
    float hemi = 0.5 + 0.5 * n.y;
    // Scaled so that a light colour under full sun and ambient stays below white.
    vec3 shade = aColor.rgb * uAmbient * (0.45 + 0.3 * hemi);
    vec3 sun = aColor.rgb * uLightColor * diffuse * 0.72;
    float d = length(toEye);
    float glow = clamp(aSurface.y, 0.0, 1.0);
    // Fog by the vertex's distance: a mesh's triangles are small beside the fog's reach, so the
    // blend interpolates closely enough, and the fragment stage does no fog work at all. What
    // glows keeps part of its colour whatever the light, and shows through more of the fog.
    float fog = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) * (1.0 - 0.7 * glow);
#if PATTERNS
    // Loops, not ifs: the vertices of plain meshes skip them (see the fragment stage).
    vGrain = vec3(0.0);
    for (int k = aSurface.x > 0.5 ? 0 : 1; k < 1; ++k) {
        float ice = step(1.5, aSurface.x) * step(aSurface.x, 2.5);
        float metal = step(2.5, aSurface.x);
        // Laid out in world metres along each face's main axis; metal, which rides on cars, in
        // its mesh's own frame so that it stays put as the car moves. The grain fades out with
        // distance before it could shimmer, and past that the fragment stage skips its lookup.
        vec3 an = abs(n);
        vec3 p = w.xyz;
        for (int m = metal > 0.5 ? 0 : 1; m < 1; ++m) {
            an = abs(aNormal);
            p = aPos * vec3(length(c0), length(c1), length(c2));
        }
        vec2 uv = an.y >= an.x && an.y >= an.z ? p.xz : (an.x >= an.z ? p.zy : p.xy);
        float asphalt = 1.0 - ice - metal;
        // Grain cells a metre: 3 cm on asphalt; metal's long thin ones are brushed streaks. Full
        // to 8 m, gone by 16 m: past that a cell is under a pixel and would only flicker.
        vec2 scale = asphalt * vec2(32.0) + ice * vec2(12.0) + metal * vec2(4.0, 48.0);
        float strength = (asphalt * 0.26 + ice * 0.12 + metal * 0.1) * (1.0 - glow) * (1.0 - fog) *
                         clamp(2.0 - d / 8.0, 0.0, 1.0);
        vGrain = vec3(uv * scale, strength);
        // Ice and metal take a highlight of the sun, ice a cold sheen of the sky at a glance.
        for (int m = aSurface.x > 1.5 ? 0 : 1; m < 1; ++m) {
            vec3 toEyeDir = toEye / max(d, 1e-4);
            float h = max(dot(n, normalize(toEyeDir - uLightDir)), 0.0);
            float h2 = h * h, h4 = h2 * h2, h8 = h4 * h4, h16 = h8 * h8, h32 = h16 * h16;
            sun += uLightColor * (min(diffuse * 4.0, 1.0) * (ice * 0.3 * h8 + metal * 0.55 * h32));
            float glance = 1.0 - max(dot(n, toEyeDir), 0.0);
            shade = mix(shade, vec3(0.78, 0.9, 1.0) * (uAmbient + 0.25),
                        ice * (0.15 + 0.45 * glance * glance));
        }
    }
#endif
    vShade = mix(mix(shade, aColor.rgb, glow), uFogColor, fog);
    vSun = sun * ((1.0 - glow) * (1.0 - fog));
    // Each map's bias, constant and slope, comes in its own depth units.
    float slope = 1.0 - abs(dot(n, uLightDir));
    vAlpha = aColor.a;
    // The light's projection is orthographic (w stays 1), so the atlas coordinates and the depth
    // to compare, bias taken off, are affine in the world and interpolate exactly.
#if SHADOWS
    vLight = (uLightViewProj * w).xyz - vec3(0.0, 0.0, uBias.x + uBias.y * slope);
    vNear = (uNearViewProj * w).xyz - vec3(0.0, 0.0, uNearBias.x + uNearBias.y * slope);
#endif
    gl_Position = uViewProj * w;
}
)";

// SHADOWS (0 or 1), SHADOW_TAPS (1, 4 or 9) and PATTERNS (0 or 1) are defined ahead of both
// stages: each is fixed per program because a software rasteriser runs both sides of a branch,
// and pays for a shadow lookup even where no pixel takes it. The shadow lookup (shadow_maps.h)
// goes between the inputs and main.
const std::string kLitFragment = std::string(R"(
#if SHADOWS
in vec3 vLight;
in vec3 vNear;
#endif
in vec3 vShade;
in vec3 vSun;
in float vAlpha;
#if PATTERNS
in vec3 vGrain;                  // grain cells, the grain's strength
#endif
out vec4 oColor;
#if SHADOWS
uniform vec4 uShadowRect;        // the still casters' map in the atlas (AtlasRect)
uniform vec4 uNearRect;          // the moving casters' map
)") + ShadowLookupGlsl() + R"(
#endif
void main() {
    float lit = 1.0;
#if SHADOWS
    // Faces turned from the sun and pixels outside both maps need no shadow, yet a software
    // rasteriser pays for the program's lookup in every pixel whatever the masks: meshes no map
    // reaches take the program without it. Round the moving casters their own small map, which
    // holds the still casters there too; elsewhere the still casters' map. Both lie in one
    // atlas, so a pixel picks its coordinates and looks up once.
    bool sunlit = vSun.r + vSun.g + vSun.b > 0.0;
    bool near = InMap(vNear, uNearRect);
    bool inside = near || InMap(vLight, uShadowRect);
    for (int k = sunlit && inside ? 0 : 1; k < 1; ++k) lit = Lit(near ? vNear : vLight);
#endif
    vec3 c = vShade + vSun * lit;
#if PATTERNS
    // Plain surfaces and far ones have no grain: skipped where a whole block has none.
    for (int k = vGrain.z > 0.0 ? 0 : 1; k < 1; ++k) {
        // A hash of the grain cell: a few multiplies, where a texture lookup would cost a
        // software rasteriser as much as the rest of the pixel.
        vec2 q = floor(vGrain.xy);
        float g = fract(52.9829189 * fract(dot(q, vec2(0.06711056, 0.00583715))));
        c *= 1.0 + vGrain.z * (g * 2.0 - 1.0);
    }
#endif
    oColor = vec4(c, vAlpha);
}
)";

const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0);
}
)";

const char* kDepthFragment = R"(
out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

const char* kSkyVertex = R"(
layout(location = 0) in vec2 aPos;   // on the screen, in device coordinates
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
out vec3 vDir;
void main() {
    // On the far plane. Its points are a linear function of the screen position, so the view
    // ray is interpolated, not worked out per pixel.
    vec4 far = uInvViewProj * vec4(aPos, 1.0, 1.0);
    vDir = far.xyz / far.w - uCameraPos;
    gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

// SKY_ABOVE (the clouds) or SKY_BELOW with GROUND (0 none, 1 fields, 2 sea, 3 grid) is defined
// ahead of this: one program for the sky above the horizon and one per kind of ground below it,
// so that a pixel pays only for what can show there (sky_split.h). No branches (a software rasteriser runs
// both sides) and no noise loops: each term is a handful of operations.
const char* kSkyFragment = R"(
in vec3 vDir;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uLightDir;
uniform vec3 uSunColor;
uniform vec3 uCloudColor;
uniform vec3 uGroundColor;
uniform vec3 uGroundAccent;
uniform vec3 uCameraPos;
// x: cosine of the disc's radius, y: 1 over its soft rim in cosine, z: cloud cover 0..1.
uniform vec3 uSun;
// x: the ground's world y, y: fog start (m), z: 1 over the fog's length (1/m).
uniform vec3 uGround;
out vec4 oColor;
// A sine to within a thousandth for a few multiplies: a parabola through the wave's zeros and
// peaks, bent closer. A software rasteriser's own sine costs several times that, and a sky
// pixel takes up to seven.
float Wave(float x) {
    float t = x * 0.15915494 + 0.5;
    t = 2.0 * (t - floor(t)) - 1.0;              // -1..1 over one turn, 0 at x = 0
    float y = 4.0 * t * (1.0 - abs(t));
    return 0.225 * (y * abs(y) - y) + y;
}
void main() {
    vec3 dir = vDir * inversesqrt(dot(vDir, vDir));
#if SKY_ABOVE || GROUND == 0
    // Quick to leave the horizon, so that the sky overhead shows in a view along the road.
    float low = 1.0 - max(dir.y, 0.0), low2 = low * low;
    vec3 c = mix(uHorizon, uZenith, 1.0 - low2 * low2);
    // Whole powers by squaring: a software rasteriser pays far more for pow().
    float s = max(dot(dir, -uLightDir), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s64 = s16 * s16 * s16 * s16;
    vec3 glow = uSunColor * (s8 * s4 * 0.2 + s64 * 0.35);
    float disc = clamp((s - uSun.x) * uSun.y, 0.0, 1.0);
    c += glow + uSunColor * (disc * 1.4);
#endif
#if SKY_ABOVE
    // Clouds on a layer overhead: two crossed waves, thinned out near the horizon where they
    // would shimmer; lit on the sun's side.
    vec2 q = dir.xz * (2.2 / (dir.y + 0.15));
    float wave = Wave(q.x * 1.3 + Wave(q.y * 0.8) * 1.8) * Wave(q.y * 1.7 + Wave(q.x * 0.6) * 1.4);
    float cloud = clamp((wave - 1.0 + 2.0 * uSun.z) * 2.2, 0.0, 1.0) * clamp(dir.y * 5.0, 0.0, 1.0);
    c = mix(c, uCloudColor * (0.75 + 0.35 * s) + glow * 0.6, cloud * 0.9);
#elif GROUND == 0
    // Without a ground: a darker band below the horizon.
    c -= uHorizon * (0.45 * clamp(-dir.y * 5.0, 0.0, 1.0));
#else
    // The ground far below hides the sky there: where the ray meets it, fogged by that distance
    // like the meshes. Drawn only for a camera above it (SkyPass).
    float t = min((uCameraPos.y - uGround.x) / max(-dir.y, 1e-4), 1e5);
    vec2 p = uCameraPos.xz + dir.xz * t;
#if GROUND == 1
    float fields = Wave(p.x * 0.021 + Wave(p.y * 0.004) * 3.0) * Wave(p.y * 0.017);
    vec3 ground = uGroundColor * (1.0 + 0.22 * fields) +
                  uGroundAccent * (0.3 * clamp(fields * 3.0 - 1.2, 0.0, 1.0));
#elif GROUND == 2
    float ripple = Wave(p.x * 0.11 + Wave(p.y * 0.05) * 2.5) * Wave(p.y * 0.09 - p.x * 0.02);
    // The sun on the sea: its mirror image, broken up by the ripples.
    float m = max(dot(vec3(dir.x, -dir.y, dir.z), -uLightDir) + ripple * 0.015, 0.0);
    float m4 = m * m * m * m, m16 = m4 * m4 * m4 * m4;
    vec3 ground = uGroundColor * (1.0 + 0.15 * ripple) + uGroundAccent * (m16 * m16 * 1.2);
#else
    vec2 cell = abs(fract(p * 0.025) - 0.5);
    vec2 width = fwidth(p * 0.025) * 1.5;
    vec2 lines = clamp((cell - 0.5 + width + 0.02) / max(width, 1e-5), 0.0, 1.0);
    vec3 ground = uGroundColor +
                  uGroundAccent * (max(lines.x, lines.y) * clamp(1.0 - t * 0.0012, 0.0, 1.0));
#endif
    vec3 c = mix(ground, uHorizon, clamp((t - uGround.y) * uGround.z, 0.0, 1.0));
#endif
    oColor = vec4(c, 1.0);
}
)";

Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }
// A colour a script may have set: one that is not a number (or runs off to infinity) would blank
// a whole pass, so it gives way to `fallback`.
Vec3 RgbOr(const Color& c, const Color& fallback) {
    return std::isfinite(c.r + c.g + c.b) ? Rgb(c) : Rgb(fallback);
}
void SetVec3(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }

// Where the light shines (world); without a scene light, the afternoon sun's.
Vec3 LightDirection(const DirectionalLight* sceneLight) {
    Vec3 dir = sceneLight ? sceneLight->Pose().Forward() : Vec3{0.35f, -0.8f, 0.45f}.Normalized();
    if (dir.LengthSquared() < 1e-6f) dir = {0, -1, 0};
    return dir;
}

// The still casters' map: twice the size of the quality's over as much more ground, so a texel
// spans what it did, and the map holds while the camera moves tens of metres.
int StillMapSize(const GraphicsQualityLevel& q) {
    return std::clamp(2 * q.shadowMapSize, 256, 2048);
}
float StillMapScale(const GraphicsQualityLevel& q) {
    return std::max(1.5f,
                    static_cast<float>(StillMapSize(q)) / static_cast<float>(q.shadowMapSize));
}
// The moving casters' map: a car and its wheels in 12 m, a few centimetres a texel.
int MovingMapSize(const GraphicsQualityLevel& q) {
    return std::clamp(q.shadowMapSize / 2, 256, 1024);
}
constexpr float kMovingRadius = 6, kMovingStep = 2;   // m
constexpr float kReceiversBelow = 60;   // m under a moving caster that its shadow reaches
// Frames a caster stands still before it goes into the still map: a swinging hazard or a car at
// a standstill for a moment stays in the moving one.
constexpr int kSettleFrames = 30;

bool Finite(const Bounds& b) {
    return std::isfinite(b.centre.x + b.centre.y + b.centre.z + b.extents.x + b.extents.y +
                         b.extents.z);
}

// The box around both.
Bounds Joined(const Bounds& a, const Bounds& b) {
    const Vec3 lo{std::min(a.centre.x - a.extents.x, b.centre.x - b.extents.x),
                  std::min(a.centre.y - a.extents.y, b.centre.y - b.extents.y),
                  std::min(a.centre.z - a.extents.z, b.centre.z - b.extents.z)};
    const Vec3 hi{std::max(a.centre.x + a.extents.x, b.centre.x + b.extents.x),
                  std::max(a.centre.y + a.extents.y, b.centre.y + b.extents.y),
                  std::max(a.centre.z + a.extents.z, b.centre.z + b.extents.z)};
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// Depth bias per map, constant and by slope: a texel and a half and more, in the map's depth units.
void SetBias(GLint loc, const ShadowMaps::Map* map) {
    const float perTexel = map && map->depthRange > 0 ? map->texel / map->depthRange : 0;
    glUniform2f(loc, 1.5f * perTexel, 3.75f * perTexel);
}

// The view is mirrored on its way to GL (gl_math.h: a flip of z), so a triangle that faces the
// camera by the game's rule (render.h) reaches GL wound clockwise.
void FrontFacesByGameRule() { glFrontFace(GL_CW); }

// The scene's passes: depth-tested, opaque unless a pass blends; back faces culled per batch.
void UseDepthPassState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    FrontFacesByGameRule();
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
}

}  // namespace

SceneRenderer::~SceneRenderer() {
    mShadows.Free();
    mMoving.Free();
    mAtlas.Free();
    if (mSkyVao) glDeleteVertexArrays(1, &mSkyVao);
    if (mSkyVbo) glDeleteBuffers(1, &mSkyVbo);
    if (mInstanceVbo) glDeleteBuffers(1, &mInstanceVbo);
}

bool SceneRenderer::Init(GlslDialect dialect, std::string* error) {
    mDialect = dialect;
    glGenVertexArrays(1, &mSkyVao);
    glGenBuffers(1, &mSkyVbo);
    glBindVertexArray(mSkyVao);
    glBindBuffer(GL_ARRAY_BUFFER, mSkyVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    glGenBuffers(1, &mInstanceVbo);
    return MakeAtlas(error);
}

void SceneRenderer::SetQuality(const GraphicsQualityLevel& level) {
    mQuality = level;
    mQuality.shadowMapSize = std::clamp(level.shadowMapSize, 256, 4096);
    mQuality.shadowTaps = level.shadowTaps <= 1 ? 1 : level.shadowTaps <= 4 ? 4 : 9;
    if (!(mQuality.shadowDistance >= 1 && mQuality.shadowDistance <= 1000))
        mQuality.shadowDistance = 90;
    if (!(mQuality.drawDistance >= 10 && mQuality.drawDistance <= 100000))
        mQuality.drawDistance = 1800;
    // Before Init there is no context: Init makes the map and the program for this level.
    if (!mSkyVao) return;
    std::string error;
    if (!mAtlas.MadeFor(StillMapSize(mQuality), MovingMapSize(mQuality)) && !MakeAtlas(&error))
        Log::Error("shadow maps of " + std::to_string(StillMapSize(mQuality)) + " and " +
                   std::to_string(MovingMapSize(mQuality)) + " texels: " + error);
    // A new reach needs new maps even where the size stayed.
    mShadows.Forget();
    mMoving.Forget();
    // The old program stays in use when the new one does not build.
    if (mPrograms == Programs::Built &&
        (mLitTaps != mQuality.shadowTaps || mLitPatterns != mQuality.surfacePatterns) &&
        !BuildLit(&error))
        Log::Error("lit program with " + std::to_string(mQuality.shadowTaps) + " shadow taps: " +
                   error);
}

bool SceneRenderer::MakeAtlas(std::string* error) {
    const bool made = mAtlas.Make(StillMapSize(mQuality), MovingMapSize(mQuality), error);
    // Without an atlas both tiers are left unplaced, and the frames go without shadows.
    mShadows.Place(mAtlas, true);
    mMoving.Place(mAtlas, false);
    return made;
}

bool SceneRenderer::BuildPrograms() {
    if (mPrograms != Programs::NotYet) return mPrograms == Programs::Built;
    std::string error;
    bool built = BuildLit(&error) && mDepth.Build(kDepthVertex, kDepthFragment, mDialect, &error) &&
                 BuildSky(kSkyAbove, &error) && BuildSky(0, &error);
    mPrograms = built ? Programs::Built : Programs::Failed;
    if (!built) Log::Error("the 3D view cannot be drawn: " + error);
    return built;
}

bool SceneRenderer::BuildSky(int part, std::string* error) {
    const std::string defines =
        part == kSkyAbove ? "#define SKY_ABOVE 1\n#define GROUND 0\n"
                          : "#define SKY_ABOVE 0\n#define GROUND " + std::to_string(part) + "\n";
    const std::string fragment = defines + kSkyFragment;
    mSkyTried[part] = true;
    return mSky[part].Build(kSkyVertex, fragment.c_str(), mDialect, error);
}

bool SceneRenderer::BuildLit(std::string* error) {
    const bool patterns = mQuality.surfacePatterns;
    auto build = [&](ShaderProgram& program, bool shadows, std::string* why) {
        const std::string defines =
            std::string("#define SHADOWS ") + (shadows ? "1" : "0") + "\n#define SHADOW_TAPS " +
            std::to_string(mQuality.shadowTaps) + "\n#define PATTERNS " + (patterns ? "1" : "0") +
            "\n";
        const std::string vertex = defines + kLitVertex, fragment = defines + kLitFragment;
        return program.Build(vertex.c_str(), fragment.c_str(), mDialect, why);
    };
    if (!build(mLit, true, error)) return false;
    mLitTaps = mQuality.shadowTaps;
    mLitPatterns = mQuality.surfacePatterns;
    mAtlas.SetSampling(mLitTaps);
    // Without it every mesh goes through the program with shadows.
    std::string why;
    mUnshadowedBuilt = build(mLitUnshadowed, false, &why);
    if (!mUnshadowedBuilt) Log::Error("the lit program without shadows: " + why);
    return true;
}

void SceneRenderer::Draw(const Camera* camera, int width, int height) {
    mStats = {};
    // Built for the first frame with a camera: the splash and menus come up without waiting.
    if (!camera || width <= 0 || height <= 0 || !BuildPrograms()) {
        if (mBeforeWindowDraw) mBeforeWindowDraw();
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    const View view = ViewOf(*camera, width, height);
    mItems.clear();
    const DirectionalLight* sceneLight = Collect(view, mItems);
    DirectionalLight fallbackLight;   // an afternoon sun with the light's defaults
    const Vec3 lightDir = LightDirection(sceneLight);
    ShadowBoxInput box;
    box.cameraPosition = view.position;
    box.cameraForward = camera->Pose().Forward();
    box.lightDirection = lightDir.Normalized();
    box.fieldOfView = camera->fieldOfView;
    box.aspect = static_cast<float>(width) / static_cast<float>(height);
    box.nearClip = camera->nearClip;
    box.shadowDistance = mQuality.shadowDistance;
    Lighting lighting{sceneLight ? *sceneLight : fallbackLight, box.lightDirection};

    UseDepthPassState();
    if (mShadows.Ready() && mMoving.Ready()) ShadowPass(mItems, box, lighting);
    if (mBeforeWindowDraw) mBeforeWindowDraw();
    glViewport(0, 0, width, height);
    MainPass(mItems, view, lighting);
    glDisable(GL_CULL_FACE);
    DrawAhead();
    glViewport(0, 0, width, height);
    mMeshes.DropExpired();
}

SceneRenderer::View SceneRenderer::ViewOf(const Camera& camera, int width, int height) {
    const Transform& pose = camera.Pose();
    View view{&camera, pose.Position(), {}};
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    Mat4 proj = Mat4::Perspective(camera.fieldOfView, aspect, std::max(0.01f, camera.nearClip),
                                  std::max(camera.nearClip + 0.1f, camera.farClip));
    view.viewProj = proj * Mat4::ViewFromCamera(view.position, pose.Rotation());
    return view;
}

const DirectionalLight* SceneRenderer::Collect(const View& view, std::vector<Item>& items) {
    const DirectionalLight* sceneLight = nullptr;
    const float drawDistance = mQuality.drawDistance;
    Engine::Current().ForEachActiveObject([&](SceneObject& o) {
        if (o.PendingDestroy()) return;
        for (const auto& c : o.Components()) {
            if (!c->Enabled()) continue;
            if (!sceneLight)
                if (auto* l = dynamic_cast<const DirectionalLight*>(c.get())) sceneLight = l;
            auto* r = dynamic_cast<MeshRenderer*>(c.get());
            if (!r || r->color.a <= 0.001f) continue;
            const GpuMesh* mesh = mMeshes.For(*r);
            if (!mesh) continue;
            const Transform& t = o.Pose();
            Vec3 p = t.Position();
            Item it{r, mesh, Mat4::Pose(p, t.Rotation(), t.LossyScale()), {}, 0, false};
            it.world = mesh->bounds.Transformed(it.model);
            if (it.world.DistanceTo(view.position) > drawDistance) continue;
            it.distance = Distance(p, view.position);
            it.cullBackFaces =
                r->shape == MeshShape::Custom ? r->cullBackFaces : ShapeIsClosed(r->shape);
            items.push_back(it);
        }
    });
    return sceneLight;
}

void SceneRenderer::DrawBatches(std::vector<const Item*>& items, bool sortByMesh,
                                GLint twoSidedUniform) {
    if (items.empty()) return;
    if (sortByMesh)
        std::sort(items.begin(), items.end(), [](const Item* a, const Item* b) {
            if (a->mesh != b->mesh) return a->mesh < b->mesh;
            return a->cullBackFaces < b->cullBackFaces;
        });
    mInstanceData.clear();
    mInstanceData.reserve(items.size() * InstanceLayout::kFloats);
    for (const Item* it : items) InstanceLayout::Append(mInstanceData, it->model, *it->renderer);
    glBindBuffer(GL_ARRAY_BUFFER, mInstanceVbo);
    // A fresh store each pass: the driver need not wait for the last pass to finish reading.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mInstanceData.size() * sizeof(float)),
                 mInstanceData.data(), GL_STREAM_DRAW);
    bool culling = false;
    glUniform1f(twoSidedUniform, 1.0f);
    for (std::size_t first = 0; first < items.size();) {
        std::size_t end = first + 1;
        while (end < items.size() && items[end]->mesh == items[first]->mesh &&
               items[end]->cullBackFaces == items[first]->cullBackFaces)
            ++end;
        const Item& it = *items[first];
        if (it.cullBackFaces != culling) {
            culling = it.cullBackFaces;
            if (culling) glEnable(GL_CULL_FACE);
            else glDisable(GL_CULL_FACE);
            // Closed meshes show only their outsides, whose normals already face the viewer.
            glUniform1f(twoSidedUniform, culling ? 0.0f : 1.0f);
        }
        glBindVertexArray(it.mesh->vao);
        InstanceLayout::Point(first);
        glDrawElementsInstanced(GL_TRIANGLES, it.mesh->vertexCount, it.mesh->indexType, nullptr,
                                static_cast<GLsizei>(end - first));
        ++mStats.drawCalls;
        const long long triangles = static_cast<long long>(it.mesh->vertexCount / 3) * (end - first);
        mStats.triangles += triangles;
        mSinceFlush += triangles;
        // A software rasteriser starts shading only what was flushed: handing it work while
        // the rest is still being sent keeps its threads busy meanwhile.
        if (mSinceFlush >= kFlushTriangles) {
            glFlush();
            mSinceFlush = 0;
        }
        first = end;
    }
    if (culling) glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void SceneRenderer::GatherCasters(const std::vector<Item>& items, const ViewVolume& volume,
                                  const ViewVolume& view, float tolerance) {
    mCasters.clear();
    for (const Item& it : items) {
        // See-through items let the light through.
        if (!it.renderer->castShadows || it.renderer->color.a < 0.99f) continue;
        if (!volume.Touches(it.world)) continue;
        CasterMark mark{reinterpret_cast<std::uintptr_t>(it.renderer),
                        reinterpret_cast<std::uintptr_t>(it.mesh), it.model, it.mesh->bounds,
                        it.renderer->spinSymmetric};
        const bool still = mHistory.StillFrames(mark, tolerance) >= kSettleFrames;
        mCasters.push_back({&it, mark, still, view.Touches(it.world), false});
    }
}

const ShadowMaps::Map& SceneRenderer::DrawMap(ShadowMaps& maps, const ShadowBox& box,
                                              const std::vector<CasterMark>& marks) {
    mStats.shadowMapDrawn = true;
    DrawDepth(maps.Next(), box);
    return maps.Drawn(box, marks);
}

void SceneRenderer::DrawDepth(const ShadowMaps::Map& into, const ShadowBox& box) {
    // The map's square and its gutter, seen through the box widened by the gutter; the rest of
    // the atlas is read this frame or the next.
    const AtlasRegion& r = into.region;
    const int side = r.size + 2 * kAtlasGutter;
    glBindFramebuffer(GL_FRAMEBUFFER, into.fbo);
    glViewport(r.x - kAtlasGutter, r.y - kAtlasGutter, side, side);
    glScissor(r.x - kAtlasGutter, r.y - kAtlasGutter, side, side);
    glEnable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    Mat4 widen = Mat4::Identity();
    widen.At(0, 0) = widen.At(1, 1) = static_cast<float>(r.size) / static_cast<float>(side);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    mDepth.Use();
    glUniformMatrix4fv(mDepth.Uniform("uLightViewProj"), 1, GL_FALSE,
                       (widen * box.viewProj).Data());
    DrawBatches(mBatch, true, -1);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::PlanAhead(Ahead& ahead, ShadowMaps& maps, ShadowMaps::Map& into,
                              const ShadowBox& box, const std::vector<CasterMark>& marks) {
    ahead.maps = &maps;
    ahead.into = &into;
    ahead.box = box;
    ahead.batch.assign(mBatch.begin(), mBatch.end());
    ahead.marks.assign(marks.begin(), marks.end());
}

void SceneRenderer::DrawAhead() {
    if (!mStillAhead.maps && !mMovingAhead.maps) return;
    // Whatever was drawn since the shadow pass.
    UseDepthPassState();
    for (Ahead* ahead : {&mStillAhead, &mMovingAhead}) {
        if (!ahead->maps) continue;
        mBatch.swap(ahead->batch);
        DrawDepth(*ahead->into, ahead->box);
        mBatch.swap(ahead->batch);
        ahead->maps->DrawnInto(*ahead->into, ahead->box, ahead->marks);
        ahead->maps = nullptr;
    }
    glDisable(GL_DEPTH_TEST);
}

void SceneRenderer::ShadowPass(const std::vector<Item>& items, ShadowBoxInput in,
                               Lighting& lighting) {
    in.mapSize = mMoving.Size();
    const ShadowBox view = FitShadowBox(in);
    in.mapSize = mShadows.Size();
    in.radiusScale = StillMapScale(mQuality);
    const ShadowBox wide = FitShadowBox(in);
    const ViewVolume viewVolume(view.viewProj), wideVolume(wide.viewProj);
    // A caster that crept less than a quarter texel has not moved.
    const float tolerance = 0.5f * wide.radius / static_cast<float>(mShadows.Size());

    // The still map read last frame serves while it covers the view and every caster in it is
    // still there, within a texel of where it was drawn.
    const ShadowMaps::Map& last = mShadows.Last();
    const bool covers = last.drawn && CoversView(last.viewProj, last.centre, wide, 1);
    GatherCasters(items, covers ? ViewVolume(last.viewProj) : wideVolume, viewVolume, tolerance);
    std::size_t kept = 0;
    bool drifted = false, settled = false;
    if (covers)
        for (Caster& c : mCasters) {
            const CasterMark* drawn = last.Find(c.mark.key);
            const float move = drawn && drawn->mesh == c.mark.mesh &&
                                       drawn->spinSymmetric == c.mark.spinSymmetric
                                   ? CasterMove(*drawn, c.mark.model)
                                   : std::numeric_limits<float>::infinity();
            c.inStillMap = move <= last.texel;
            kept += c.inStillMap;
            drifted |= c.inStillMap && !(move <= 0.5f * last.texel);
            settled |= !c.inStillMap && c.still;
        }
    const ShadowMaps::Map* still = &last;
    auto gatherStill = [&] {
        mBatch.clear();
        mCasterMarks.clear();
        for (Caster& c : mCasters)
            if (c.still) {
                mBatch.push_back(c.item);
                mCasterMarks.push_back(c.mark);
            }
        mStats.stillMapDrawn = true;
    };
    if (!covers || kept != last.casters.size()) {
        // The frame waits for a new still map: the first frame, a turn of the light, a cut, or a
        // still caster that moved or went.
        GatherCasters(items, wideVolume, viewVolume, tolerance);
        gatherStill();
        still = &DrawMap(mShadows, wide, mCasterMarks);
        mStats.waited = true;
        for (Caster& c : mCasters) c.inStillMap = c.still;
    } else if (drifted || settled || !CoversView(last.viewProj, last.centre, wide, 0.5f)) {
        // Ahead, into the spare map: the frame reads the last one. The new map's box may hold
        // casters the last one did not: gathered again, after the frame's own casters are set.
        mCasters.swap(mAheadCasters);
        GatherCasters(items, wideVolume, viewVolume, tolerance);
        gatherStill();
        mStats.shadowMapDrawn = true;
        PlanAhead(mStillAhead, mShadows, mShadows.Other(&last), wide, mCasterMarks);
        mCasters.swap(mAheadCasters);
    }

    // Everything else near the view goes into the small map around it, drawn a frame ahead with
    // each caster where its last step takes it.
    mBatch.clear();
    mCasterMarks.clear();
    Bounds around{};
    for (const Caster& c : mCasters) {
        if (c.inStillMap || !c.nearView || !Finite(c.item->world)) continue;
        around = mBatch.empty() ? c.item->world : Joined(around, c.item->world);
        mBatch.push_back(c.item);
        mCasterMarks.push_back(c.mark);
    }
    // The frame reads a map drawn ahead for it, or the one it read last, when the casters stand
    // within a texel of the quality's shadow map of where they were drawn; else it draws one and
    // waits.
    const float movingTolerance =
        2 * view.radius / static_cast<float>(std::max(1, mQuality.shadowMapSize));
    const ShadowMaps::Map& lastMoving = mMoving.Last();
    const ShadowBox box = mBatch.empty() && lastMoving.drawn
                              ? ShadowBox{lastMoving.viewProj, lastMoving.radius,
                                          lastMoving.centre, 0, lastMoving.depthRange}
                              : FitCasterBox(around, in.lightDirection, mMoving.Size(),
                                             kMovingRadius, kMovingStep, kReceiversBelow, in.casterReach);
    // The still casters under and round them go in too: where the small map reaches, the main
    // pass looks it up alone.
    const int movingCount = static_cast<int>(mBatch.size());
    if (movingCount > 0) {
        const ViewVolume small(box.viewProj);
        for (const Caster& c : mCasters)
            if (c.inStillMap && small.Touches(c.item->world)) {
                mBatch.push_back(c.item);
                mCasterMarks.push_back(c.mark);
            }
    }
    const ShadowMaps::Map* moving = mMoving.Holding(box.viewProj, mCasterMarks, movingTolerance);
    const bool waited = !moving;
    mStats.waited |= waited && !mCasterMarks.empty();
    if (!moving) moving = &DrawMap(mMoving, box, mCasterMarks);
    // Ahead for the next frame: each caster on by its last step, unless the map read now will
    // serve it anyway.
    mAheadItems.clear();
    mAheadMarks.clear();
    Bounds ahead = around;
    for (const Item* it : mBatch) {
        Item next = *it;
        next.model = mHistory.Predicted(mCasterMarks[mAheadItems.size()]);
        next.world = it->mesh->bounds.Transformed(next.model);
        if (!Finite(next.world)) next.world = it->world;
        // The box round the moving casters alone, as the next frame fits it.
        if (static_cast<int>(mAheadItems.size()) < movingCount)
            ahead = mAheadItems.empty() ? next.world : Joined(ahead, next.world);
        mAheadItems.push_back(next);
        CasterMark mark = mCasterMarks[mAheadMarks.size()];
        mark.model = next.model;
        mAheadMarks.push_back(mark);
    }
    if (!CastersStill(moving->casters, mAheadMarks, 0.5f * movingTolerance)) {
        mBatch.clear();
        for (const Item& it : mAheadItems) mBatch.push_back(&it);
        const ShadowBox next = FitCasterBox(ahead, in.lightDirection, mMoving.Size(),
                                            kMovingRadius, kMovingStep, kReceiversBelow, in.casterReach);
        mStats.shadowMapDrawn = true;
        PlanAhead(mMovingAhead, mMoving, mMoving.Other(moving), next, mAheadMarks);
    }
    mHistory.EndFrame();
    mStats.movingCasters = movingCount;
    mStats.shadowCasters = static_cast<int>(still->casters.size()) + movingCount;
    lighting.still = still;
    lighting.moving = movingCount > 0 ? moving : nullptr;
}

static_assert(static_cast<int>(DirectionalLight::Ground::Grid) == 3, "one sky program per kind of ground");

void SceneRenderer::SkyPass(const View& view, const Lighting& lighting) {
    const DirectionalLight& light = lighting.light;
    using Ground = DirectionalLight::Ground;
    // Fields a script may set: out of range or not a number, the sky does without that part.
    int ground = std::isfinite(light.groundHeight) ? static_cast<int>(light.ground) : 0;
    if (ground < 0 || ground > static_cast<int>(Ground::Grid)) ground = 0;
    // From below the ground the sky shows through it; from above, the ground covers the sky
    // below the horizon, so its program works out only the ground.
    if (view.position.y - light.groundHeight < 0) ground = 0;
    if (!mSkyTried[ground]) {
        std::string error;
        if (!BuildSky(ground, &error)) Log::Error("the ground below the sky: " + error);
    }
    // Without its program the ground is left out; the plain sky was built with the others.
    const ShaderProgram& below = mSky[ground].Id() ? mSky[ground] : mSky[0];
    const Mat4 invViewProj = view.viewProj.Inverse();
    SplitAtHorizon(invViewProj, view.position, mSkyParts);
    const std::size_t aboveCount = mSkyParts.above.size() / 2;
    mSkyVertices.assign(mSkyParts.above.begin(), mSkyParts.above.end());
    mSkyVertices.insert(mSkyVertices.end(), mSkyParts.below.begin(), mSkyParts.below.end());
    glBindVertexArray(mSkyVao);
    glBindBuffer(GL_ARRAY_BUFFER, mSkyVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mSkyVertices.size() * sizeof(float)),
                 mSkyVertices.data(), GL_STREAM_DRAW);
    // The camera's background at the zenith fading to the fog colour at the horizon, and the
    // ground below, on the far plane: drawn after the opaque meshes, it shades only the pixels
    // they left uncovered.
    glDepthMask(GL_FALSE);
    const std::size_t belowCount = mSkyVertices.size() / 2 - aboveCount;
    using Part = std::tuple<const ShaderProgram*, std::size_t, std::size_t>;
    for (auto [program, first, count] : {Part{&mSky[kSkyAbove], 0, aboveCount},
                                         Part{&below, aboveCount, belowCount}}) {
        if (count == 0) continue;
        SetSkyUniforms(*program, view, invViewProj, lighting, ground);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::SetSkyUniforms(const ShaderProgram& sky, const View& view,
                                   const Mat4& invViewProj, const Lighting& lighting,
                                   int ground) {
    const DirectionalLight& light = lighting.light;
    sky.Use();
    glUniformMatrix4fv(sky.Uniform("uInvViewProj"), 1, GL_FALSE, invViewProj.Data());
    SetVec3(sky.Uniform("uCameraPos"), view.position);
    SetVec3(sky.Uniform("uZenith"), Rgb(view.camera->background));
    SetVec3(sky.Uniform("uHorizon"), Rgb(light.fogColor));
    SetVec3(sky.Uniform("uLightDir"), lighting.direction);
    SetVec3(sky.Uniform("uSunColor"), Rgb(light.color) * light.intensity);
    const DirectionalLight defaults;
    SetVec3(sky.Uniform("uCloudColor"), RgbOr(light.cloudColor, defaults.cloudColor));
    SetVec3(sky.Uniform("uGroundColor"), RgbOr(light.groundColor, defaults.groundColor));
    SetVec3(sky.Uniform("uGroundAccent"), RgbOr(light.groundAccent, defaults.groundAccent));
    const float size = std::isfinite(light.sunSize) ? std::clamp(light.sunSize, 0.05f, 20.0f) : 1;
    const float rim = std::cos(size * 0.7f * kDeg2Rad) - std::cos(size * kDeg2Rad);
    const float cover =
        std::isfinite(light.cloudCover) ? std::clamp(light.cloudCover, 0.0f, 1.0f) : 0;
    glUniform3f(sky.Uniform("uSun"), std::cos(size * kDeg2Rad), 1 / std::max(rim, 1e-6f), cover);
    // The meshes' fog (MainPass), so that what stands on the ground fades with it.
    const float fogEnd = std::min(light.fogEnd, mQuality.drawDistance);
    const float fogStart =
        std::min(light.fogStart, fogEnd * (light.fogStart / std::max(light.fogEnd, 1.0f)));
    const float fogLength = fogEnd - fogStart;
    glUniform3f(sky.Uniform("uGround"), ground ? light.groundHeight : 0,
                std::isfinite(fogStart) ? fogStart : 0,
                std::isfinite(fogLength) && fogLength > 1 ? 1 / fogLength : 1);
}

void SceneRenderer::SetLitUniforms(const ShaderProgram& lit, const View& view,
                                   const Lighting& lighting) {
    const DirectionalLight& light = lighting.light;
    lit.Use();
    glUniformMatrix4fv(lit.Uniform("uViewProj"), 1, GL_FALSE, view.viewProj.Data());
    // A map not read takes every point past its far plane, where no lookup counts.
    Mat4 none{};
    none.At(2, 3) = 2;
    none.At(3, 3) = 1;
    const ShadowMaps::Map* still = lighting.still;
    const ShadowMaps::Map* moving = lighting.moving;
    glUniformMatrix4fv(lit.Uniform("uLightViewProj"), 1, GL_FALSE,
                       (still ? still->atlasFromWorld : none).Data());
    glUniformMatrix4fv(lit.Uniform("uNearViewProj"), 1, GL_FALSE,
                       (moving ? moving->atlasFromWorld : none).Data());
    SetBias(lit.Uniform("uBias"), still);
    SetBias(lit.Uniform("uNearBias"), moving);
    SetVec3(lit.Uniform("uLightDir"), lighting.direction);
    SetVec3(lit.Uniform("uLightColor"), Rgb(light.color) * light.intensity);
    SetVec3(lit.Uniform("uAmbient"), Rgb(light.ambient));
    SetVec3(lit.Uniform("uCameraPos"), view.position);
    SetVec3(lit.Uniform("uFogColor"), Rgb(light.fogColor));
    // The fog closes in by the draw distance, so nothing pops out of thin air there.
    float fogEnd = std::min(light.fogEnd, mQuality.drawDistance);
    float fogStart = std::min(light.fogStart, fogEnd * (light.fogStart / std::max(light.fogEnd, 1.0f)));
    glUniform2f(lit.Uniform("uFog"), fogStart, fogEnd);
    for (auto [map, rect] : {std::pair{still, "uShadowRect"}, std::pair{moving, "uNearRect"}}) {
        const AtlasRegion region = map ? map->region : AtlasRegion{0, 0, 1};
        glUniform4fv(lit.Uniform(rect), 1,
                     AtlasRect(region, mAtlas.Width(), mAtlas.Height()).data());
    }
    glUniform2f(lit.Uniform("uShadowAtlas"), static_cast<float>(std::max(1, mAtlas.Width())),
                static_cast<float>(std::max(1, mAtlas.Height())));
    glUniform1i(lit.Uniform("uShadow"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, still || moving ? mAtlas.Texture() : 0);
    glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::MainPass(const std::vector<Item>& items, const View& view,
                             const Lighting& lighting) {
    // Only depth: every pixel gets either an opaque mesh or the sky.
    glClear(GL_DEPTH_BUFFER_BIT);
    if (mUnshadowedBuilt) SetLitUniforms(mLitUnshadowed, view, lighting);
    SetLitUniforms(mLit, view, lighting);

    const ViewVolume seen(view.viewProj);
    // Opaque meshes that no shadow map reaches take the program without shadows: a pixel
    // outside the maps is lit in full either way.
    const ViewVolume stillMap(lighting.still ? lighting.still->viewProj : Mat4::Identity());
    const ViewVolume movingMap(lighting.moving ? lighting.moving->viewProj : Mat4::Identity());
    auto shadowed = [&](const Item& it) {
        return !mUnshadowedBuilt || (lighting.still && stillMap.Touches(it.world)) ||
               (lighting.moving && movingMap.Touches(it.world));
    };
    mBatch.clear();
    mUnshadowedBatch.clear();
    std::vector<const Item*> seeThrough;
    for (const Item& it : items) {
        if (!seen.Touches(it.world)) continue;
        if (it.renderer->color.a < 0.99f) seeThrough.push_back(&it);
        else (shadowed(it) ? mBatch : mUnshadowedBatch).push_back(&it);
    }
    mStats.drawn = static_cast<int>(mBatch.size() + mUnshadowedBatch.size() + seeThrough.size());
    mStats.unshadowed = static_cast<int>(mUnshadowedBatch.size());
    // The ones in the maps first: they are the near ones.
    DrawBatches(mBatch, true, mLit.Uniform("uTwoSided"));
    if (!mUnshadowedBatch.empty()) {
        mLitUnshadowed.Use();
        DrawBatches(mUnshadowedBatch, true, mLitUnshadowed.Uniform("uTwoSided"));
    }
    const GLint twoSided = mLit.Uniform("uTwoSided");
    glFlush();
    mSinceFlush = 0;
    SkyPass(view, lighting);
    mLit.Use();
    if (!seeThrough.empty()) {
        // Far to near, blended over what is behind, without hiding each other.
        std::sort(seeThrough.begin(), seeThrough.end(),
                  [](const Item* a, const Item* b) { return a->distance > b->distance; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawBatches(seeThrough, false, twoSided);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    const Transform& eye = view.camera->Pose();
    mStats.drawCalls += mParticles.Draw(mDialect, view.viewProj, eye.Right(), eye.Up());
    glDisable(GL_DEPTH_TEST);
}

}  // namespace stuntway::sdl_gl
