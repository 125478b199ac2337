#include "backends/sdl_gl/shadow_maps.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

bool CastersStill(const std::vector<CasterMark>& drawn, const std::vector<CasterMark>& now,
                  float tolerance) {
    if (drawn.size() != now.size() || !(tolerance >= 0)) return false;
    for (std::size_t i = 0; i < now.size(); ++i) {
        const CasterMark& a = drawn[i];
        const CasterMark& b = now[i];
        if (a.key != b.key || a.mesh != b.mesh ||
            !(FarthestMove(a.model, b.model, b.local) <= tolerance))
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
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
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

const ShadowMaps::Map& ShadowMaps::Drawn(const Mat4& viewProj, float texel,
                                         const std::vector<CasterMark>& casters) {
    mLast = 1 - mLast;
    Map& m = mMaps[mLast];
    m.viewProj = viewProj;
    m.texel = texel;
    m.casters = casters;
    m.drawn = true;
    return m;
}

}  // namespace stuntway::sdl_gl
