#include "platform/render.h"

#include <cmath>

#include "core/engine.h"
#include "core/scene_object.h"
#include "platform/input.h"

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
    Vec3 local{nx * tanHalf * (w / h), ny * tanHalf, 1};
    const Transform& t = Pose();
    Vec3 dir = t.TransformDirection(local).Normalized();
    return {t.Position() + dir * (nearClip / Dot(dir, t.Forward())), dir};
}

Camera* Camera::Main() {
    Camera* best = nullptr;
    bool bestTagged = false;
    Engine::Current().ForEachActiveObject([&](SceneObject& o) {
        auto* c = o.GetComponent<Camera>();
        if (!c || !c->Enabled()) return;
        bool tagged = o.CompareTag("MainCamera");
        if (!best || (tagged && !bestTagged) || (tagged == bestTagged && c->depth > best->depth)) {
            best = c;
            bestTagged = tagged;
        }
    });
    return best;
}

void MeshRenderer::Describe(Describer<MeshRenderer>& d) {
    d.Field("color", &MeshRenderer::color).Field("castShadows", &MeshRenderer::castShadows);
}

void DirectionalLight::Describe(Describer<DirectionalLight>& d) {
    d.Field("intensity", &DirectionalLight::intensity);
}

}  // namespace stuntway
