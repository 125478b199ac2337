/*
 * Turns JSON text into checked vehicle models, all or nothing: values gather in a local model over
 * the defaults, and the caller's copy is written only once every check has passed. A Reader goes
 * through the whole document and keeps the first problem it meets, so later checks need no early
 * exits. The loader runs this over a fixed run of numbered files and fills a slot for each one,
 * good or bad, so a model's index in the result is its number.
 */
#include "vehicles/vehicle_models.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/data_file.h"
#include "platform/content_dir.h"

namespace stuntway {
namespace {

using json = nlohmann::json;

// Bounds both the "model" values accepted and the loader's loop, so raising it calls for a file
// for each new number.
constexpr int kModelCount = 27;
// The loader hands this limit to the file read, and the parser tests it again for text that
// reaches it by another way.
constexpr std::size_t kMaxFileBytes = 256 << 10;   // a model is about a kilobyte

struct StyleName {
    const char* name;
    BodyStyle style;
};
// Names match exactly, case included. A new BodyStyle can't be chosen from a file until it has a
// row here.
constexpr StyleName kStyles[] = {
    {"sedan", BodyStyle::Sedan},   {"hatch", BodyStyle::Hatch},   {"sport", BodyStyle::Sport},
    {"muscle", BodyStyle::Muscle}, {"pickup", BodyStyle::Pickup}, {"buggy", BodyStyle::Buggy},
    {"truck", BodyStyle::Truck},   {"van", BodyStyle::Van},       {"rally", BodyStyle::Rally},
    {"police", BodyStyle::Police}, {"taxi", BodyStyle::Taxi},
};

struct LiveryName {
    const char* name;
    Livery livery;
};
constexpr LiveryName kLiveries[] = {
    {"plain", Livery::Plain},     {"stripes", Livery::Stripes}, {"side", Livery::SideStripe},
    {"twotone", Livery::TwoTone}, {"numbers", Livery::Numbers},
};

// Reads checked values out of one file, remembering the first problem.
class Reader {
public:
    explicit Reader(std::string label) : mLabel(std::move(label)) {}
    bool Ok() const { return mError.empty(); }
    const std::string& Error() const { return mError; }
    // Later problems are dropped, so the message names the earliest failed check in reading order,
    // as in "label: spec.mass: missing".
    void Fail(const std::string& entry, const std::string& problem) {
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
        // The range is tested on the double, before narrowing, so 1e300 is refused here and never
        // reaches the float conversion. `out` keeps its old value on every failure.
        double v = it->get<double>();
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
        if (it == obj.end()) return;
        if (!it->is_array() || it->size() != 3) return Fail(where + "." + key, "must be 3 numbers");
        // Entries are stored as they pass, so a bad third one leaves the first two changed. The
        // recorded failure then keeps the whole model from the caller.
        for (int i = 0; i < 3; ++i) {
            const json& e = (*it)[i];
            if (!e.is_number() || !std::isfinite(e.get<double>()) || e.get<double>() < lo ||
                e.get<double>() > hi)
                return Fail(where + "." + key, "entries must be numbers in range");
            out[i] = e.get<float>();
        }
    }
    void Colour(const json& obj, const char* key, Color& out, const std::string& where) {
        // Seeded with the current colour, so an absent key gives the same one back. Files hold no
        // alpha; it is set to 1 either way.
        float c[3] = {out.r, out.g, out.b};
        Triple(obj, key, 0, 1, c, where);
        out = Color(c[0], c[1], c[2], 1);
    }

private:
    std::string mLabel;
    std::string mError;
};

}  // namespace

bool ParseVehicleModel(const std::string& text, const std::string& label, VehicleModel& out,
                       std::string* error) {
    Reader r(label);
    if (text.size() > kMaxFileBytes) {
        if (error) *error = label + ": is larger than " + ByteSizeText(kMaxFileBytes);
        return false;
    }
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {   // syntax errors, and numbers past a double too
        if (error) *error = label + ": not valid JSON (" + e.what() + ")";
        return false;
    }
    // An array or a bare number is valid JSON too; stopping here gives one clear message instead
    // of a missing "model".
    if (!doc.is_object()) {
        if (error) *error = label + ": not a JSON object";
        return false;
    }
    VehicleModel m;
    // Compared as written, so that a number past an int cannot wrap onto its file's model.
    if (auto it = doc.find("model"); it == doc.end() || !it->is_number_integer()) {
        r.Fail("model", "missing or not an integer");
    } else if (it->is_number_unsigned() ? it->get<unsigned long long>() >= unsigned(kModelCount)
                                        : it->get<long long>() < 0) {
        // For example 4294967299 would narrow to 3 on a 32-bit int; compared at full width it is
        // refused. The parser stores non-negative integers as unsigned, so the signed case has
        // only negatives to catch.
        r.Fail("model", it->dump() + " is outside 0.." + std::to_string(kModelCount - 1));
    } else {
        // The value is within 0..26 here, so the conversion loses nothing. A 3.0 has already
        // failed, being a float to the parser.
        m.model = it->get<int>();
    }
    if (auto it = doc.find("name"); it != doc.end()) {
        if (!it->is_string()) r.Fail("name", "must be a text");
        else if (it->get_ref<const std::string&>().size() > 200)
            r.Fail("name", "is longer than 200 characters");
        else m.name = it->get<std::string>();
    }

    auto look = doc.find("look");
    if (look == doc.end() || !look->is_object()) {
        r.Fail("look", "missing or not an object");
    } else {
        auto style = look->find("style");
        bool known = false;
        if (style != look->end() && style->is_string())
            for (const StyleName& s : kStyles)
                if (style->get<std::string>() == s.name) m.style = s.style, known = true;
        // One message covers an absent style, one that is not a string and one with no row in the
        // table.
        if (!known) r.Fail("look.style", "missing or not a known body style");
        r.Colour(*look, "body", m.body, "look");
        r.Colour(*look, "accent", m.accent, "look");
        r.Colour(*look, "glass", m.glass, "look");
        // Must stand between the two reads: after "body", so that a red car gets a red roof and
        // not the default grey, and before "roof", which keeps this value when its key is absent.
        m.roof = m.body;
        r.Colour(*look, "roof", m.roof, "look");
        r.Colour(*look, "rim", m.rim, "look");
        // Absence keeps Plain, but a livery that is present and unknown fails the file.
        if (auto it = look->find("livery"); it != look->end()) {
            bool found = false;
            if (it->is_string())
                for (const LiveryName& l : kLiveries)
                    if (it->get_ref<const std::string&>() == l.name) m.livery = l.livery, found = true;
            if (!found) r.Fail("look.livery", "not a known livery");
        }
        if (auto it = look->find("number"); it != look->end()) {
            // Compared as written, like the model number.
            const bool inRange = it->is_number_unsigned() ? it->get<unsigned long long>() <= 99
                                 : it->is_number_integer()
                                     ? it->get<long long>() >= 0 && it->get<long long>() <= 99
                                     : false;
            if (!inRange)
                r.Fail("look.number", "must be a whole number in 0..99");
            else m.number = it->get<int>();
        }
        if (auto it = look->find("spoiler"); it != look->end()) {
            // Three states: true gives 1, false gives 0, and an absent key leaves -1 for the style
            // to decide.
            if (it->is_boolean()) m.spoiler = it->get<bool>() ? 1 : 0;
            else r.Fail("look.spoiler", "must be true or false");
        }
    }

    auto spec = doc.find("spec");
    if (spec == doc.end() || !spec->is_object()) {
        r.Fail("spec", "missing or not an object");
    } else {
        // Starts from VehicleSpec's own defaults, which absent keys keep. Only mass and
        // engineTorque pass false for `optional` and so must be given.
        VehicleSpec& v = m.spec;
        const json& o = *spec;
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
        // Triple works on a plain array, so the default goes in and comes back unchanged when the
        // key is absent.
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
    if (!r.Ok()) {
        if (error) *error = r.Error();
        return false;
    }
    // The only write to `out`: after any failure the caller's model is as it was.
    out = std::move(m);
    return true;
}

std::string VehicleFilePath(int model) {
    char name[16];
    // Pads to two digits, so model 3 reads vehicles/03.json under the content directory.
    std::snprintf(name, sizeof name, "%02d.json", model);
    return ContentDir() + "/vehicles/" + name;
}

std::vector<VehicleModel> LoadVehicleModels(std::string* errors) {
    std::vector<VehicleModel> models;
    for (int n = 0; n < kModelCount; ++n) {
        // The fallback is made first, so whatever fails below, slot 7 still holds number 7 and the
        // name "Vehicle 7".
        VehicleModel m;
        m.model = n;
        m.name = "Vehicle " + std::to_string(n);
        std::string path = VehicleFilePath(n);
        std::string text;
        std::string error = ReadDataFile(path, kMaxFileBytes, text);
        if (!error.empty()) {
            error = path + ": " + error;
        } else {
            VehicleModel parsed;
            // `error` is empty on entry and stays so on success, which is how the code below knows
            // there is nothing to report.
            if (!ParseVehicleModel(text, path, parsed, &error)) {
                // error says why
            } else if (parsed.model != n) {
                // If 05.json says model 7, slot 5 keeps its fallback; accepting it would put two
                // entries numbered 7 in the list.
                error = path + ": model: " + std::to_string(parsed.model) + " does not match its file";
            } else {
                // Replaces the fallback whole, its name included: a file without a name ends up as
                // "Vehicle", with no number.
                m = std::move(parsed);
            }
        }
        if (!error.empty() && errors) *errors += error + "\n";
        // Reached on every path, which keeps models[n].model equal to n.
        models.push_back(std::move(m));
    }
    return models;
}

}  // namespace stuntway
