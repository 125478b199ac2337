#include "backends/sdl_gl/shadow_maps.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "core/log.h"

namespace stuntway::sdl_gl {
namespace {

// The most any point of `box` moves along any axis between the poses `a` and `b`: the centre's
// move plus each axis column's change times the half size along it.
float FarthestMove(const Mat4& a, const Mat4& b, const Bounds& box) {
    float most = 0;
    for (int row = 0; row < 3; ++row) {
        float centre = a.At(row, 3) - b.At(row, 3);
        float reach = 0;
        for (int col = 0; col < 3; ++col) {
            const float d = a.At(row, col) - b.At(row, col);
            centre += d * (col == 0 ? box.centre.x : col == 1 ? box.centre.y : box.centre.z);
            reach += std::fabs(d) *
                     (col == 0 ? box.extents.x : col == 1 ? box.extents.y : box.extents.z);
        }
        const float move = std::fabs(centre) + reach;
        if (std::isnan(move)) return move;   // fails the caller's comparison
        most = std::max(most, move);
    }
    return most;
}

// A box round about its local x axis: how far its points reach from the axle.
float RadialReach(const Bounds& box) {
    const float y = std::fabs(box.centre.y) + box.extents.y;
    const float z = std::fabs(box.centre.z) + box.extents.z;
    return std::sqrt(y * y + z * z);
}

float ColumnLength(const Mat4& m, int col) {
    return std::sqrt(m.At(0, col) * m.At(0, col) + m.At(1, col) * m.At(1, col) +
                     m.At(2, col) * m.At(2, col));
}

// FarthestMove for a body round about its local x axis: its axle's ends and its rim, whatever
// its turn about the axle. A tilt of the axle swings the rim as far as it swings the axle.
float FarthestMoveRound(const Mat4& a, const Mat4& b, const Bounds& box) {
    const float radial = RadialReach(box);
    const float stretch = (std::fabs(ColumnLength(a, 1) - ColumnLength(b, 1)) +
                           std::fabs(ColumnLength(a, 2) - ColumnLength(b, 2))) * radial;
    float most = 0;
    for (int row = 0; row < 3; ++row) {
        const float axle = a.At(row, 0) - b.At(row, 0);
        const float centre = a.At(row, 3) - b.At(row, 3) + axle * box.centre.x;
        const float move =
            std::fabs(centre) + std::fabs(axle) * (box.extents.x + radial) + stretch;
        if (std::isnan(move)) return move;
        most = std::max(most, move);
    }
    return most;
}

constexpr int kForever = 1 << 30;

// The nine- and four-tap filters read depth texels one by one and compare them here, which costs
// a software rasteriser less than that many filtered lookups; the weights give the same picture
// as that many bilinear shadow taps. One tap is a single compare lookup filtered by the sampler.
const char* kShadowLookup = R"(
#if SHADOW_TAPS == 1
uniform sampler2DShadow uShadow;
#else
uniform sampler2D uShadow;
#endif
uniform vec2 uShadowAtlas;

#if SHADOW_TAPS == 4
const int kSide = 3;
#else
const int kSide = 4;
#endif

#if SHADOW_TAPS != 1
// Weights of the kSide texels along one axis, from the fraction past the first texel.
void Weights(float t, out float first, out float w[kSide]) {
#if SHADOW_TAPS == 4
    first = floor(t - 0.5);
    float f = t - 0.5 - first;
    w[0] = (1.0 - f) * 0.5; w[1] = 0.5; w[2] = f * 0.5;
#else
    first = floor(t) - 1.0;
    float f = t - floor(t);
    w[0] = (1.0 - f) / 3.0; w[1] = 1.0 / 3.0; w[2] = 1.0 / 3.0; w[3] = f / 3.0;
#endif
}
#endif

bool InMap(vec3 p, vec4 rect) {
    return p.x > rect.x && p.x < rect.z && p.y > rect.y && p.y < rect.w && p.z < 1.0;
}

// No early return for points outside and no clamp: a software rasteriser pays for either with
// every pixel. The widest filter reaches two texels past the map, into its gutter.
float Lit(vec3 p) {
#if SHADOW_TAPS == 1
    return texture(uShadow, p);
#else
    vec2 t = p.xy * uShadowAtlas - 0.5;
    float fx, fy;
    float wx[kSide];
    float wy[kSide];
    Weights(t.x, fx, wx);
    Weights(t.y, fy, wy);
    ivec2 first = ivec2(int(fx), int(fy));
    float s = 0.0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            s += wx[x] * wy[y] * step(p.z, texelFetch(uShadow, first + ivec2(x, y), 0).r);
    return s;
#endif
}
)";

}  // namespace

