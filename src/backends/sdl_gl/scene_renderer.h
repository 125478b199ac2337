// The 3D pass: sky gradient, the scene's meshes lit by its one directional light with ambient,
// shadow maps (shadow_maps.h) and distance fog, seen through the main camera. Only what a pass
// can see is sent: meshes past the draw distance, outside the view or (for casters) outside the
// shadow box are skipped, and meshes sharing a GPU mesh go out as one instanced draw.
#pragma once

#include <epoxy/gl.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "backends/sdl_gl/culling.h"
#include "backends/sdl_gl/gl_math.h"
#include "backends/sdl_gl/gl_shader.h"
#include "backends/sdl_gl/mesh_library.h"
#include "backends/sdl_gl/particle_renderer.h"
#include "backends/sdl_gl/shadow_maps.h"
#include "backends/sdl_gl/sky_split.h"
#include "platform/render.h"

namespace stuntway::sdl_gl {

struct SceneStats {
    int drawn = 0;                   ///< mesh renderers drawn in the main pass
    int unshadowed = 0;              ///< of those, drawn without shadow lookups (no map reaches)
    int shadowCasters = 0;           ///< mesh renderers in the shadow maps read
    int movingCasters = 0;           ///< of those, in the small map of moving casters
    int drawCalls = 0;               ///< all passes
    long long triangles = 0;         ///< all passes
    bool shadowMapDrawn = false;     ///< false: the last frame's maps still held
    bool stillMapDrawn = false;      ///< the map of still casters was drawn (now or ahead)
    bool waited = false;             ///< the main pass read a map drawn in the same frame
};

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Needs a current context. The programs are built by the first Draw with a camera; one that
    // does not build is logged once and the view is cleared to black.
    bool Init(GlslDialect dialect, std::string* error);
    // Shadow map size, shadow reach and draw distance; may be called before or after Init.
    void SetQuality(const GraphicsQualityLevel& level);
    const GraphicsQualityLevel& Quality() const { return mQuality; }
    // Draws what `camera` sees into the bound framebuffer of width x height pixels; without a
    // camera (or programs) the screen is cleared to black.
    void Draw(const Camera* camera, int width, int height);
    const SceneStats& Stats() const { return mStats; }
    MeshLibrary& Meshes() { return mMeshes; }
    // Called by each Draw once it has done what needs no window (the scene gathered, the shadow
    // maps sent) and before it draws into the window: where the last frame can be presented.
    void SetBeforeWindowDraw(std::function<void()> call) { mBeforeWindowDraw = std::move(call); }

private:
    struct Item {
        const MeshRenderer* renderer;
        const GpuMesh* mesh;
        Mat4 model;
        Bounds world;
        float distance;              ///< m from the camera, for sorting see-through items
        bool cullBackFaces;
    };
    // Where the camera is and what it sees.
    struct View {
        const Camera* camera;
        Vec3 position;               ///< world
        Mat4 viewProj;
    };
    // The frame's light: the scene's or a default sun, and the shadow maps the main pass reads.
    struct Lighting {
        const DirectionalLight& light;
        Vec3 direction;              ///< world, where it shines
        const ShadowMaps::Map* still = nullptr;    ///< nullptr: no shadows
        const ShadowMaps::Map* moving = nullptr;   ///< nullptr: no moving casters
    };
    // A shadow caster of the frame.
    struct Caster {
        const Item* item;
        CasterMark mark;
        bool still;                  ///< stood still long enough for the still map
        bool nearView;               ///< in the view's own shadow box
        bool inStillMap;             ///< the still map read this frame holds it
    };

