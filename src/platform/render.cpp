#include "platform/render.h"

#include "core/engine.h"

namespace stuntway {

void Camera::Describe(Describer<Camera>& d) {
    d.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("depth", &Camera::depth);
}

Camera* Camera::Main() {
    Camera* best = nullptr;
    bool bestTagged = false;
    Engine::Current().ForEachObject([&](SceneObject& o) {
        if (!o.ActiveInHierarchy()) return;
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
