// The depth maps the 3D pass throws shadows with, in two tiers. Casters that stand still go into
// a wide map, drawn rarely: ahead into its spare while the old one is read, once the view has used
// half the room around it or a new caster has settled. Moving casters go into a small map around
// them, drawn a frame ahead with each one on by its last step; a frame waits for a map drawn in
// it only when a caster left that path, a still one moved or the view left the wide map. Each map
// is read while its casters stand within a texel of the quality's map of where they were drawn.
// All four maps are squares of one depth texture (ShadowAtlas), so that a pixel looks its shadow
// up in one place whichever map holds it.
#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backends/sdl_gl/culling.h"
#include "backends/sdl_gl/gl_math.h"

namespace stuntway::sdl_gl {

// Where a shadow caster stood when a map was drawn. The keys tell casters and their meshes
// apart (they are compared, never followed).
struct CasterMark {
    std::uintptr_t key = 0, mesh = 0;
    Mat4 model;                      ///< world from local
    Bounds local;                    ///< the mesh's box, local frame
    bool spinSymmetric = false;      ///< round about its local x axis: a spin about it is no move
};

// The most any point of the caster's box moves along any axis from `drawn`'s pose to `now`. For
// a spin-symmetric caster a turn about its own x axis does not count.
float CasterMove(const CasterMark& drawn, const Mat4& now);

// True when `now` are the casters of `drawn`, in the same order with the same meshes, and no
// point of any caster's box has moved more than `tolerance` metres along any axis.
bool CastersStill(const std::vector<CasterMark>& drawn, const std::vector<CasterMark>& now,
                  float tolerance);

// A map's square in the atlas, in texels from the atlas's first texel. Round it the map goes on
// for a gutter of kAtlasGutter texels, drawn with it, which a lookup at the map's rim reads
// instead of the map beside it: a shader that kept its lookups inside would cost a software
// rasteriser more than the lookup it saves.
struct AtlasRegion {
    int x = 0, y = 0, size = 0;
};
constexpr int kAtlasGutter = 2;      // the widest filter's reach past its texel, nine taps'

// The region in atlas coordinates (0..1 across the atlas): least x, least y, most x, most y.
std::array<float, 4> AtlasRect(const AtlasRegion& region, int width, int height);

// World to atlas coordinates for a map drawn with `viewProj` (world to the map's clip square)
// into `region` of a `width` x `height` atlas: x and y across the atlas, z the depth 0..1.
Mat4 AtlasFromWorld(const Mat4& viewProj, const AtlasRegion& region, int width, int height);

// The fragment stage's lookup (GLSL, after SHADOW_TAPS is defined): `InMap(p, rect)` tells
// whether atlas coordinates `p` fall in the map whose AtlasRect is `rect`, in front of its far
// plane, and `float Lit(vec3 p)` is the light reaching `p` (z the depth to compare) of the map
// it falls in. Reads the sampler `uShadow` and the atlas's size in texels, `uShadowAtlas`.
const char* ShadowLookupGlsl();

// True when a map drawn with `drawn` (world to map) serves a frame whose map is `now`: the same
// light and reach, the map moved by at most `texels` texels of a `size`-texel map.
bool SameShadowBox(const Mat4& drawn, const Mat4& now, int size, float texels);

// True when a wide map drawn with `drawn` (world to map) around a view sphere centred at
// `drawnCentre` still covers the view sphere of `now` (fitted with the same radius scale) from
// the same light, with at most `share` of the room around the sphere used up.
bool CoversView(const Mat4& drawn, const Vec3& drawnCentre, const ShadowBox& now, float share);

// How long each caster has stood still. A caster counts as moved once any point of its box left
// the place where it stopped by more than the tolerance, so a slow creep adds up.
class CasterHistory {
public:
    // Frames `mark` has stood still before this one; a caster not seen before has stood still
    // for ever (props appear where they stay). Call once per caster per frame.
    int StillFrames(const CasterMark& mark, float tolerance);
    // Where `mark` (seen this frame) will be next frame if it keeps its last frame's motion.
    Mat4 Predicted(const CasterMark& mark) const;
    // Forgets casters not seen for a while; call after each frame.
    void EndFrame();

private:
    struct Entry {
        CasterMark anchor;           // where it stopped
        Mat4 now, before;            // this frame's pose and the one of the frame before it
        int still = 0;
        int seen = 0;                // the frame it was seen last
        int seenBefore = -2;         // the frame before that
    };
    std::unordered_map<std::uintptr_t, Entry> mEntries;
    int mFrame = 0;
};

// One depth texture with room for every map and its gutter: the two still maps side by side at
// its foot, the two moving maps side by side above them; as wide as the wider pair.
class ShadowAtlas {
public:
    ShadowAtlas() = default;
    ~ShadowAtlas() { Free(); }
    ShadowAtlas(const ShadowAtlas&) = delete;
    ShadowAtlas& operator=(const ShadowAtlas&) = delete;

