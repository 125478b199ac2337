/*
 * Turns numbered JSON files into vehicle models and builds a drivable scene object from one.
 * LoadVehicleModels walks the vehicle numbers, finds each file through VehicleFilePath and hands
 * its text to ParseVehicleModel, which uses a Reader to range-check values and fill a model
 * completely or reject it. BuildVehicleModel then takes one model, sets up physics, collider,
 * controller and sound, and calls BuildBody to assemble the visible car from coloured boxes. The
 * same body size drives the collider and the boxes, so the shape seen and the shape hit scale
 * together.
 */
#include "scenes/play_menu_vehicles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/engine.h"
#include "game_flow/vehicle_sound.h"
#include "platform/physics3d.h"
#include "platform/render.h"

namespace stuntway {
namespace {

using json = nlohmann::json;

struct StyleName {
    const char* name;
    BodyStyle style;
};
// Spellings accepted for "look.style". The comparison is exact, so "Sedan" is refused while
// "sedan" matches. A new style needs a row here to be loadable and a case in BuildBody to be
// drawn.
constexpr StyleName kStyles[] = {
    {"sedan", BodyStyle::Sedan},   {"hatch", BodyStyle::Hatch},   {"sport", BodyStyle::Sport},
    {"muscle", BodyStyle::Muscle}, {"pickup", BodyStyle::Pickup}, {"buggy", BodyStyle::Buggy},
    {"truck", BodyStyle::Truck},   {"van", BodyStyle::Van},       {"rally", BodyStyle::Rally},
    {"police", BodyStyle::Police}, {"taxi", BodyStyle::Taxi},
};

// Reads checked values out of one file, remembering the first problem.
class Reader {
public:
    explicit Reader(std::string label) : mLabel(std::move(label)) {}
    // An empty message is the success flag, so Fail must be given text that leaves mError
    // non-empty; the separators it adds guarantee that.
    bool Ok() const { return mError.empty(); }
    const std::string& Error() const { return mError; }
    void Fail(const std::string& entry, const std::string& problem) {
        // Later failures are dropped because checking carries on after the first one. The result
        // reads label, entry, problem, for example "07.json: spec.mass: missing" when the label is
        // "07.json".
        if (mError.empty()) mError = mLabel + ": " + entry + ": " + problem;
    }

    // A number in [lo, hi]; absent keeps `out` when `optional`.
    void Number(const json& obj, const char* key, float lo, float hi, float& out,
                const std::string& where, bool optional = true) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (!optional) Fail(where + "." + key, "missing");
            return;
        }
        if (!it->is_number()) return Fail(where + "." + key, "must be a number");
        // Checked as a double before narrowing, so a value too large for a float is refused by the
        // range test and never reaches the cast.
        double v = it->get<double>();
        // NaN compares false against both bounds, so it needs the separate isfinite test. A mass
        // of 50 with bounds 100 and 20000 yields "50 is outside 100..20000".
        if (!std::isfinite(v) || v < lo || v > hi) {
            std::ostringstream s;
            s << v << " is outside " << lo << ".." << hi;
            return Fail(where + "." + key, s.str());
        }
        out = static_cast<float>(v);
    }
    void Triple(const json& obj, const char* key, float lo, float hi, float out[3],
                const std::string& where) {
        auto it = obj.find(key);
        // An absent array is no error: the caller preloads out with defaults, and those stay.
        if (it == obj.end()) return;
        if (!it->is_array() || it->size() != 3) return Fail(where + "." + key, "must be 3 numbers");
        for (int i = 0; i < 3; ++i) {
            const json& e = (*it)[i];
            if (!e.is_number() || !std::isfinite(e.get<double>()) || e.get<double>() < lo ||
                e.get<double>() > hi)
                return Fail(where + "." + key, "entries must be numbers in range");
            // Entries are stored as they pass, so a bad third entry leaves the first two already
            // replaced. That does not reach the caller's model, since the recorded failure makes
            // ParseVehicleModel discard the whole working copy.
            out[i] = e.get<float>();
        }
    }
    void Colour(const json& obj, const char* key, Color& out, const std::string& where) {
        // Seeding with the current colour is what keeps the default when the key is absent. Alpha
        // is not read from the file and ends up as 1 either way.
        float c[3] = {out.r, out.g, out.b};
        Triple(obj, key, 0, 1, c, where);
        out = Color(c[0], c[1], c[2], 1);
    }

private:
    std::string mLabel;
    std::string mError;
};

