#include "track/nitro.h"

#include <cstdio>

#include "core/log.h"
#include "core/scene_query.h"
#include "core/time.h"
#include "platform/physics3d.h"
#include "platform/render.h"
#include "track/wreck.h"

namespace stuntway {
namespace {

// Every pick-up zooms the same camera each frame: one answer for all of them.
Camera* MainCamera() {
    static HeldSearch<Camera> held;
    return held.Find([] { return Camera::Main(); });
}

}  // namespace

void nos::Describe(Describer<nos>& d) {
    d.Field("Max", &nos::Max)
        .Field("Min", &nos::Min)
        .Field("t", &nos::t)
        .Static("NOS", &nos::NOS)
        .Static("NOSBACK", &nos::NOSBACK)
        .Handler("NOSDESTROY", &nos::NOSDESTROY);
}

void nos::OnTriggerEnter(const ColliderHit& hit) {
    // The vehicle is the root above the collider's own object (wheels and body parts are its
    // children); a collider without a parent belongs to no vehicle.
    SceneObject* collider = hit.object.TryGet();
    if (!collider || !collider->Parent()) return;
    SceneObject& root = collider->Parent()->Root();
    Log::Info("Nos :" + root.Name() + " (" + root.Tag() + ")");
    if (!root.CompareTag("Player") || IsWrecked(root)) return;
    if (auto* body = root.GetComponent<RigidBody>())
        body->AddForce(Pose().Forward() * (30000.0f * Time::DeltaTime()), ForceMode::Acceleration);
    NOS = true;
    NOSDESTROY();
    Log::Info("Nos");
}

void nos::NOSDESTROY() {
    if (auto* r = Object().GetComponent<MeshRenderer>()) r->SetEnabled(false);
}

void nos::OnFrame() {
    if (!NOS) return;
    Camera* cam = MainCamera();
    if (!cam) return;
    char line[48];
    std::snprintf(line, sizeof line, "NOS :%g", cam->fieldOfView);
    Log::Info(line);
    cam->fieldOfView = Lerp(cam->fieldOfView, static_cast<float>(Max), Clamp01(t));
    t += 0.1f * Time::DeltaTime();
    if (cam->fieldOfView >= static_cast<float>(Max)) {
        NOS = false;
        cam->fieldOfView = 60;
    }
}

}  // namespace stuntway
