// The bike-choice menu "BikeMenu": the three bikes on show side by side and the phone that
// stands for the touch controls, each with a collider under the name startScript looks for, the
// swaying menu camera and the "MOTOVRAK" titles. A press on a bike loads its demo scene; the
// back button and Escape go back to the main menu "User".
#include "art/names.h"
#include "bike/bike_controller.h"
#include "bike/bike_factory.h"
#include "bike/start_script.h"
#include "game_flow/scene_helpers.h"
#include "kits/vehicle/wheel_collider.h"
#include "platform/input.h"
#include "platform/physics3d.h"
#include "platform/render.h"
#include "scenes/scenes.h"
#include "scenes/ui_builder.h"

namespace stuntway {
namespace {

// Escape leaves the menu for the main menu.
class BikeMenuEscape : public Component {
    SW_COMPONENT(BikeMenuEscape)
public:
    static void Describe(Describer<BikeMenuEscape>& d) { d.Field("scene", &BikeMenuEscape::scene); }
    int scene = scene_index::kUser;
    void OnFrame() override {
        if (Input::GetKeyDown(Key::Escape)) LoadScene(scene);
    }
};

SceneObject& Block(SceneObject* parent, const char* name, Vec3 position, Vec3 size, Color color,
                   MeshShape shape = MeshShape::Box) {
    SceneObject& o = parent ? parent->AddChild(name) : CreateObject(name);
    if (parent) o.Pose().SetLocalPosition(position);
    else o.Pose().SetPosition(position);
    o.Pose().SetLocalScale(size);
    auto& r = o.AddComponent<MeshRenderer>();
    r.shape = shape;
    r.color = color;
    return o;
}

// A bike on show: built like a ridden one, then held still, with a pick box under its name.
void ShowBike(const char* file, const char* pickName, Vec3 position, float yaw) {
    SceneObject* bike = BuildBikeFromContent(file, pickName, position, yaw);
    if (!bike) return;
    if (auto* c = bike->GetComponent<BikeController>()) c->SetEnabled(false);
    if (auto* body = bike->GetComponent<RigidBody>()) body->isKinematic = true;
    std::vector<WheelCollider*> wheels;
    bike->GetComponentsInChildren(wheels, true);
    for (WheelCollider* w : wheels) w->SetEnabled(false);
    // The whole bike answers a press, not only its body box.
    auto& pick = bike->AddComponent<BoxCollider>();
    pick.size = {0.9f, 1.3f, 2.3f};
    pick.center = {0, 0.1f, 0};
}

void BuildShowroom() {
    SceneObject& sun = CreateObject("Sun");
    sun.Pose().SetEulerAngles({40, 20, 0});
    auto& light = sun.AddComponent<DirectionalLight>();
    light.ambient = {0.45f, 0.4f, 0.5f, 1};
    // Dusk: the violet overhead (the camera's background) fades to a warm horizon.
    light.fogColor = {0.86f, 0.48f, 0.4f, 1};
    light.cloudColor = {0.95f, 0.6f, 0.55f, 1};
    light.cloudCover = 0.3f;

    SceneObject& floor = Block(nullptr, "Floor", {0, -0.5f, 4}, {40, 1, 30},
                               Color{0.24f, 0.2f, 0.3f, 1});
    floor.AddComponent<BoxCollider>();
    Block(nullptr, "Stage", {0, -0.02f, 1}, {15, 0.06f, 5}, Color{0.55f, 0.3f, 0.75f, 1},
          MeshShape::Cylinder);
    Block(nullptr, "BackWall", {0, 4, 14}, {40, 9, 0.5f}, Color{0.98f, 0.55f, 0.25f, 1});
    for (int i = 0; i < 5; ++i)
        Block(nullptr, "Stripe", {-12.0f + i * 6, 4, 13.7f}, {0.6f, 9, 0.1f},
              Color{1.0f, 0.8f, 0.2f, 1});

    const float y = 0.95f;
    ShowBike("sport", "bikeSport", {-3.4f, y, 1}, 60);
    ShowBike("chopper", "bikeChop", {-0.4f, y, 1}, 60);
    ShowBike("motard", "bikeMotard", {2.6f, y, 1}, 60);
}

SceneObject& BuildDevice() {
    // Upright and facing the camera: the sway turns it about its own vertical axis.
    SceneObject& device = Block(nullptr, "mobDevice", {5.6f, 1.35f, 1}, {0.9f, 1.8f, 0.12f},
                                Color{0.08f, 0.08f, 0.1f, 1});
    device.AddComponent<BoxCollider>();
    Block(&device, "Screen", {0, 0.02f, -0.55f}, {0.86f, 0.86f, 0.2f},
          Color{0.25f, 0.6f, 0.95f, 1});
    Block(&device, "PadLeft", {-0.25f, -0.25f, -0.65f}, {0.22f, 0.12f, 0.2f},
          Color{1, 1, 1, 1}, MeshShape::Cylinder);
    Block(&device, "PadRight", {0.25f, -0.25f, -0.65f}, {0.22f, 0.12f, 0.2f},
          Color{1, 0.4f, 0.3f, 1}, MeshShape::Cylinder);
    return device;
}

void BuildCanvas() {
    using namespace ui;
    SceneObject& canvas = MakeCanvas("BikeMenuCanvas", 0);
    // Captions under the bikes and the phone on the stage.
    struct Caption {
        const char* name;
        const char* text;
        float x;
    };
    const Caption captions[] = {{"SportCaption", "SPORT", -380},
                                {"ChopperCaption", "CHOPPER", -130},
                                {"MotardCaption", "MOTARD", 115},
                                {"TouchCaption", "TOUCH PADS", 370}};
    for (const Caption& c : captions) {
        Text& t = MakeText(canvas, c.name, Place::Centre({c.x, -215}, {240, 44}), c.text, 30,
                           palette::kYellow);
        t.bold = true;
    }
    Button& back = MakeButton(canvas, "BikeMenuBack", Place::At({0, 0}, {110, 60}, {170, 80}),
                              "BACK",
                              palette::kRed);
    auto& handling = back.Object().AddComponent<Handling>();
    handling.anim = &back.Object().AddComponent<Animator>();
    handling.anim->SetEnabled(false);
    OnClick(back, handling, "swtich", {Value(scene_index::kUser)});
}

}  // namespace

void BuildBikeMenuScene(Engine&) {
    BuildShowroom();
    SceneObject& device = BuildDevice();

    SceneObject& cam = CreateObject("MenuCamera");
    cam.SetTag("MainCamera");
    cam.Pose().SetPosition({1.1f, 2.2f, -6.5f});
    cam.Pose().SetEulerAngles({10, 0, 0});
    auto& camera = cam.AddComponent<Camera>();
    camera.fieldOfView = 60;
    camera.background = {0.2f, 0.12f, 0.3f, 1};

    SceneObject& menu = CreateObject("BikeMenu");
    auto& choice = menu.AddComponent<startScript>();
    choice.menuCam = &cam;
    choice.mobileDevice = &device;
    menu.AddComponent<BikeMenuEscape>();
    BuildCanvas();
}

}  // namespace stuntway
