#include "bike/start_script.h"

#include <cmath>

#include "core/engine.h"
#include "core/time.h"
#include "platform/input.h"
#include "platform/overlay.h"
#include "platform/physics3d.h"
#include "platform/render.h"

namespace stuntway {
namespace {

// Further than anything in the menu.
constexpr float kPickDistance = 10000;

// Turns `object` about its own vertical axis by `rate` degrees per second, then turns the rate
// round where the yaw reaches 1 to 5 degrees: the object swings between 359 and 1 degrees.
void Sway(const Handle<SceneObject>& object, float& rate, float back, float forth) {
    if (!object) return;
    Transform& pose = object->Pose();
    pose.Rotate(Vec3{0, rate * Time::DeltaTime(), 0});
    float yaw = pose.EulerAngles().y;
    if (yaw >= 1 && yaw <= 5) rate = back;
    if (yaw >= 5 && yaw <= 359) rate = forth;
}

}  // namespace

void startScript::Describe(Describer<startScript>& d) {
    d.Field("camShift", &startScript::camShift)
        .Field("devShift", &startScript::devShift)
        .Field("menuCam", &startScript::menuCam)
        .Field("mobileDevice", &startScript::mobileDevice);
}

const char* startScript::DemoSceneFor(std::string_view hitName) {
    if (hitName == "bikeSport") return "BikeSport";
    if (hitName == "bikeChop") return "BikeChopper";
    if (hitName == "bikeMotard") return "BikeMotard";
    if (hitName == "mobDevice") return "BikeMobile";
    return nullptr;
}

void startScript::OnFrame() {
    Sway(menuCam, camShift, -0.25f, 0.25f);
    Sway(mobileDevice, devShift, -10.5f, 10.5f);

    if (!Input::GetMouseButtonDown(0)) return;
    Camera* cam = Camera::Main();
    if (!cam) return;
    Ray ray = cam->ScreenPointToRay(Input::PointerPosition());
    RaycastHit hit;
    if (!Physics::Raycast(ray.origin, ray.direction, kPickDistance, &hit) || !hit.object) return;
    if (const char* scene = DemoSceneFor(hit.object->Name())) LoadScene(scene);
}

void startScript::OnOverlay() {
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    OverlayStyle big = Overlay::LabelStyle();
    big.fontSize = 40;
    big.textColor = Color::White();
    // The boxes are narrower than the titles: they run on to the right rather than break.
    big.wordWrap = false;
    OverlayStyle small = big;
    small.fontSize = 30;
    Overlay::Label({w / 2.5f, std::trunc(h / 20), 100, 90}, "Welcome to", big);
    Overlay::Label({w / 3.2f, std::trunc(h / 7), 100, 90}, "MOTOVRAK", big);
    Overlay::Label({w / 2.6f, h / 1.1f, 100, 90}, "Choose your bike", small);
}

}  // namespace stuntway
