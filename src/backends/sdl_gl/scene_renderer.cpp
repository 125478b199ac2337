#include "backends/sdl_gl/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/engine.h"
#include "core/scene_object.h"

namespace stuntway::sdl_gl {
namespace {

// GLSL shared by 3.30 core and ES 3.00: float literals only, no implicit conversions.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vLight;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vLight = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vLight;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uShadowOn;
uniform sampler2DShadow uShadow;
out vec4 oColor;

float Lit(vec3 n) {
    if (uShadowOn < 0.5) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float slope = 1.0 - abs(dot(n, uLightDir));
    float bias = 0.0008 + 0.002 * slope;
    vec2 texel = 1.0 / vec2(textureSize(uShadow, 0));
    float s = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            s += texture(uShadow, vec3(p.xy + vec2(float(x), float(y)) * texel, p.z - bias));
    return s / 9.0;
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 toCamera = uCameraPos - vWorld;
    // Two-sided: whichever face is seen is lit as the front.
    if (dot(n, toCamera) < 0.0) n = -n;
    float diffuse = max(dot(n, -uLightDir), 0.0);
    float lit = diffuse > 0.0 ? Lit(n) : 1.0;
    // A little sky light from above keeps shaded sides readable.
    float hemi = 0.5 + 0.5 * n.y;
    // Scaled so that a light colour under full sun and ambient stays below white.
    vec3 c = uColor.rgb * (uAmbient * (0.45 + 0.3 * hemi) + uLightColor * diffuse * lit * 0.72);
    float d = length(toCamera);
    float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    oColor = vec4(mix(c, uFogColor, f), uColor.a);
}
)";

const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* kDepthFragment = R"(
out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle that covers the screen, on the far plane.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uLightDir;
uniform vec3 uSunColor;
out vec4 oColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    vec3 c;
    if (dir.y >= 0.0) c = mix(uHorizon, uZenith, pow(dir.y, 0.55));
    else c = mix(uHorizon, uHorizon * 0.55, clamp(-dir.y * 5.0, 0.0, 1.0));
    float sun = max(dot(dir, -uLightDir), 0.0);
    c += uSunColor * (pow(sun, 600.0) * 1.5 + pow(sun, 12.0) * 0.18);
    oColor = vec4(c, 1.0);
}
)";

Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }
void SetVec3(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }

// Normal matrix of a model matrix: inverse transpose of its upper 3 x 3.
void NormalMatrix(const Mat4& model, float out[9]) {
    Mat4 inv = model.Inverse();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[c * 3 + r] = inv.At(c, r);
}

// Where the light shines (world); without a scene light, the afternoon sun's.
Vec3 LightDirection(const DirectionalLight* sceneLight) {
    Vec3 dir = sceneLight ? sceneLight->Pose().Forward() : Vec3{0.35f, -0.8f, 0.45f}.Normalized();
    if (dir.LengthSquared() < 1e-6f) dir = {0, -1, 0};
    return dir;
}

// The light's view and projection of the shadow map, around the part of the world in front of
// the camera.
Mat4 ShadowViewProj(const Transform& camPose, const Vec3& lightDir) {
    const float distance = SceneRenderer::kShadowDistance;
    Quat lightRot =
        Quat::LookRotation(lightDir, std::fabs(lightDir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0});
    float radius = distance * 0.6f;
    Vec3 centre = camPose.Position() + camPose.Forward() * (distance * 0.4f);
    Mat4 lightView = Mat4::ViewFromCamera({0, 0, 0}, lightRot);
    Vec3 c = lightView.TransformPoint(centre);
    // Snap to whole texels so the shadows do not crawl as the camera moves.
    float texel = 2 * radius / SceneRenderer::kShadowSize;
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const float depthRange = 600;
    Mat4 lightProj = Mat4::Orthographic(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                        -c.z - depthRange, -c.z + depthRange);
    return lightProj * lightView;
}

}  // namespace

SceneRenderer::~SceneRenderer() {
    if (mShadowTex) glDeleteTextures(1, &mShadowTex);
    if (mShadowFbo) glDeleteFramebuffers(1, &mShadowFbo);
    if (mSkyVao) glDeleteVertexArrays(1, &mSkyVao);
}

bool SceneRenderer::Init(GlslDialect dialect, std::string* error) {
    if (!mLit.Build(kLitVertex, kLitFragment, dialect, error)) return false;
    if (!mDepth.Build(kDepthVertex, kDepthFragment, dialect, error)) return false;
    if (!mSky.Build(kSkyVertex, kSkyFragment, dialect, error)) return false;
    glGenVertexArrays(1, &mSkyVao);

    glGenTextures(1, &mShadowTex);
    glBindTexture(GL_TEXTURE_2D, mShadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &mShadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, mShadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, mShadowTex, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        if (error) *error = "the shadow map framebuffer is incomplete";
        return false;
    }
    return true;
}