    static View ViewOf(const Camera& camera, int width, int height);
    // Gathers the meshes of the active objects within the draw distance into `items`; returns
    // the first live light.
    const DirectionalLight* Collect(const View& view, std::vector<Item>& items);
    // Draws `items` in order, one instanced draw per run of the same mesh (sorted into runs
    // first when `sortByMesh`), with the bound program; `twoSidedUniform` (or -1) tells it
    // whether the run is seen from both sides.
    void DrawBatches(std::vector<const Item*>& items, bool sortByMesh, GLint twoSidedUniform);
    // The lit programs for the quality's shadow filter and patterns: with shadows, and without
    // for the meshes no shadow map reaches (false only when the one with shadows fails).
    bool BuildLit(std::string* error);
    // The frame's camera, light, fog and shadow maps into a lit program, which is left in use.
    void SetLitUniforms(const ShaderProgram& lit, const View& view, const Lighting& lighting);
    // The sky's program above the horizon (kSkyAbove) or below it over a kind of ground
    // (DirectionalLight::Ground as an int).
    bool BuildSky(int part, std::string* error);
    bool BuildPrograms();
    enum class Programs { NotYet, Built, Failed };
    Programs mPrograms = Programs::NotYet;
    // Draws the shadow maps the frame needs (shadow_maps.h) for the view `in` and sets the ones
    // the main pass reads into `lighting`.
    void ShadowPass(const std::vector<Item>& items, ShadowBoxInput in, Lighting& lighting);
    // The opaque shadow casters touching `volume` into mCasters, `view` marking those in the
    // view's own box.
    void GatherCasters(const std::vector<Item>& items, const ViewVolume& volume,
                       const ViewVolume& view, float tolerance);
    // Depth of the casters in mBatch (marked `marks`) seen through `box` into the next map of
    // `maps`, which is returned.
    const ShadowMaps::Map& DrawMap(ShadowMaps& maps, const ShadowBox& box,
                                   const std::vector<CasterMark>& marks);
    // Depth of mBatch through `box` into the atlas square of `into`; binds the window's
    // framebuffer after.
    void DrawDepth(const ShadowMaps::Map& into, const ShadowBox& box);
    // A map the next frame reads: planned by ShadowPass and drawn by DrawAhead at the end of the
    // same Draw, so that what it points at outlives it.
    struct Ahead {
        ShadowMaps* maps = nullptr;   ///< nullptr: none planned
        ShadowMaps::Map* into = nullptr;
        ShadowBox box;
        std::vector<const Item*> batch;
        std::vector<CasterMark> marks;
    };
    // Plans mBatch (marked `marks`) through `box` into `into`, one of `maps`.
    void PlanAhead(Ahead& ahead, ShadowMaps& maps, ShadowMaps::Map& into, const ShadowBox& box,
                   const std::vector<CasterMark>& marks);
    // Draws the planned maps. The maps the next frame reads share the atlas with the ones this
    // frame reads: drawn before the main pass, they would hold it up until they were done, so
    // they are drawn after it.
    void DrawAhead();
    // The atlas for the quality's map sizes, with both tiers placed in it.
    bool MakeAtlas(std::string* error);
    // The sky behind everything, where the opaque meshes left the far plane.
    void SkyPass(const View& view, const Lighting& lighting);
    void SetSkyUniforms(const ShaderProgram& sky, const View& view, const Mat4& invViewProj,
                        const Lighting& lighting, int ground);
    // Clears to the fog colour, then the lit meshes with shadows and fog: opaque ones first, the
    // sky, then see-through ones far to near.
    void MainPass(const std::vector<Item>& items, const View& view, const Lighting& lighting);

    ShaderProgram mLit, mLitUnshadowed, mDepth;
    bool mUnshadowedBuilt = false;
    // The sky below the horizon by kind of ground, all but the plain one built when first
    // needed, and the sky above it.
    static constexpr int kSkyAbove = 4;
    ShaderProgram mSky[5];
    bool mSkyTried[5] = {};
    SkyParts mSkyParts;
    std::vector<float> mSkyVertices;
    ShadowAtlas mAtlas;
    ShadowMaps mShadows;             // still casters, wide
    ShadowMaps mMoving;              // moving casters, small
    Ahead mStillAhead, mMovingAhead;
    CasterHistory mHistory;
    GLuint mSkyVao = 0, mSkyVbo = 0, mInstanceVbo = 0;
    int mLitTaps = 0;                // the shadow filter mLit was built for
    bool mLitPatterns = false;       // and whether it draws the surface patterns
    GlslDialect mDialect = GlslDialect::Core330;
    GraphicsQualityLevel mQuality = LevelOf(kDefaultGraphicsQuality);
    MeshLibrary mMeshes;
    ParticleRenderer mParticles;
    SceneStats mStats;
    std::function<void()> mBeforeWindowDraw;
    // Triangles sent since the last flush: a few draws' worth, so that the raster threads start
    // early; each flush costs the rasteriser a new scene, so not much less.
    static constexpr long long kFlushTriangles = 2500;
    long long mSinceFlush = 0;
    // Kept between frames so that a frame allocates nothing.
    std::vector<Item> mItems;
    std::vector<const Item*> mBatch, mUnshadowedBatch;
    std::vector<float> mInstanceData;
    std::vector<CasterMark> mCasterMarks;
    std::vector<Caster> mCasters, mAheadCasters;
    std::vector<Item> mAheadItems;
    std::vector<CasterMark> mAheadMarks;
};

}  // namespace stuntway::sdl_gl
