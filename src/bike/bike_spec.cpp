/*
 * Turns the JSON text of one bike into a BikeSpec, all or nothing. A bike name is checked and made
 * into a path, the file is read under a size cap, and its text goes to ParseBikeSpec, which looks
 * for repeated keys while parsing. One Reader then passes through every field and helper, filling
 * a local spec and remembering only the first failure. Reading therefore goes on after a problem,
 * but the spec reaches the caller only when nothing failed.
 */
#include "bike/bike_spec.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "core/data_file.h"
#include "core/log.h"
#include "platform/content_dir.h"

namespace stuntway {
namespace {

using json = nlohmann::json;

// 64 << 10 is 65536 bytes. ParseBikeSpec tests the cap again because its text need not have come
// through ReadDataFile.
constexpr std::size_t kMaxFileBytes = 64 << 10;   // a bike is about two kilobytes
constexpr std::size_t kMaxGears = 12;
constexpr std::size_t kMaxCurveKeys = 32;
// Counted in bytes, and also the length to which bike names and repeated keys are cut in error
// messages.
constexpr std::size_t kMaxNameLength = 64;

// Reads checked values out of one file, keeping the first problem only.
class Reader {
public:
    explicit Reader(std::string label) : mLabel(std::move(label)) {}
    bool Ok() const { return mError.empty(); }
    const std::string& Error() const { return mError; }
    // Later failures are dropped, so callers may keep reading after one and the message still
    // names the first in reading order.
    void Fail(const std::string& field, const std::string& problem) {
        if (mError.empty()) mError = mLabel + ": " + field + ": " + problem;
    }

    // Every key of `obj` must be one of `known`, so that a misspelt field is not ignored.
    void OnlyKnown(const json& obj, const std::set<std::string>& known, const std::string& where) {
        // The object must already be known to be one, since key() throws on iterators of other
        // JSON types. Keys come in sorted order, so of two unknown fields the alphabetically first
        // is reported, wherever it stands in the file.
        for (auto it = obj.begin(); it != obj.end(); ++it)
            if (!known.count(it.key())) Fail(Path(where, it.key()), "unknown field");
    }

    // A finite number in [lo, hi]; a missing one fails unless `optional` (then `out` stays).
    void Number(const json& obj, const char* key, double lo, double hi, float& out,
                const std::string& where, bool optional = false) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (!optional) Fail(Path(where, key), "missing");
            return;
        }
        Checked(*it, lo, hi, out, Path(where, key));
    }
    void Checked(const json& value, double lo, double hi, float& out, const std::string& field) {
        // Nothing is converted: the text "200" in quotes and the value true are both refused.
        if (!value.is_number()) return Fail(field, "must be a number");
        // The range is tested in double, before narrowing: with an upper bound of 1, the value
        // 1.00000001 is refused although it would round to exactly 1 as a float.
        double v = value.get<double>();
        // Both comparisons are false for a NaN, so without the finiteness test it would pass as in
        // range.
        if (!std::isfinite(v) || v < lo || v > hi) {
            std::ostringstream s;
            s << value.dump() << " is outside " << lo << " .. " << hi;
            return Fail(field, s.str());
        }
        out = static_cast<float>(v);
    }
    void Vector(const json& obj, const char* key, double lo, double hi, Vec3& out,
                const std::string& where) {
        auto it = obj.find(key);
        // Vectors are optional: an absent one leaves `out` at the value it came in with.
        if (it == obj.end()) return;
        std::string field = Path(where, key);
        if (!it->is_array() || it->size() != 3) return Fail(field, "must be 3 numbers");
        // Left unset here, and an element that fails its check leaves its slot unset too, which is
        // why the copy below waits for Ok().
        float v[3];
        for (std::size_t i = 0; i < 3; ++i)
            Checked((*it)[i], lo, hi, v[i], field + "[" + std::to_string(i) + "]");
        if (Ok()) out = {v[0], v[1], v[2]};
    }
    void Colour(const json& obj, const char* key, Color& out, const std::string& where) {
        // Starts from the present colour, so an absent key writes the same red, green and blue
        // back. Alpha is not read from the file and becomes 1.
        Vec3 c{out.r, out.g, out.b};
        Vector(obj, key, 0, 1, c, where);
        out = Color(c.x, c.y, c.z, 1);
    }
    // The sub-object `key`; nullptr (and a failure unless optional) when absent or not one.
    const json* Object(const json& obj, const char* key, const std::string& where,
                       bool optional = false) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (!optional) Fail(Path(where, key), "missing");
            return nullptr;
        }
        if (!it->is_object()) {
            Fail(Path(where, key), "must be an object");
            return nullptr;
        }
        // Points into the parsed document, so it may be used only while that document lives
        // unchanged.
        return &*it;
    }

    // "frontWheel" and "radius" give "frontWheel.radius"; an empty `where` stands for the top
    // level and gives the bare key.
    static std::string Path(const std::string& where, const std::string& key) {
        return where.empty() ? key : where + "." + key;
    }

private:
    std::string mLabel;
    std::string mError;
};

