/*
 * Holds the scene-side logic that a renderer draws from: which camera is used, how a pixel becomes
 * a world ray, and what each graphics quality costs. The Describe functions tie text names to
 * component members. Quality travels as an int in the settings store, as a lower-case name in
 * text, and as a GraphicsQualityLevel once LevelOf expands it.
 */
#include "platform/render.h"

#include <cmath>

#include "core/engine.h"
#include "core/log.h"
#include "core/scene_object.h"
#include "platform/input.h"
#include "platform/settings_store.h"

namespace stuntway {

void Camera::Describe(Describer<Camera>& d) {
    d.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("depth", &Camera::depth);
}

Ray Camera::ScreenPointToRay(Vec2 pixel) const {
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    // Camera frame: +x right, +y up, +z forward.
    float nx = (pixel.x / w) * 2 - 1, ny = (pixel.y / h) * 2 - 1;
    // The field of view is vertical, so only x is widened by the aspect ratio. At 60 degrees and
    // 1600 x 900, the right edge's middle gives x = 0.577 * 1.778 = 1.026.
    Vec3 local{nx * tanHalf * (w / h), ny * tanHalf, 1};
    const Transform& t = Pose();
    Vec3 dir = t.TransformDirection(local).Normalized();
    // The near plane is flat, so a slanted ray travels further than nearClip to reach it. With
    // nearClip 0.3 and a ray 30 degrees off the axis, that is 0.3 / 0.866 = 0.346 m.
    return {t.Position() + dir * (nearClip / Dot(dir, t.Forward())), dir};
}

Camera* Camera::Main() {
    Camera* best = nullptr;
    bool bestTagged = false;
    Engine::Current().ForEachActiveObject([&](SceneObject& o) {
        auto* c = o.GetComponent<Camera>();
        if (!c || !c->Enabled()) return;
        bool tagged = o.CompareTag("MainCamera");
        // The tag outranks depth: a tagged camera at depth 0 beats an untagged one at depth 10,
        // whichever is visited first. With equal tags the greater depth wins, and a full tie keeps
        // the camera visited first.
        if (!best || (tagged && !bestTagged) || (tagged == bestTagged && c->depth > best->depth)) {
            best = c;
            bestTagged = tagged;
        }
    });
    return best;
}

void MeshRenderer::Describe(Describer<MeshRenderer>& d) {
    d.Field("color", &MeshRenderer::color)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("cullBackFaces", &MeshRenderer::cullBackFaces)
        .Field("pattern", &MeshRenderer::pattern)
        .Field("emission", &MeshRenderer::emission);
}

void DirectionalLight::Describe(Describer<DirectionalLight>& d) {
    d.Field("intensity", &DirectionalLight::intensity)
        .Field("color", &DirectionalLight::color)
        .Field("ambient", &DirectionalLight::ambient)
        .Field("fogColor", &DirectionalLight::fogColor)
        .Field("fogStart", &DirectionalLight::fogStart)
        .Field("fogEnd", &DirectionalLight::fogEnd)
        .Field("sunSize", &DirectionalLight::sunSize)
        .Field("cloudColor", &DirectionalLight::cloudColor)
        .Field("cloudCover", &DirectionalLight::cloudCover)
        .Field("ground", &DirectionalLight::ground)
        .Field("groundHeight", &DirectionalLight::groundHeight)
        .Field("groundColor", &DirectionalLight::groundColor)
        .Field("groundAccent", &DirectionalLight::groundAccent);
}

GraphicsQualityLevel LevelOf(GraphicsQuality quality) {
    switch (quality) {
        // The shadow box spans about 1.2 times the shadow distance each way from its centre.
        // A software rasteriser fills the whole map each frame, so the lower levels keep it small
        // and the box short enough that a car's shadow still has a few texels across.
        // Low leaves the surfaces plain; glowing ones still glow.
        case GraphicsQuality::Low: return {512, 30, 600, 1, false};
        // The fifth member is left to its default, so patterns stay on here and for High. By the
        // box size above, a texel covers 2 * 1.2 * 40 / 512 = 0.19 m, against 0.06 m for High.
        case GraphicsQuality::Medium: return {512, 40, 1000, 1};
        case GraphicsQuality::High: return {2048, 50, 1800, 9};
    }
    return {};
}

std::optional<GraphicsQuality> GraphicsQualityNamed(std::string_view name) {
    // Matching goes through NameOf, so the spelling lives in one place and is case-sensitive:
    // "High" finds nothing. A new level must join this list too.
    for (GraphicsQuality q : {GraphicsQuality::Low, GraphicsQuality::Medium, GraphicsQuality::High})
        if (name == NameOf(q)) return q;
    return std::nullopt;
}

const char* NameOf(GraphicsQuality quality) {
    switch (quality) {
        case GraphicsQuality::Low: return "low";
        case GraphicsQuality::Medium: return "medium";
        case GraphicsQuality::High: return "high";
    }
    return "medium";
}

GraphicsQuality StoredGraphicsQuality() {
    SettingsRead read = Settings::Store().Read(kGraphicsQualityKey);
    if (!read.value) return kDefaultGraphicsQuality;
    const int* stored = std::get_if<int>(&*read.value);
    // Checked before the cast below, since LevelOf and NameOf know only these three values; the
    // bound 2 must follow the enum.
    if (!stored || *stored < 0 || *stored > 2) {
        Log::Info(std::string("graphics quality: the stored value is not 0, 1 or 2; using ") +
                  NameOf(kDefaultGraphicsQuality));
        return kDefaultGraphicsQuality;
    }
    return static_cast<GraphicsQuality>(*stored);
}

}  // namespace stuntway