std::string ContentDir() {
    // The environment variable wins over the compiled-in directory, but only when it is non-empty;
    // setting it to an empty string counts as unset.
    if (const char* env = std::getenv("STUNTWAY_CONTENT_DIR"); env && *env) return env;
    return STUNTWAY_CONTENT_DIR;
}

// Scales red, green and blue and leaves alpha alone. Nothing is clamped, so factors above 1 can
// push a channel past 1.
Color Shade(Color c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); }

// Adds one visible part as a child of root. The size is applied as local scale and no collider is
// added, so parts that stick out of the body do not change the car's collision box.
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
    // The root sits at the collider's centre, so the underside is half a height below it. With h =
    // 1.2 this is -0.6, and part heights below are written as offsets up from it.
    const float floorY = -h * 0.5f;
    // The painted lower hull, raised 0.05 off the floor. With h = 1.2, lower(0.6, l) spans y from
    // -0.55 to 0.05.
    auto lower = [&](float height, float length, float zOff = 0) {
        Box(root, "Body", {0, floorY + height * 0.5f + 0.05f, zOff}, {w, height, length}, body);
    };
    auto cabin = [&](float width, float height, float length, float zOff, Color c) {
        // The cabin starts at the top of a hull that is half the body height: with h = 1.2 that is
        // 0.05, matching the example for lower. The base does not follow the height passed to
        // lower, so changing a hull's height does not move its cabin.
        float base = floorY + 0.05f + h * 0.5f;
        Box(root, "Cabin", {0, base + height * 0.5f, zOff}, {width, height, length}, c);
        // Set 0.01 ahead of the cabin's front face with a depth of 0.04, so 0.03 stands proud and
        // the glass is not hidden inside the cabin.
        Box(root, "Windscreen", {0, base + height * 0.5f, zOff + length * 0.5f + 0.01f},
            {width * 0.9f, height * 0.75f, 0.04f}, glass);
        // One box makes the glass on both sides: it is 0.02 wider than the cabin and shows 0.01 on
        // each flank. The same trick paints the van stripe, rally number, police doors and taxi
        // checker across both sides of the hull.
        Box(root, "SideGlass", {0, base + height * 0.55f, zOff}, {width + 0.02f, height * 0.5f, length * 0.8f},
            glass);
    };
    // Each bumper is centred on the end face, so half of its 0.18 depth, 0.09, projects beyond the
    // body length.
    auto bumpers = [&](Color c) {
        Box(root, "FrontBumper", {0, floorY + 0.25f, l * 0.5f}, {w * 1.02f, 0.22f, 0.18f}, c);
        Box(root, "RearBumper", {0, floorY + 0.25f, -l * 0.5f}, {w * 1.02f, 0.22f, 0.18f}, c);
    };
    // The lamps' inner faces lie on the end faces of the body and their full 0.04 depth projects.
    auto lights = [&] {
        Box(root, "HeadlightL", {-w * 0.33f, floorY + h * 0.38f, l * 0.5f + 0.02f}, {0.35f, 0.12f, 0.04f},
            Color(1, 0.97f, 0.8f));
        Box(root, "HeadlightR", {w * 0.33f, floorY + h * 0.38f, l * 0.5f + 0.02f}, {0.35f, 0.12f, 0.04f},
            Color(1, 0.97f, 0.8f));
        Box(root, "TailLights", {0, floorY + h * 0.38f, -l * 0.5f - 0.02f}, {w * 0.8f, 0.1f, 0.04f},
            Color(0.9f, 0.05f, 0.05f));
    };
    const Color roof = Shade(body, 0.85f);

    // There is no default case, so a style without its own case would get nothing but the lights.
    // Sport, buggy, truck and rally do not call bumpers.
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
            // The post joins hull and spoiler. With h = 1.2, measured from the floor, it runs from
            // 0.57 to 0.99, while the hull top is at 0.59 and the spoiler's underside at 0.99.
            Box(root, "SpoilerPost", {0, floorY + h * 0.65f, -l * 0.46f}, {0.1f, h * 0.35f, 0.1f}, accent);
            Box(root, "Stripe", {0, floorY + h * 0.5f + 0.06f, l * 0.25f}, {0.35f, 0.02f, l * 0.5f}, accent);
            break;
        case BodyStyle::Muscle:
            lower(h * 0.55f, l);
            cabin(w * 0.84f, h * 0.4f, l * 0.38f, -l * 0.1f, roof);
            Box(root, "Scoop", {0, floorY + h * 0.6f + 0.08f, l * 0.22f}, {w * 0.3f, 0.16f, l * 0.2f}, accent);
            // With h = 1 the hull tops out 0.60 above the floor and the stripes fill 0.60 to 0.62.
            // They run nearly the whole length, and the cabin box covers their middle.
            Box(root, "StripeL", {-w * 0.12f, floorY + h * 0.6f + 0.01f, 0}, {0.16f, 0.02f, l * 0.99f}, accent);
            Box(root, "StripeR", {w * 0.12f, floorY + h * 0.6f + 0.01f, 0}, {0.16f, 0.02f, l * 0.99f}, accent);
            bumpers(Shade(accent, 0.6f));
            break;
        case BodyStyle::Pickup:
            lower(h * 0.45f, l);
            cabin(w * 0.95f, h * 0.5f, l * 0.32f, l * 0.1f, roof);
            // The bed walls span z from -0.49 l to -0.07 l, starting just behind the cabin, whose
            // rear face is at -0.06 l. Moving or lengthening the cabin means adjusting these as
            // well.
            Box(root, "BedL", {-w * 0.47f, floorY + h * 0.6f, -l * 0.28f}, {0.08f, h * 0.2f, l * 0.42f}, body);
            Box(root, "BedR", {w * 0.47f, floorY + h * 0.6f, -l * 0.28f}, {0.08f, h * 0.2f, l * 0.42f}, body);
            Box(root, "RollBar", {0, floorY + h * 1.05f, -l * 0.07f}, {w * 0.9f, 0.1f, 0.1f}, accent);
            bumpers(accent);
            break;
        case BodyStyle::Buggy:
            Box(root, "Floor", {0, floorY + 0.2f, 0}, {w * 0.85f, 0.2f, l * 0.9f}, body);
            Box(root, "Nose", {0, floorY + 0.4f, l * 0.35f}, {w * 0.6f, 0.3f, l * 0.3f}, body);
            Box(root, "Engine", {0, floorY + 0.55f, -l * 0.33f}, {w * 0.5f, 0.5f, l * 0.25f}, accent);
            // Left and right cage posts. Each is h tall and centred at 0.75 h, so it ends 1.25 h
            // above the floor, where the top panel is centred; the cage therefore rises above the
            // collision box.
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
            // The two lamps leave a gap of 0.05 w at the middle. With h = 1 the roof is 1.0 above
            // the floor and the lamps span 0.94 to 1.06, so their lower half is sunk into it.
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

