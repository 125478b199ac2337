// Draws the scene's particle field (platform/particles.h) into the 3D pass, after the
// see-through meshes: skid marks as one streamed mesh just above the road, then the particles
// as camera-facing quads with a soft round edge, one instanced draw per kind, blended and
// depth-tested without writing depth. The programs are built by the first frame that has
// anything to draw, so the splash and menus never wait for them.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <vector>

#include "backends/sdl_gl/gl_math.h"
#include "backends/sdl_gl/gl_shader.h"
#include "core/math.h"
#include "platform/particles.h"

namespace stuntway::sdl_gl {

class ParticleRenderer {
public:
    ParticleRenderer() = default;
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    // Draws the live field seen through `viewProj` by a camera whose right and up axes are
    // `cameraRight` and `cameraUp` (world) into the bound framebuffer, whose depth holds the
    // scene; needs a current context, and builds its programs in `dialect` the first time there
    // is something to draw. Returns the draw calls made (0 with nothing to draw, or with
    // programs that did not build: logged once).
    int Draw(GlslDialect dialect, const Mat4& viewProj, const Vec3& cameraRight,
             const Vec3& cameraUp);

private:
    bool Build(GlslDialect dialect);
    int DrawSkids(const SkidMarks& skids, const Mat4& viewProj);
    int DrawParticles(const ParticlePool& pool, const Mat4& viewProj, const Vec3& right,
                      const Vec3& up);

    enum class State { NotYet, Built, Failed };
    State mState = State::NotYet;
    ShaderProgram mQuads, mMarks;
    GLuint mQuadVao = 0, mQuadVbo = 0, mMarkVao = 0, mMarkVbo = 0;
    // Kept between frames so that a frame allocates nothing.
    std::vector<float> mQuadData, mMarkData;
    std::array<int, kParticleKinds> mKindCount{}, mKindFirst{};
};

}  // namespace stuntway::sdl_gl