std::array<float, 4> AtlasRect(const AtlasRegion& region, int width, int height) {
    const float w = static_cast<float>(std::max(1, width));
    const float h = static_cast<float>(std::max(1, height));
    return {static_cast<float>(region.x) / w, static_cast<float>(region.y) / h,
            static_cast<float>(region.x + region.size) / w,
            static_cast<float>(region.y + region.size) / h};
}

Mat4 AtlasFromWorld(const Mat4& viewProj, const AtlasRegion& region, int width, int height) {
    // Clip -1..1 onto the region, depth -1..1 onto 0..1.
    const std::array<float, 4> r = AtlasRect(region, width, height);
    Mat4 fit = Mat4::Identity();
    fit.At(0, 0) = 0.5f * (r[2] - r[0]);
    fit.At(0, 3) = 0.5f * (r[0] + r[2]);
    fit.At(1, 1) = 0.5f * (r[3] - r[1]);
    fit.At(1, 3) = 0.5f * (r[1] + r[3]);
    fit.At(2, 2) = 0.5f;
    fit.At(2, 3) = 0.5f;
    return fit * viewProj;
}

const char* ShadowLookupGlsl() { return kShadowLookup; }

float CasterMove(const CasterMark& drawn, const Mat4& now) {
    return drawn.spinSymmetric ? FarthestMoveRound(drawn.model, now, drawn.local)
                               : FarthestMove(drawn.model, now, drawn.local);
}

bool CastersStill(const std::vector<CasterMark>& drawn, const std::vector<CasterMark>& now,
                  float tolerance) {
    if (drawn.size() != now.size() || !(tolerance >= 0)) return false;
    for (std::size_t i = 0; i < now.size(); ++i) {
        const CasterMark& a = drawn[i];
        const CasterMark& b = now[i];
        if (a.key != b.key || a.mesh != b.mesh || a.spinSymmetric != b.spinSymmetric ||
            !(CasterMove(a, b.model) <= tolerance))
            return false;
    }
    return true;
}

bool SameShadowBox(const Mat4& drawn, const Mat4& now, int size, float texels) {
    if (size <= 0 || !(texels >= 0)) return false;
    // Light turn and reach: the linear part. The map's own shift: the translation, in clip units
    // of two per side.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            if (!(std::fabs(drawn.At(row, col) - now.At(row, col)) <= 1e-5f)) return false;
    const float shift = 2.0f * texels / static_cast<float>(size);
    for (int row = 0; row < 3; ++row)
        if (!(std::fabs(drawn.At(row, 3) - now.At(row, 3)) <= shift)) return false;
    return true;
}

bool CoversView(const Mat4& drawn, const Vec3& drawnCentre, const ShadowBox& now, float share) {
    if (!(share >= 0) || !(now.radius > now.viewRadius)) return false;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            if (!(std::fabs(drawn.At(row, col) - now.viewProj.At(row, col)) <= 1e-5f))
                return false;
    // While the sphere's centre stays within the room, the sphere stays inside the sphere the map
    // was drawn around, which the map's square and depth range hold.
    const Vec3 d = now.centre - drawnCentre;
    return std::sqrt(Dot(d, d)) <= (now.radius - now.viewRadius) * share;
}