// A null from Object has already been recorded as a failure, so the early return loses nothing.
// The fields passed with `true` keep the defaults of BikeWheelSpec when absent.
void ReadWheel(Reader& r, const json& doc, const char* key, BikeWheelSpec& w) {
    const json* o = r.Object(doc, key, "");
    if (!o) return;
    r.OnlyKnown(*o, {"radius", "suspensionDistance", "spring", "damper", "targetPosition", "mass",
                     "forwardStiffness", "sidewaysStiffness"}, key);
    r.Number(*o, "radius", 0.05, 1.5, w.radius, key);
    r.Number(*o, "suspensionDistance", 0.01, 1, w.suspensionDistance, key);
    r.Number(*o, "spring", 0, 1e6, w.spring, key);
    r.Number(*o, "damper", 0, 1e5, w.damper, key);
    r.Number(*o, "targetPosition", 0, 1, w.targetPosition, key, true);
    r.Number(*o, "mass", 0.5, 100, w.mass, key, true);
    r.Number(*o, "forwardStiffness", 0, 5, w.forwardStiffness, key, true);
    r.Number(*o, "sidewaysStiffness", 0, 5, w.sidewaysStiffness, key, true);
}

// The list from the file replaces the default one whole: three ratios in the file give three
// gears, not three changed ones out of six.
void ReadGears(Reader& r, const json& doc, std::vector<float>& out) {
    auto it = doc.find("GearRatio");
    if (it == doc.end()) return r.Fail("GearRatio", "missing");
    // The count is tested before the vector is sized from it.
    if (!it->is_array() || it->empty() || it->size() > kMaxGears)
        return r.Fail("GearRatio", "must be 1 to " + std::to_string(kMaxGears) + " numbers");
    std::vector<float> gears(it->size());
    for (std::size_t i = 0; i < it->size(); ++i)
        r.Checked((*it)[i], 0.01, 50, gears[i], "GearRatio[" + std::to_string(i) + "]");
    if (r.Ok()) out = std::move(gears);
}

// An absent curve is no failure and leaves the default of 20 degrees at 0 km/h down to 1 degree at
// 100 km/h.
void ReadCurve(Reader& r, const json& doc, HermiteCurve& out) {
    auto it = doc.find("steeringCurve");
    if (it == doc.end()) return;
    if (!it->is_array() || it->empty() || it->size() > kMaxCurveKeys)
        return r.Fail("steeringCurve",
                      "must be a list of 1 to " + std::to_string(kMaxCurveKeys) + " keys");
    std::vector<CurveKey> keys(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) {
        std::string where = "steeringCurve[" + std::to_string(i) + "]";
        const json& k = (*it)[i];
        // Leaves at once, because OnlyKnown may be given nothing but an object.
        if (!k.is_object()) return r.Fail(where, "must be an object");
        r.OnlyKnown(k, {"time", "value", "inTangent", "outTangent"}, where);
        r.Number(k, "time", 0, 1000, keys[i].time, where);
        r.Number(k, "value", 0, 90, keys[i].value, where);
        r.Number(k, "inTangent", -1000, 1000, keys[i].inTangent, where, true);
        r.Number(k, "outTangent", -1000, 1000, keys[i].outTangent, where, true);
    }
    // SetKeys sees only keys that passed their own checks. It works on a local curve, so a refused
    // list leaves `out` as it was.
    if (!r.Ok()) return;
    std::string problem;
    HermiteCurve curve;
    if (!curve.SetKeys(std::move(keys), &problem)) return r.Fail("steeringCurve", problem);
    out = std::move(curve);
}

}  // namespace