bool ParseVehicleModel(const std::string& text, const std::string& label, VehicleModel& out,
                       std::string* error) {
    Reader r(label);
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test catches along with valid JSON that is not an object.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = label + ": not a JSON object";
        return false;
    }
    // Everything is read into this copy, so out stays untouched on failure and optional keys keep
    // the defaults of VehicleModel.
    VehicleModel m;
    // Only a JSON integer counts; 7.0 is stored as a floating-point number and is refused.
    if (auto it = doc.find("model"); it != doc.end() && it->is_number_integer()) {
        m.model = it->get<int>();
    } else {
        r.Fail("model", "missing or not an integer");
    }
    // The name is optional, and one that is not a string is ignored without an error.
    if (auto it = doc.find("name"); it != doc.end() && it->is_string()) m.name = it->get<std::string>();

    auto look = doc.find("look");
    if (look == doc.end() || !look->is_object()) {
        r.Fail("look", "missing or not an object");
    } else {
        auto style = look->find("style");
        bool known = false;
        if (style != look->end() && style->is_string())
            for (const StyleName& s : kStyles)
                if (style->get<std::string>() == s.name) m.style = s.style, known = true;
        if (!known) r.Fail("look.style", "missing or not a known body style");
        r.Colour(*look, "body", m.body, "look");
        r.Colour(*look, "accent", m.accent, "look");
        r.Colour(*look, "glass", m.glass, "look");
    }

    auto spec = doc.find("spec");
    if (spec == doc.end() || !spec->is_object()) {
        r.Fail("spec", "missing or not an object");
    } else {
        VehicleSpec& v = m.spec;
        const json& o = *spec;
        // The final false makes mass and engineTorque required. The remaining numbers may be left
        // out and then keep their defaults, but a value that is present must still be in range.
        r.Number(o, "mass", 100, 20000, v.mass, "spec", false);
        r.Number(o, "engineTorque", 0, 50000, v.engineTorque, "spec", false);
        r.Number(o, "brakeTorque", 0, 100000, v.brakeTorque, "spec");
        r.Number(o, "topSpeed", 10, 600, v.topSpeed, "spec");
        r.Number(o, "maxSteerAngle", 1, 60, v.maxSteerAngle, "spec");
        r.Number(o, "highSpeedSteerAngle", 0, 60, v.highSpeedSteerAngle, "spec");
        r.Number(o, "wheelRadius", 0.1f, 1.5f, v.wheelRadius, "spec");
        r.Number(o, "suspensionDistance", 0.02f, 1.5f, v.suspensionDistance, "spec");
        r.Number(o, "suspensionSpring", 100, 1e6f, v.suspensionSpring, "spec");
        r.Number(o, "suspensionDamper", 0, 1e5f, v.suspensionDamper, "spec");
        r.Number(o, "forwardGrip", 0.05f, 5, v.forwardGrip, "spec");
        r.Number(o, "sidewaysGrip", 0.05f, 5, v.sidewaysGrip, "spec");
        r.Number(o, "driftRearSidewaysGrip", 0.05f, 5, v.driftRearSidewaysGrip, "spec");
        r.Number(o, "wheelBase", 0.5f, 10, v.wheelBase, "spec");
        r.Number(o, "trackWidth", 0.5f, 5, v.trackWidth, "spec");
        // Copying through an array lets Triple keep the current default when the key is absent;
        // the centre of mass below works the same way.
        float size[3] = {v.bodySize.x, v.bodySize.y, v.bodySize.z};
        r.Triple(o, "bodySize", 0.3f, 12, size, "spec");
        v.bodySize = {size[0], size[1], size[2]};
        float com[3] = {v.centerOfMassLocal.x, v.centerOfMassLocal.y, v.centerOfMassLocal.z};
        r.Triple(o, "centerOfMass", -5, 5, com, "spec");
        v.centerOfMassLocal = {com[0], com[1], com[2]};
        if (auto it = o.find("allWheelDrive"); it != o.end()) {
            if (it->is_boolean()) v.allWheelDrive = it->get<bool>();
            else r.Fail("spec.allWheelDrive", "must be true or false");
        }
    }
    // Checked once at the end, after all sections have run. The message reports the first problem
    // in reading order: model, look, then spec.
    if (!r.Ok()) {
        if (error) *error = r.Error();
        return false;
    }
    out = std::move(m);
    return true;
}