    // Needs a current context. Still maps of `stillSize` and moving maps of `movingSize` texels a
    // side; both halve together until the atlas fits the driver's largest texture.
    bool Make(int stillSize, int movingSize, std::string* error);
    void Free();
    bool Ready() const { return mTexture != 0; }
    GLuint Texture() const { return mTexture; }
    GLuint Framebuffer() const { return mFbo; }
    int Width() const { return 2 * (std::max(mStill, mMoving) + 2 * kAtlasGutter); }
    int Height() const { return mStill + mMoving + 4 * kAtlasGutter; }
    int StillSize() const { return mStill; }
    int MovingSize() const { return mMoving; }
    // Filter and compare state for a lit program of `taps` shadow taps; kept for a remade atlas.
    void SetSampling(int taps);
    // Whether it was made for maps of these sizes (halved or not).
    bool MadeFor(int stillSize, int movingSize) const {
        return Ready() && mAskedStill == stillSize && mAskedMoving == movingSize;
    }
    AtlasRegion Still(int i) const {
        return {kAtlasGutter + i * (mStill + 2 * kAtlasGutter), kAtlasGutter, mStill};
    }
    AtlasRegion Moving(int i) const {
        return {kAtlasGutter + i * (mMoving + 2 * kAtlasGutter), mStill + 3 * kAtlasGutter,
                mMoving};
    }

private:
    GLuint mTexture = 0, mFbo = 0;
    int mStill = 0, mMoving = 0;
    int mAskedStill = 0, mAskedMoving = 0;
    int mTaps = 1;
};

class ShadowMaps {
public:
    struct Map {
        GLuint fbo = 0, texture = 0;  ///< the atlas's
        AtlasRegion region;          ///< where in the atlas it is drawn
        Mat4 viewProj;               ///< world to this map, as it was drawn
        Mat4 atlasFromWorld;         ///< world to atlas coordinates, as it was drawn
        float radius = 0;            ///< m, half the side of the map's square
        Vec3 centre;                 ///< world, of the view sphere it was drawn around
        float texel = 0;             ///< m a texel spans
        float depthRange = 0;        ///< m from the near to the far plane
        std::vector<CasterMark> casters;
        bool drawn = false;
        // The casters by key, sorted: index into `casters`.
        std::vector<std::pair<std::uintptr_t, std::uint32_t>> byKey;
        // The caster drawn with this key, or nullptr.
        const CasterMark* Find(std::uintptr_t key) const;
    };

    ShadowMaps() = default;
    ShadowMaps(const ShadowMaps&) = delete;
    ShadowMaps& operator=(const ShadowMaps&) = delete;

    // The two maps are the still (`still`) or the moving squares of `atlas`, not drawn yet; an
    // atlas that is not ready leaves none.
    void Place(const ShadowAtlas& atlas, bool still);
    void Free();
    bool Ready() const { return mSize > 0; }
    int Size() const { return mSize; }

    // What a frame with this shadow box and these casters does: read `read` (nullptr: the
    // map it draws) and draw a new map into Next() when `draw`.
    struct Plan {
        const Map* read = nullptr;
        bool draw = true;
    };
    Plan PlanFrame(const Mat4& viewProj, const std::vector<CasterMark>& casters) const;
    // The map drawn last (check `drawn`).
    const Map& Last() const { return mMaps[mLast]; }
    // Of both maps, one that serves these casters within `tolerance` m from the light and reach
    // of `viewProj` (the last drawn first); nullptr when neither does.
    const Map* Holding(const Mat4& viewProj, const std::vector<CasterMark>& casters,
                       float tolerance) const;
    // The map that is not `read`: where a frame draws ahead.
    Map& Other(const Map* read) { return read == &mMaps[0] ? mMaps[1] : mMaps[0]; }
    // After `map` (one of these two) was drawn with this box and casters.
    const Map& DrawnInto(Map& map, const ShadowBox& box, const std::vector<CasterMark>& casters);
    // The map a frame draws into.
    Map& Next() { return mMaps[1 - mLast]; }
    // After Next() was drawn with this box and casters: it becomes the map drawn last, which is
    // returned.
    const Map& Drawn(const ShadowBox& box, const std::vector<CasterMark>& casters);
    // Both maps are to be drawn again (the light or the map's reach changed).
    void Forget();

private:
    std::array<Map, 2> mMaps;
    int mLast = 0;                   // the map drawn last
    int mSize = 0;
    int mAtlasWidth = 0, mAtlasHeight = 0;
};

}  // namespace stuntway::sdl_gl
