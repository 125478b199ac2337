/*
 * Streams the active particle field to the GPU each frame and draws it blended over the scene.
 * Draw checks that there is something to show, has Build make the programs and buffers on first
 * need, sets the shared blend and depth state, and adds up the calls made by DrawSkids and
 * DrawParticles. Both rebuild their vertex data on the CPU from the live field, in vectors whose
 * storage is reused. The draw helpers rely on the state set by Draw and must not be called without
 * it.
 */
#include "backends/sdl_gl/particle_renderer.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/log.h"

namespace stuntway::sdl_gl {
namespace {

// One quad per particle, its corners from the vertex id: no corner buffer at all.
const char* kQuadVertex = R"(
layout(location = 0) in vec4 aCentre;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec2 c = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vCorner = c;
    vColor = aColor;
    vec3 w = aCentre.xyz + (uRight * c.x + uUp * c.y) * (0.5 * aCentre.w);
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// Puffs thin out towards their rim; chunks keep a firm edge.
const char* kQuadFragment = R"(
in vec2 vCorner;
in vec4 vColor;
uniform float uHard;
out vec4 oColor;
void main() {
    float r2 = dot(vCorner, vCorner);
    float soft = clamp(1.0 - r2, 0.0, 1.0);
    soft *= soft;
    float hard = clamp((0.7 - r2) * 8.0, 0.0, 1.0);
    oColor = vec4(vColor.rgb, mix(soft, hard, uHard) * vColor.a);
}
)";

// Mark corners arrive in world space, with the opacity carried in w.
const char* kMarkVertex = R"(
layout(location = 0) in vec4 aPoint;
uniform mat4 uViewProj;
out float vAlpha;
void main() {
    vAlpha = aPoint.w;
    gl_Position = uViewProj * vec4(aPoint.xyz, 1.0);
}
)";

const char* kMarkFragment = R"(
in float vAlpha;
uniform vec3 uColor;
out vec4 oColor;
void main() { oColor = vec4(uColor, vAlpha); }
)";

// Both float counts are also the strides of the attribute pointers, so they must change together
// with the values written and the shader inputs.
constexpr int kQuadFloats = 8;       // centre xyz, size, rgba
constexpr int kMarkFloats = 4;       // xyz, opacity
constexpr float kMarkDarkness = 0.6f;   // opacity of a fresh mark at full strength

// Blended kinds first, so that the glowing ones add their light over them.
constexpr std::array<ParticleKind, kParticleKinds> kDrawOrder{
    ParticleKind::Debris, ParticleKind::Dust, ParticleKind::Smoke, ParticleKind::Spark,
    ParticleKind::Flame};

// Kinds listed here are blended additively in DrawParticles.
bool Glows(ParticleKind kind) { return kind == ParticleKind::Flame || kind == ParticleKind::Spark; }

}  // namespace

// Names are still zero if Build never got as far as making them. Otherwise the GL context must be
// current here.
ParticleRenderer::~ParticleRenderer() {
    if (mQuadVao) glDeleteVertexArrays(1, &mQuadVao);
    if (mMarkVao) glDeleteVertexArrays(1, &mMarkVao);
    if (mQuadVbo) glDeleteBuffers(1, &mQuadVbo);
    if (mMarkVbo) glDeleteBuffers(1, &mMarkVbo);
}