int CasterHistory::StillFrames(const CasterMark& mark, float tolerance) {
    auto [it, fresh] = mEntries.try_emplace(mark.key);
    Entry& e = it->second;
    if (fresh) {
        e.still = kForever;
    } else if (e.anchor.mesh != mark.mesh || e.anchor.spinSymmetric != mark.spinSymmetric ||
               !(CasterMove(e.anchor, mark.model) <= tolerance)) {
        e.still = 0;
    } else if (e.seen != mFrame) {
        e.still = std::min(kForever, e.still + 1);
    }
    if (fresh || e.still == 0) e.anchor = mark;
    if (e.seen != mFrame || fresh) {
        e.before = e.now;
        e.seenBefore = fresh ? -2 : e.seen;
    }
    e.now = mark.model;
    e.seen = mFrame;
    return e.still;
}

Mat4 CasterHistory::Predicted(const CasterMark& mark) const {
    auto it = mEntries.find(mark.key);
    if (it == mEntries.end() || it->second.seen != mFrame || it->second.seenBefore != mFrame - 1)
        return mark.model;
    // Each entry on by its last step: a turn comes out a little stretched, which a shadow a
    // frame ahead does not show. A spin-symmetric caster spins far in a frame, which only its
    // axle and place say anything about.
    Mat4 next = mark.model;
    for (int col = 0; col < 4; ++col) {
        if (mark.spinSymmetric && (col == 1 || col == 2)) continue;
        for (int row = 0; row < 3; ++row)
            next.At(row, col) = 2 * mark.model.At(row, col) - it->second.before.At(row, col);
    }
    return next;
}

void CasterHistory::EndFrame() {
    constexpr int kForget = 120;     // frames
    if (++mFrame % kForget != 0) return;
    for (auto it = mEntries.begin(); it != mEntries.end();)
        it = mFrame - it->second.seen > kForget ? mEntries.erase(it) : std::next(it);
}

const CasterMark* ShadowMaps::Map::Find(std::uintptr_t key) const {
    auto it = std::lower_bound(byKey.begin(), byKey.end(), key,
                               [](const auto& entry, std::uintptr_t k) { return entry.first < k; });
    return it != byKey.end() && it->first == key ? &casters[it->second] : nullptr;
}

const ShadowMaps::Map* ShadowMaps::Holding(const Mat4& viewProj,
                                           const std::vector<CasterMark>& casters,
                                           float tolerance) const {
    for (int i : {mLast, 1 - mLast}) {
        const Map& m = mMaps[i];
        // Any shift of the box within the map: the casters' tolerance and the box's room round
        // them keep them inside.
        if (m.drawn && SameShadowBox(m.viewProj, viewProj, mSize, static_cast<float>(mSize)) &&
            CastersStill(m.casters, casters, tolerance))
            return &m;
    }
    return nullptr;
}

const ShadowMaps::Map& ShadowMaps::DrawnInto(Map& map, const ShadowBox& box,
                                             const std::vector<CasterMark>& casters) {
    mLast = &map == &mMaps[0] ? 1 : 0;
    return Drawn(box, casters);
}

void ShadowMaps::Forget() {
    for (Map& m : mMaps) m.drawn = false;
}

void ShadowAtlas::Free() {
    if (mTexture) glDeleteTextures(1, &mTexture);
    if (mFbo) glDeleteFramebuffers(1, &mFbo);
    mTexture = mFbo = 0;
    mStill = mMoving = mAskedStill = mAskedMoving = 0;
}

