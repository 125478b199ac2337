#include "vehicles/vehicle_look.h"

#include "core/engine.h"
#include "kits/vehicle/vehicle_controller.h"
#include "platform/physics3d.h"
#include "platform/render.h"
#include "vehicles/vehicle_sound.h"

namespace stuntway {
namespace {

Color Shade(Color c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); }

void Box(SceneObject& root, const char* name, Vec3 centre, Vec3 size, Color color) {
    SceneObject& part = root.AddChild(name);
    part.Pose().SetLocalPosition(centre);
    part.Pose().SetLocalScale(size);
    part.AddComponent<MeshRenderer>().color = color;
}

// The body as boxes in the root's frame: +z forward, y from the collider's centre.
void BuildBody(SceneObject& root, const VehicleModel& m) {
    const Vec3 s = m.spec.bodySize;
    const float w = s.x, h = s.y, l = s.z;
    const Color body = m.body, accent = m.accent, glass = m.glass;
    const float floorY = -h * 0.5f;
    auto lower = [&](float height, float length, float zOff = 0) {
        Box(root, "Body", {0, floorY + height * 0.5f + 0.05f, zOff}, {w, height, length}, body);
    };
    auto cabin = [&](float width, float height, float length, float zOff, Color c) {
        float base = floorY + 0.05f + h * 0.5f;
        Box(root, "Cabin", {0, base + height * 0.5f, zOff}, {width, height, length}, c);
        Box(root, "Windscreen", {0, base + height * 0.5f, zOff + length * 0.5f + 0.01f},
            {width * 0.9f, height * 0.75f, 0.04f}, glass);
        Box(root, "SideGlass", {0, base + height * 0.55f, zOff}, {width + 0.02f, height * 0.5f, length * 0.8f},
            glass);
    };
    auto bumpers = [&](Color c) {
        Box(root, "FrontBumper", {0, floorY + 0.25f, l * 0.5f}, {w * 1.02f, 0.22f, 0.18f}, c);
        Box(root, "RearBumper", {0, floorY + 0.25f, -l * 0.5f}, {w * 1.02f, 0.22f, 0.18f}, c);
    };
    auto lights = [&] {
        Box(root, "HeadlightL", {-w * 0.33f, floorY + h * 0.38f, l * 0.5f + 0.02f}, {0.35f, 0.12f, 0.04f},
            Color(1, 0.97f, 0.8f));
        Box(root, "HeadlightR", {w * 0.33f, floorY + h * 0.38f, l * 0.5f + 0.02f}, {0.35f, 0.12f, 0.04f},
            Color(1, 0.97f, 0.8f));
        Box(root, "TailLights", {0, floorY + h * 0.38f, -l * 0.5f - 0.02f}, {w * 0.8f, 0.1f, 0.04f},
            Color(0.9f, 0.05f, 0.05f));
    };
    const Color roof = Shade(body, 0.85f);

    switch (m.style) {
        case BodyStyle::Sedan:
            lower(h * 0.5f, l);
            cabin(w * 0.86f, h * 0.45f, l * 0.45f, -l * 0.05f, roof);
            bumpers(accent);
            break;
        case BodyStyle::Hatch:
            lower(h * 0.5f, l);
            cabin(w * 0.88f, h * 0.48f, l * 0.55f, -l * 0.12f, roof);
            bumpers(accent);
            break;
        case BodyStyle::Sport:
            lower(h * 0.45f, l);
            cabin(w * 0.8f, h * 0.38f, l * 0.35f, -l * 0.05f, glass);
            Box(root, "Spoiler", {0, floorY + h * 0.85f, -l * 0.46f}, {w * 0.95f, 0.06f, 0.35f}, accent);
            Box(root, "SpoilerPost", {0, floorY + h * 0.65f, -l * 0.46f}, {0.1f, h * 0.35f, 0.1f}, accent);
            Box(root, "Stripe", {0, floorY + h * 0.5f + 0.06f, l * 0.25f}, {0.35f, 0.02f, l * 0.5f}, accent);
            break;
        case BodyStyle::Muscle:
            lower(h * 0.55f, l);
            cabin(w * 0.84f, h * 0.4f, l * 0.38f, -l * 0.1f, roof);
            Box(root, "Scoop", {0, floorY + h * 0.6f + 0.08f, l * 0.22f}, {w * 0.3f, 0.16f, l * 0.2f}, accent);
            Box(root, "StripeL", {-w * 0.12f, floorY + h * 0.6f + 0.01f, 0}, {0.16f, 0.02f, l * 0.99f}, accent);
            Box(root, "StripeR", {w * 0.12f, floorY + h * 0.6f + 0.01f, 0}, {0.16f, 0.02f, l * 0.99f}, accent);
            bumpers(Shade(accent, 0.6f));
            break;
        case BodyStyle::Pickup:
            lower(h * 0.45f, l);
            cabin(w * 0.95f, h * 0.5f, l * 0.32f, l * 0.1f, roof);
            Box(root, "BedL", {-w * 0.47f, floorY + h * 0.6f, -l * 0.28f}, {0.08f, h * 0.2f, l * 0.42f}, body);
            Box(root, "BedR", {w * 0.47f, floorY + h * 0.6f, -l * 0.28f}, {0.08f, h * 0.2f, l * 0.42f}, body);
            Box(root, "RollBar", {0, floorY + h * 1.05f, -l * 0.07f}, {w * 0.9f, 0.1f, 0.1f}, accent);
            bumpers(accent);
            break;
        case BodyStyle::Buggy:
            Box(root, "Floor", {0, floorY + 0.2f, 0}, {w * 0.85f, 0.2f, l * 0.9f}, body);
            Box(root, "Nose", {0, floorY + 0.4f, l * 0.35f}, {w * 0.6f, 0.3f, l * 0.3f}, body);
            Box(root, "Engine", {0, floorY + 0.55f, -l * 0.33f}, {w * 0.5f, 0.5f, l * 0.25f}, accent);
            for (float x : {-1.0f, 1.0f}) {
                Box(root, "CageFront", {x * w * 0.38f, floorY + h * 0.75f, l * 0.1f}, {0.08f, h, 0.08f}, accent);
                Box(root, "CageRear", {x * w * 0.38f, floorY + h * 0.75f, -l * 0.18f}, {0.08f, h, 0.08f}, accent);
            }
            Box(root, "CageTop", {0, floorY + h * 1.25f, -l * 0.04f}, {w * 0.8f, 0.08f, l * 0.32f}, accent);
            Box(root, "Seat", {0, floorY + 0.5f, -l * 0.05f}, {w * 0.4f, 0.4f, 0.4f}, Color(0.1f, 0.1f, 0.1f));
            break;
        case BodyStyle::Truck:
            lower(h * 0.45f, l);
            cabin(w * 0.92f, h * 0.45f, l * 0.45f, -l * 0.02f, roof);
            Box(root, "BullBar", {0, floorY + h * 0.35f, l * 0.52f}, {w * 0.9f, h * 0.3f, 0.12f}, accent);
            Box(root, "LightBar", {0, floorY + h * 1.0f, l * 0.18f}, {w * 0.7f, 0.1f, 0.15f}, Color(1, 0.9f, 0.5f));
            Box(root, "Skid", {0, floorY + 0.08f, 0}, {w * 0.7f, 0.12f, l * 0.8f}, accent);
            break;
        case BodyStyle::Van:
            lower(h * 0.45f, l);
            cabin(w * 0.98f, h * 0.52f, l * 0.8f, -l * 0.08f, body);
            Box(root, "Stripe", {0, floorY + h * 0.5f, 0}, {w + 0.02f, 0.18f, l * 0.9f}, accent);
            bumpers(Shade(accent, 0.5f));
            break;
        case BodyStyle::Rally:
            lower(h * 0.5f, l);
            cabin(w * 0.86f, h * 0.46f, l * 0.5f, -l * 0.08f, roof);
            Box(root, "Wing", {0, floorY + h * 0.98f, -l * 0.42f}, {w * 0.9f, 0.06f, 0.3f}, accent);
            Box(root, "RoofScoop", {0, floorY + h * 0.98f, 0}, {0.3f, 0.1f, 0.4f}, accent);
            Box(root, "Number", {0, floorY + h * 0.5f, 0}, {w + 0.02f, 0.4f, 0.6f}, accent);
            break;
        case BodyStyle::Police:
            lower(h * 0.5f, l);
            cabin(w * 0.86f, h * 0.45f, l * 0.45f, -l * 0.05f, roof);
            Box(root, "Doors", {0, floorY + h * 0.35f, -l * 0.02f}, {w + 0.02f, h * 0.3f, l * 0.4f}, accent);
            Box(root, "SirenRed", {-w * 0.2f, floorY + h * 1.0f, -l * 0.05f}, {w * 0.35f, 0.12f, 0.22f},
                Color(0.95f, 0.1f, 0.1f));
            Box(root, "SirenBlue", {w * 0.2f, floorY + h * 1.0f, -l * 0.05f}, {w * 0.35f, 0.12f, 0.22f},
                Color(0.1f, 0.3f, 0.95f));
            bumpers(accent);
            break;
        case BodyStyle::Taxi:
            lower(h * 0.5f, l);
            cabin(w * 0.86f, h * 0.45f, l * 0.45f, -l * 0.05f, roof);
            Box(root, "Checker", {0, floorY + h * 0.42f, 0}, {w + 0.02f, 0.12f, l * 0.7f}, accent);
            Box(root, "RoofSign", {0, floorY + h * 1.02f, -l * 0.05f}, {w * 0.4f, 0.16f, 0.25f},
                Color(1, 1, 0.85f));
            bumpers(accent);
            break;
    }
    lights();
}

}  // namespace

SceneObject& BuildVehicleModel(const VehicleModel& m, SceneObject* parent) {
    SceneObject& root = CreateObject("Car" + std::to_string(m.model) + " " + m.name, parent);
    root.SetTag("Player");
    auto& body = root.AddComponent<RigidBody>();
    body.mass = m.spec.mass;
    body.drag = 0.05f;
    body.angularDrag = 0.5f;
    // The collision box sits on a child carrying the car's tag: zones read the tag of the
    // collider's own object, and a nitro pad finds the car as the root above that object.
    SceneObject& shell = root.AddChild("Body");
    shell.SetTag("Player");
    shell.AddComponent<BoxCollider>().size = m.spec.bodySize;
    auto& car = root.AddComponent<VehicleController>();
    car.spec = m.spec;
    AddVehicleSound(root);
    BuildBody(root, m);
    return root;
}

}  // namespace stuntway