// Runs its work once. A failure is remembered as well, so later frames neither compile again nor
// repeat the log line.
bool ParticleRenderer::Build(GlslDialect dialect) {
    if (mState != State::NotYet) return mState == State::Built;
    std::string error;
    // The second program is not tried if the first fails, so the error text belongs to the one
    // that stopped the build.
    const bool built = mQuads.Build(kQuadVertex, kQuadFragment, dialect, &error) &&
                       mMarks.Build(kMarkVertex, kMarkFragment, dialect, &error);
    mState = built ? State::Built : State::Failed;
    if (!built) {
        Log::Error("particles cannot be drawn: " + error);
        return false;
    }
    glGenVertexArrays(1, &mQuadVao);
    glGenBuffers(1, &mQuadVbo);
    glGenVertexArrays(1, &mMarkVao);
    glGenBuffers(1, &mMarkVbo);
    glBindVertexArray(mQuadVao);
    glBindBuffer(GL_ARRAY_BUFFER, mQuadVbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // Both quad attributes advance once per particle. Their pointers are left unset here because
    // DrawParticles aims them at a different run for each kind.
    glVertexAttribDivisor(0, 1);
    glVertexAttribDivisor(1, 1);
    glBindVertexArray(mMarkVao);
    glBindBuffer(GL_ARRAY_BUFFER, mMarkVbo);
    glEnableVertexAttribArray(0);
    // Can be set once, as marks are read from the start of the buffer; refilling the same buffer
    // later keeps this pointer valid.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, kMarkFloats * sizeof(float), nullptr);
    glBindVertexArray(0);
    // Room for a full pool and for six vertices per skid segment, so that filling them later need
    // not grow the vectors.
    mQuadData.reserve(ParticlePool::kCapacity * kQuadFloats);
    mMarkData.reserve(SkidMarks::kCapacity * 6 * kMarkFloats);
    return true;
}

int ParticleRenderer::Draw(GlslDialect dialect, const Mat4& viewProj, const Vec3& cameraRight,
                           const Vec3& cameraUp) {
    const ParticleField* field = ParticleField::Active();
    // Build is tested last, so an empty field costs no compile. Returning here leaves the GL state
    // untouched.
    if (!field || (field->Pool().Count() == 0 && field->Skids().Count() == 0) || !Build(dialect))
        return 0;
    // Over what is there, never in front of what comes later: depth read, not written.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    const int calls = DrawSkids(field->Skids(), viewProj) +
                      DrawParticles(field->Pool(), viewProj, cameraRight, cameraUp);
    glBindVertexArray(0);
    // Gives back the usual blend function, blending off and depth writes on. Depth testing stays
    // on and face culling off for the caller to deal with.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    return calls;
}

int ParticleRenderer::DrawSkids(const SkidMarks& skids, const Mat4& viewProj) {
    mMarkData.clear();
    for (int i = 0; i < skids.Count(); ++i) {
        const SkidSegment& s = skids.Newest(i);
        const float alpha = skids.Opacity(s) * kMarkDarkness;
        // With kMarkDarkness at 0.6, this skips segments whose own opacity is below about 0.0067.
        if (alpha <= 0.004f) continue;
        // Two triangles, 0 1 2 and 2 1 3, share the edge between corners 1 and 2, so corners 0 and
        // 3 must lie on opposite sides of it.
        for (int corner : {0, 1, 2, 2, 1, 3}) {
            const Vec3& p = s.corners[corner];
            mMarkData.insert(mMarkData.end(), {p.x, p.y, p.z, alpha});
        }
    }
    if (mMarkData.empty()) return 0;
    mMarks.Use();
    glUniformMatrix4fv(mMarks.Uniform("uViewProj"), 1, GL_FALSE, viewProj.Data());
    glUniform3f(mMarks.Uniform("uColor"), 0.03f, 0.03f, 0.035f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Pulled towards the eye so the road under them never shows through.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    glBindVertexArray(mMarkVao);
    glBindBuffer(GL_ARRAY_BUFFER, mMarkVbo);
    // Replaces the whole store, so the driver need not wait for an earlier frame's draw to finish
    // reading the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mMarkData.size() * sizeof(float)),
                 mMarkData.data(), GL_STREAM_DRAW);
    // Each segment kept is 24 floats, giving six vertices.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(mMarkData.size() / kMarkFloats));
    glDisable(GL_POLYGON_OFFSET_FILL);
    return 1;
}

int ParticleRenderer::DrawParticles(const ParticlePool& pool, const Mat4& viewProj,
                                    const Vec3& right, const Vec3& up) {
    if (pool.Count() == 0) return 0;
    // Grouped by kind in one buffer: a counting pass, then each particle into its kind's run.
    mKindCount.fill(0);
    // The kind is used as an array index without a check, so it must be below kParticleKinds.
    for (const Particle& p : pool.Live()) ++mKindCount[static_cast<std::size_t>(p.kind)];
    int first = 0;
    // Turns counts into starting positions. With 2 debris, 0 dust and 3 smoke, the starts are
    // debris 0, dust 2, smoke 2, spark 5 and flame 5. kDrawOrder must name each kind exactly once:
    // one left out would get no room in the buffer.
    for (ParticleKind kind : kDrawOrder) {
        mKindFirst[static_cast<std::size_t>(kind)] = first;
        first += mKindCount[static_cast<std::size_t>(kind)];
    }
    mQuadData.resize(static_cast<std::size_t>(first) * kQuadFloats);
    // A copy serves as the write cursors, because the draws below still need the unchanged starts.
    std::array<int, kParticleKinds> next = mKindFirst;
    for (const Particle& p : pool.Live()) {
        const ParticleLook look = LookOf(p);
        // Takes the next slot in the kind's run. Particles of a kind keep the pool's order; they
        // are not sorted by distance.
        float* out = &mQuadData[static_cast<std::size_t>(next[static_cast<std::size_t>(p.kind)]++) *
                                kQuadFloats];
        const float values[kQuadFloats] = {p.position.x, p.position.y, p.position.z, look.size,
                                           look.color.r, look.color.g, look.color.b, look.color.a};
        std::copy(values, values + kQuadFloats, out);
    }
    mQuads.Use();
    glUniformMatrix4fv(mQuads.Uniform("uViewProj"), 1, GL_FALSE, viewProj.Data());
    glUniform3f(mQuads.Uniform("uRight"), right.x, right.y, right.z);
    glUniform3f(mQuads.Uniform("uUp"), up.x, up.y, up.z);
    const GLint hard = mQuads.Uniform("uHard");
    glBindVertexArray(mQuadVao);
    glBindBuffer(GL_ARRAY_BUFFER, mQuadVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mQuadData.size() * sizeof(float)),
                 mQuadData.data(), GL_STREAM_DRAW);
    int calls = 0;
    for (ParticleKind kind : kDrawOrder) {
        const int count = mKindCount[static_cast<std::size_t>(kind)];
        if (count == 0) continue;
        // In bytes: a run starting at particle 5 begins at 5 * 8 * 4 = 160.
        const std::uintptr_t offset = static_cast<std::uintptr_t>(
            mKindFirst[static_cast<std::size_t>(kind)] * kQuadFloats * sizeof(float));
        // Shifting the pointers makes instance 0 the first particle of this run. They read from
        // mQuadVbo, which must still be bound to GL_ARRAY_BUFFER.
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, kQuadFloats * sizeof(float),
                              reinterpret_cast<const void*>(offset));
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kQuadFloats * sizeof(float),
                              reinterpret_cast<const void*>(offset + 4 * sizeof(float)));
        glUniform1f(hard, kind == ParticleKind::Debris ? 1.0f : 0.0f);
        // A destination factor of GL_ONE keeps what is behind and adds to it, so glowing kinds can
        // only brighten the picture.
        if (Glows(kind)) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Vertex ids 0 to 3 become the corners (-1,-1), (1,-1), (-1,1) and (1,1) in the shader,
        // which is the order a strip needs to form the quad.
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
        ++calls;
    }
    return calls;
}

}  // namespace stuntway::sdl_gl
