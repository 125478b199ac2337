/*
 * Eases an orbit rate and the main camera's field of view towards goals chosen by the primary
 * button, then turns this object about a point fixed at start. The rate carries over between
 * frames, so a fast spin fades after release instead of stopping dead.
 */
#include "bike/camorbit.h"

#include "core/log.h"
#include "core/time.h"
#include "platform/input.h"
#include "platform/render.h"

namespace stuntway {

void camorbit::Describe(Describer<camorbit>& d) {
    d.Field("target", &camorbit::target)
        .Field("point", &camorbit::point)
        .Field("x", &camorbit::x)
        .Field("cameraRotateSpeed", &camorbit::cameraRotateSpeed);
}

void camorbit::OnStart() {
    // Without a target the orbit keeps the point it was given.
    if (target) point = target->Pose().Position();
    else Log::Error("camorbit on " + Object().Name() + ": no target, circling " + ToString(point));
    Pose().LookAt(point);
}

void camorbit::OnFrame() {
    float dt = Time::DeltaTime();
    Camera* cam = Camera::Main();
    float goal;
    if (Input::GetMouseButton(0)) {
        float mouse = Clamp(Input::GetAxis("Mouse X"), -2, 2);
        // At a frame time of 0.02 s the factor is 0.1, so a tenth of the gap closes.
        x = Lerp(x, mouse * cameraRotateSpeed, Clamp01(dt * 5));
        if (cam) cam->fieldOfView = Clamp(cam->fieldOfView, 50, 60);
        goal = 50;
    } else {
        x = Lerp(x, cameraRotateSpeed * 0.02f, Clamp01(dt * 10));
        goal = 60;
    }
    if (cam) cam->fieldOfView = Lerp(cam->fieldOfView, goal, Clamp01(dt));
    Pose().RotateAround(point, Vec3::Up(), x);
}

}  // namespace stuntway
