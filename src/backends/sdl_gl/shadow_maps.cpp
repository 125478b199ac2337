#include "backends/sdl_gl/shadow_maps.h"

#include <algorithm>
#include <cmath>
#include <iterator>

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

}  // namespace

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

void ShadowMaps::Free() {
    for (Map& m : mMaps) {
        if (m.texture) glDeleteTextures(1, &m.texture);
        if (m.fbo) glDeleteFramebuffers(1, &m.fbo);
        m = Map{};
    }
    mSize = 0;
}

bool ShadowMaps::Make(int size, std::string* error) {
    Free();
    for (Map& m : mMaps) {
        glGenTextures(1, &m.texture);
        glBindTexture(GL_TEXTURE_2D, m.texture);
        // Sixteen bits: a few millimetres over the deepest map's reach, half the memory.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &m.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.texture, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            Free();
            if (error) *error = "the shadow map framebuffer is incomplete";
            return false;
        }
    }
    mSize = size;
    SetSampling(mTaps);
    return true;
}

void ShadowMaps::SetSampling(int taps) {
    mTaps = taps;
    if (!Ready()) return;
    // One tap: the sampler compares and filters. Wider filters read texels and compare them.
    const bool compare = taps <= 1;
    const GLint filter = compare ? GL_LINEAR : GL_NEAREST;
    for (Map& m : mMaps) {
        glBindTexture(GL_TEXTURE_2D, m.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE,
                        compare ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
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