void SceneRenderer::Draw(const Camera* camera, int width, int height) {
    mStats = {};
    glViewport(0, 0, width, height);
    if (!camera || width <= 0 || height <= 0) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    const View view = ViewOf(*camera, width, height);
    std::vector<Item> items;
    const DirectionalLight* sceneLight = Collect(view.position, items);
    DirectionalLight fallbackLight;   // an afternoon sun with the light's defaults
    const Vec3 lightDir = LightDirection(sceneLight);
    const Lighting lighting{sceneLight ? *sceneLight : fallbackLight, lightDir,
                            ShadowViewProj(camera->Pose(), lightDir)};

    // Both passes: depth-tested, both faces, opaque unless a pass blends.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    ShadowPass(items, lighting);
    glViewport(0, 0, width, height);
    SkyPass(view, lighting);
    MainPass(items, view, lighting);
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

const DirectionalLight* SceneRenderer::Collect(const Vec3& camPos, std::vector<Item>& items) {
    const DirectionalLight* sceneLight = nullptr;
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
            items.push_back({r, mesh, Mat4::Pose(p, t.Rotation(), t.LossyScale()),
                             Distance(p, camPos)});
        }
    });
    return sceneLight;
}

void SceneRenderer::ShadowPass(const std::vector<Item>& items, const Lighting& lighting) {
    glBindFramebuffer(GL_FRAMEBUFFER, mShadowFbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    mDepth.Use();
    GLint dModel = mDepth.Uniform("uModel");
    glUniformMatrix4fv(mDepth.Uniform("uLightViewProj"), 1, GL_FALSE, lighting.viewProj.Data());
    for (const Item& it : items) {
        // See-through items let the light through.
        if (!it.renderer->castShadows || it.renderer->color.a < 0.99f) continue;
        glUniformMatrix4fv(dModel, 1, GL_FALSE, it.model.Data());
        glBindVertexArray(it.mesh->vao);
        glDrawArrays(GL_TRIANGLES, 0, it.mesh->vertexCount);
        ++mStats.shadowCasters;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::SkyPass(const View& view, const Lighting& lighting) {
    const DirectionalLight& light = lighting.light;
    glClearColor(light.fogColor.r, light.fogColor.g, light.fogColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The camera's background at the zenith fading to the fog colour at the horizon.
    glDepthMask(GL_FALSE);
    mSky.Use();
    glUniformMatrix4fv(mSky.Uniform("uInvViewProj"), 1, GL_FALSE, view.viewProj.Inverse().Data());
    SetVec3(mSky.Uniform("uCameraPos"), view.position);
    SetVec3(mSky.Uniform("uZenith"), Rgb(view.camera->background));
    SetVec3(mSky.Uniform("uHorizon"), Rgb(light.fogColor));
    SetVec3(mSky.Uniform("uLightDir"), lighting.direction);
    SetVec3(mSky.Uniform("uSunColor"), Rgb(light.color) * light.intensity);
    glBindVertexArray(mSkyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::MainPass(const std::vector<Item>& items, const View& view,
                             const Lighting& lighting) {
    const DirectionalLight& light = lighting.light;
    mLit.Use();
    glUniformMatrix4fv(mLit.Uniform("uViewProj"), 1, GL_FALSE, view.viewProj.Data());
    glUniformMatrix4fv(mLit.Uniform("uLightViewProj"), 1, GL_FALSE, lighting.viewProj.Data());
    SetVec3(mLit.Uniform("uLightDir"), lighting.direction);
    SetVec3(mLit.Uniform("uLightColor"), Rgb(light.color) * light.intensity);
    SetVec3(mLit.Uniform("uAmbient"), Rgb(light.ambient));
    SetVec3(mLit.Uniform("uCameraPos"), view.position);
    SetVec3(mLit.Uniform("uFogColor"), Rgb(light.fogColor));
    glUniform2f(mLit.Uniform("uFog"), light.fogStart, light.fogEnd);
    glUniform1f(mLit.Uniform("uShadowOn"), 1.0f);
    glUniform1i(mLit.Uniform("uShadow"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, mShadowTex);
    glActiveTexture(GL_TEXTURE0);
    GLint lModel = mLit.Uniform("uModel"), lNormal = mLit.Uniform("uNormalMat"),
          lColor = mLit.Uniform("uColor");
    auto drawItem = [&](const Item& it) {
        float normal[9];
        NormalMatrix(it.model, normal);
        glUniformMatrix4fv(lModel, 1, GL_FALSE, it.model.Data());
        glUniformMatrix3fv(lNormal, 1, GL_FALSE, normal);
        const Color& col = it.renderer->color;
        glUniform4f(lColor, col.r, col.g, col.b, col.a);
        glBindVertexArray(it.mesh->vao);
        glDrawArrays(GL_TRIANGLES, 0, it.mesh->vertexCount);
        ++mStats.drawn;
    };
    std::vector<const Item*> seeThrough;
    for (const Item& it : items) {
        if (it.renderer->color.a < 0.99f) seeThrough.push_back(&it);
        else drawItem(it);
    }
    if (!seeThrough.empty()) {
        // Far to near, blended over what is behind, without hiding each other.
        std::sort(seeThrough.begin(), seeThrough.end(),
                  [](const Item* a, const Item* b) { return a->distance > b->distance; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Item* it : seeThrough) drawItem(*it);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace stuntway::sdl_gl