std::string VehicleFilePath(int model) {
    char name[16];
    // Pads to two digits, so model 7 maps to "07.json" and model 26 to "26.json".
    std::snprintf(name, sizeof name, "%02d.json", model);
    return ContentDir() + "/vehicles/" + name;
}

// Returns one entry per number from 0 to 26, in order, so an index into the result equals the
// vehicle number even when files are missing or bad. Problems are appended to errors, one line per
// file, and errors may be null.
std::vector<VehicleModel> LoadVehicleModels(std::string* errors) {
    std::vector<VehicleModel> models;
    for (int n = 0; n < 27; ++n) {
        VehicleModel m;
        m.model = n;
        m.name = "Vehicle " + std::to_string(n);
        std::string path = VehicleFilePath(n);
        std::ifstream file(path);
        std::string error;
        if (!file) {
            error = path + ": cannot be read";
        } else {
            std::stringstream text;
            text << file.rdbuf();
            VehicleModel parsed;
            if (!ParseVehicleModel(text.str(), path, parsed, &error)) {
                // error says why
            } else if (parsed.model != n) {
                error = path + ": model: " + std::to_string(parsed.model) + " does not match its file";
            } else {
                m = std::move(parsed);
            }
        }
        if (!error.empty() && errors) *errors += error + "\n";
        models.push_back(std::move(m));
    }
    return models;
}

// Builds the car under parent and returns its root, which carries the rigid body, controller and
// sound. The model is only read, so one model can be built repeatedly.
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
    // The collider takes the full body size with no offset set on the shell, which matches
    // BuildBody's assumption that the floor lies half a height below the root.
    shell.AddComponent<BoxCollider>().size = m.spec.bodySize;
    auto& car = root.AddComponent<VehicleController>();
    car.spec = m.spec;
    AddVehicleSound(root);
    BuildBody(root, m);
    return root;
}

}  // namespace stuntway