bool ShadowAtlas::Make(int stillSize, int movingSize, std::string* error) {
    Free();
    GLint maxSize = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    const long long most = std::min<long long>(maxSize, std::min(viewport[0], viewport[1]));
    const auto fits = [](int size) { return size >= 16 && size <= (1 << 14); };
    int still = fits(stillSize) && fits(movingSize) ? stillSize : 0;
    int moving = still ? movingSize : 0;
    const auto tooBig = [&] {
        return 2LL * (std::max(still, moving) + 2 * kAtlasGutter) > most ||
               still + moving + 4LL * kAtlasGutter > most;
    };
    while (still >= 16 && moving >= 16 && tooBig()) {
        still /= 2;
        moving /= 2;
    }
    if (still < 16 || moving < 16) {
        if (error) *error = "no shadow atlas of " + std::to_string(stillSize) + " and " +
                            std::to_string(movingSize) + " texel maps fits this driver";
        return false;
    }
    if (still != stillSize)
        Log::Warning("shadow maps of " + std::to_string(still) + " and " + std::to_string(moving) +
                     " texels, the largest this driver takes, for " + std::to_string(stillSize) +
                     " and " + std::to_string(movingSize));
    mStill = still;
    mMoving = moving;
    mAskedStill = stillSize;
    mAskedMoving = movingSize;
    glGenTextures(1, &mTexture);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    // Sixteen bits: a few millimetres over the deepest map's reach, half the memory.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, Width(), Height(), 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &mFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, mTexture, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Free();
        if (error) *error = "the shadow map framebuffer is incomplete";
        return false;
    }
    SetSampling(mTaps);
    return true;
}

void ShadowAtlas::SetSampling(int taps) {
    mTaps = taps;
    if (!Ready()) return;
    // One tap: the sampler compares and filters. Wider filters read texels and compare them.
    const bool compare = taps <= 1;
    const GLint filter = compare ? GL_LINEAR : GL_NEAREST;
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE,
                    compare ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

void ShadowMaps::Free() {
    for (Map& m : mMaps) m = Map{};
    mSize = mAtlasWidth = mAtlasHeight = 0;
}

void ShadowMaps::Place(const ShadowAtlas& atlas, bool still) {
    Free();
    if (!atlas.Ready()) return;
    mAtlasWidth = atlas.Width();
    mAtlasHeight = atlas.Height();
    for (int i = 0; i < 2; ++i) {
        Map& m = mMaps[i];
        m.fbo = atlas.Framebuffer();
        m.texture = atlas.Texture();
        m.region = still ? atlas.Still(i) : atlas.Moving(i);
    }
    mSize = mMaps[0].region.size;
    mLast = 0;
}

ShadowMaps::Plan ShadowMaps::PlanFrame(const Mat4& viewProj,
                                       const std::vector<CasterMark>& casters) const {
    // A few texels of shift only move the map's far rim, tens of metres away.
    constexpr float kShiftTexels = 4;
    const Map& last = mMaps[mLast];
    auto holds = [&](float share) {
        return last.drawn && SameShadowBox(last.viewProj, viewProj, mSize, kShiftTexels * share) &&
               CastersStill(last.casters, casters, last.texel * share);
    };
    if (!holds(1)) return {nullptr, true};
    return {&last, !holds(0.5f)};
}

const ShadowMaps::Map& ShadowMaps::Drawn(const ShadowBox& box,
                                         const std::vector<CasterMark>& casters) {
    mLast = 1 - mLast;
    Map& m = mMaps[mLast];
    m.viewProj = box.viewProj;
    m.atlasFromWorld = AtlasFromWorld(box.viewProj, m.region, mAtlasWidth, mAtlasHeight);
    m.radius = box.radius;
    m.centre = box.centre;
    m.texel = 2 * box.radius / static_cast<float>(std::max(1, mSize));
    m.depthRange = box.depthRange;
    m.casters = casters;
    m.byKey.clear();
    for (std::size_t i = 0; i < casters.size(); ++i)
        m.byKey.emplace_back(casters[i].key, static_cast<std::uint32_t>(i));
    std::sort(m.byKey.begin(), m.byKey.end());
    m.drawn = true;
    return m;
}

}  // namespace stuntway::sdl_gl
