// The two depth maps the 3D pass throws shadows with. While no caster has moved more than a
// texel since the last map was drawn, and that map covers nearly the same ground from the same
// light, the main pass reads it: it never waits for a software rasteriser to finish a map drawn
// in the same frame. A new map goes into the other one once the casters have moved half a texel;
// when the last map no longer holds, the frame draws a map and reads it. So a shadow never
// trails its caster by more than a texel.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <string>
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
};

// True when `now` are the casters of `drawn`, in the same order with the same meshes, and no
// point of any caster's box has moved more than `tolerance` metres along any axis.
bool CastersStill(const std::vector<CasterMark>& drawn, const std::vector<CasterMark>& now,
                  float tolerance);

// True when a map drawn with `drawn` (world to map) serves a frame whose map is `now`: the same
// light and reach, the map moved by at most `texels` texels of a `size`-texel map.
bool SameShadowBox(const Mat4& drawn, const Mat4& now, int size, float texels);

class ShadowMaps {
public:
    struct Map {
        GLuint fbo = 0, texture = 0;
        Mat4 viewProj;               ///< world to this map, as it was drawn
        float texel = 0;             ///< m a texel spans
        std::vector<CasterMark> casters;
        bool drawn = false;
    };

    ShadowMaps() = default;
    ~ShadowMaps() { Free(); }
    ShadowMaps(const ShadowMaps&) = delete;
    ShadowMaps& operator=(const ShadowMaps&) = delete;

    // Needs a current context; both maps of size x size texels, not drawn yet.
    bool Make(int size, std::string* error);
    void Free();
    bool Ready() const { return mSize > 0; }
    int Size() const { return mSize; }
    // Filter and compare state of both maps for a lit program of `taps` shadow taps.
    void SetSampling(int taps);

    // What a frame with this shadow box and these casters does: read `read` (nullptr: the
    // map it draws) and draw a new map into Next() when `draw`.
    struct Plan {
        const Map* read = nullptr;
        bool draw = true;
    };
    Plan PlanFrame(const Mat4& viewProj, const std::vector<CasterMark>& casters) const;
    // The map a frame draws into.
    Map& Next() { return mMaps[1 - mLast]; }
    // After Next() was drawn with this box (`texel` m a texel) and casters: it becomes the map
    // drawn last, which is returned.
    const Map& Drawn(const Mat4& viewProj, float texel, const std::vector<CasterMark>& casters);

private:
    std::array<Map, 2> mMaps;
    int mLast = 0;                   // the map drawn last
    int mSize = 0;
    int mTaps = 1;
};

}  // namespace stuntway::sdl_gl