bool ParseBikeSpec(const std::string& text, const std::string& label, BikeSpec& out,
                   std::string& error) {
    if (text.size() > kMaxFileBytes) {
        error = label + ": is larger than " + ByteSizeText(kMaxFileBytes);
        return false;
    }
    // The parser keeps the last of two equal keys; a repeated field is refused instead, so
    // that what the file says twice cannot silently change meaning.
    std::vector<std::set<std::string>> open;
    std::string repeated;
    // Keeps one set of keys for each object still open. "radius" in both frontWheel and rearWheel
    // is fine because each object has its own set; twice inside frontWheel, the second insert
    // fails and the key is noted.
    auto watch = [&](int depth, json::parse_event_t event, json& parsed) {
        (void)depth;
        if (event == json::parse_event_t::object_start) open.emplace_back();
        else if (event == json::parse_event_t::object_end && !open.empty()) open.pop_back();
        else if (event == json::parse_event_t::key && !open.empty() &&
                 !open.back().insert(parsed.get<std::string>()).second && repeated.empty())
            repeated = parsed.get<std::string>();
        // True keeps the value in the document; returning false would make the parser discard it.
        return true;
    };
    json doc;
    try {
        doc = json::parse(text, watch);
    } catch (const json::exception& e) {
        error = label + ": not valid JSON (" + e.what() + ")";
        return false;
    }
    if (!repeated.empty()) {
        // The key comes from the file and could be nearly as long as the file itself, so the
        // message takes only its start.
        error = label + ": " + repeated.substr(0, kMaxNameLength) + ": is given twice";
        return false;
    }
    // Texts such as [] or 5 are valid JSON and get this far, but the field checks below need an
    // object.
    if (!doc.is_object()) {
        error = label + ": not a JSON object";
        return false;
    }
    Reader r(label);
    // Keys are compared exactly, so "mass" is accepted and "Mass" refused. A new field needs its
    // name here as well as a read below, or files that use it are refused.
    r.OnlyKnown(doc, {"name", "mass", "inertia", "bodySize", "EngineTorque", "frontBrakePower",
                      "airRes", "MaxEngineRPM", "EngineRedline", "MinEngineRPM", "GearRatio",
                      "normalCoM", "CoMWhenCrahsed", "crashAngle01", "crashAngle02",
                      "crashAngle03", "crashAngle04", "wheelBase", "wheelMountY", "frontWheel",
                      "rearWheel", "steeringCurve", "look"}, "");
    // Begins with the header's defaults, which is what absent optional fields keep.
    BikeSpec b;
    if (auto it = doc.find("name"); it != doc.end()) {
        if (!it->is_string()) r.Fail("name", "must be a text");
        else if (it->get_ref<const std::string&>().size() > kMaxNameLength)
            r.Fail("name", "is longer than " + std::to_string(kMaxNameLength) + " characters");
        else b.name = it->get<std::string>();
    }
    r.Number(doc, "mass", 20, 2000, b.mass, "");
    r.Vector(doc, "inertia", 0.01, 10000, b.inertia, "");
    r.Vector(doc, "bodySize", 0.05, 5, b.bodySize, "");
    r.Number(doc, "EngineTorque", 0, 10000, b.EngineTorque, "");
    r.Number(doc, "frontBrakePower", 0, 10000, b.frontBrakePower, "");
    r.Number(doc, "airRes", 0, 100, b.airRes, "", true);
    r.Number(doc, "MaxEngineRPM", 100, 50000, b.MaxEngineRPM, "");
    r.Number(doc, "EngineRedline", 100, 60000, b.EngineRedline, "");
    r.Number(doc, "MinEngineRPM", 0, 50000, b.MinEngineRPM, "");
    // Compared only while all is well, since after a failure either value may still be a default.
    // Equal values are refused too: 9000 and 9000 fail.
    if (r.Ok() && !(b.MinEngineRPM < b.MaxEngineRPM))
        r.Fail("MinEngineRPM", "must be below MaxEngineRPM");
    ReadGears(r, doc, b.GearRatio);
    r.Number(doc, "normalCoM", -5, 5, b.normalCoM, "");
    r.Number(doc, "CoMWhenCrahsed", -5, 5, b.CoMWhenCrahsed, "");
    r.Number(doc, "crashAngle01", 0, 360, b.crashAngle01, "");
    r.Number(doc, "crashAngle02", 0, 360, b.crashAngle02, "");
    r.Number(doc, "crashAngle03", 0, 360, b.crashAngle03, "");
    r.Number(doc, "crashAngle04", 0, 360, b.crashAngle04, "");
    r.Number(doc, "wheelBase", 0.3, 5, b.wheelBase, "");
    r.Number(doc, "wheelMountY", -2, 2, b.wheelMountY, "", true);
    ReadWheel(r, doc, "frontWheel", b.frontWheel);
    ReadWheel(r, doc, "rearWheel", b.rearWheel);
    ReadCurve(r, doc, b.steeringCurve);
    // An absent look keeps the default colours, but one that is present and not an object still
    // fails.
    if (const json* look = r.Object(doc, "look", "", true)) {
        r.OnlyKnown(*look, {"frame", "seat", "metal", "tyre"}, "look");
        r.Colour(*look, "frame", b.look.frame, "look");
        r.Colour(*look, "seat", b.look.seat, "look");
        r.Colour(*look, "metal", b.look.metal, "look");
        r.Colour(*look, "tyre", b.look.tyre, "look");
    }
    if (!r.Ok()) {
        error = r.Error();
        return false;
    }
    out = std::move(b);
    return true;
}

bool LoadBikeSpecFile(const std::string& path, BikeSpec& out, std::string& error) {
    std::string text;
    // An empty string from ReadDataFile means success; otherwise it holds the reason.
    if (std::string why = ReadDataFile(path, kMaxFileBytes, text); !why.empty()) {
        error = path + ": " + why;
        return false;
    }
    return ParseBikeSpec(text, path, out, error);
}

bool LoadBikeSpec(const std::string& name, BikeSpec& out) {
    std::string error;
    // The name becomes part of a path, so slashes and dots are refused and it cannot point outside
    // the bikes folder. "sport_2" leads to bikes/sport_2.json, while "Sport", "../x" and an empty
    // name stop here.
    bool plain = !name.empty() && name.size() <= kMaxNameLength;
    for (char c : name)
        plain = plain && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
    if (!plain) {
        Log::Error("bike \"" + name.substr(0, kMaxNameLength) +
                   "\": not a bike name (lower-case letters, digits, _)");
        return false;
    }
    if (!LoadBikeSpecFile(ContentDir() + "/bikes/" + name + ".json", out, error)) {
        Log::Error(error);
        return false;
    }
    return true;
}

}  // namespace stuntway
