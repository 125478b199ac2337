/*
 * Turns a level's JSON text into a LevelData, or into one message that names the entry at fault.
 * ParseLevel reads the header fields, then the track, then the objects, and last checks the
 * objects against the measured track. Every Reader made during a parse writes to the same problem
 * string, and the first message stays: once it is set, further value reads do nothing and the
 * parse stops at its next test. LoadLevelFile adds reading from disk, and LevelFilePath builds a
 * level's path under the content directory.
 */
#include "track/level_data.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "core/data_file.h"
#include "platform/content_dir.h"
#include "track/track_path.h"

namespace stuntway {

using Json = nlohmann::json;

namespace {

constexpr std::size_t kMaxFileBytes = 4 << 20;   // a level is a few kilobytes
// The limits for segments and objects are repeated as text in ParseLevel's messages, so change
// both together.
constexpr std::size_t kMaxSegments = 1000;
constexpr std::size_t kMaxObjects = 4000;

// Both type tables are also searched from value to name, by SegmentTypeName and PlacedTypeName, so
// one name per value keeps that answer unambiguous. The keys are the exact spellings that level
// files use.
const std::map<std::string, SegmentType, std::less<>> kSegmentTypes{
    {"straight", SegmentType::Straight}, {"ramp", SegmentType::Ramp},
    {"curve", SegmentType::Curve},       {"gap", SegmentType::Gap},
    {"loop", SegmentType::Loop},         {"pipe", SegmentType::Pipe},
    {"goto", SegmentType::Goto}};

// Object types are named by the tags they carry where they carry one.
const std::map<std::string, PlacedType, std::less<>> kPlacedTypes{
    {"checkpoint", PlacedType::Checkpoint}, {"nitro", PlacedType::Nitro},
    {"start_stunt", PlacedType::StuntStart}, {"End_stunt", PlacedType::StuntEnd},
    {"lose", PlacedType::Lose},             {"grip", PlacedType::Grip},
    {"Sspikes", PlacedType::Spikes},        {"hurderl", PlacedType::Obstacle},
    {"light", PlacedType::Light},           {"booost", PlacedType::Boost},
    {"finish2", PlacedType::Finish},        {"endpoint", PlacedType::Endpoint}};

// Reads one JSON object's keys, collecting the first problem with its entry's name.
class Reader {
public:
    // Holds the object and the problem by reference, so both must outlive the reader. Starting
    // with a problem already set is allowed and makes the value reads below return at once.
    Reader(const Json& object, std::string entry, std::string& problem)
        : mObject(object), mEntry(std::move(entry)), mProblem(problem) {
        if (!object.is_object()) Fail("must be an object");
    }

    bool Ok() const { return mProblem.empty(); }

    // A number in [lo, hi]; absent keys keep `out` unless `required`.
    void Number(const char* key, float& out, float lo, float hi, bool required = false) {
        if (!Ok()) return;
        // Marked as seen even when the key is absent, since the mark means known rather than
        // present.
        mSeen.insert(key);
        auto it = mObject.find(key);
        if (it == mObject.end()) {
            if (required) Fail(std::string("'") + key + "' is missing");
            return;
        }
        if (!it->is_number()) return Fail(std::string("'") + key + "' must be a number");
        // Compared as a double, before narrowing, so a value too large for a float is refused by
        // its real size.
        double v = it->get<double>();
        if (!std::isfinite(v) || v < lo || v > hi) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "'%s' is %g, outside %g to %g", key, v, double(lo),
                          double(hi));
            return Fail(buf);
        }
        out = static_cast<float>(v);
    }

    void Integer(const char* key, int& out, int lo, int hi, bool required = false) {
        if (!Ok()) return;
        mSeen.insert(key);
        auto it = mObject.find(key);
        if (it == mObject.end()) {
            if (required) Fail(std::string("'") + key + "' is missing");
            return;
        }
        // A number written as 3.0 is a floating-point value to the JSON library and is refused
        // here.
        if (!it->is_number_integer())
            return Fail(std::string("'") + key + "' must be a whole number");
        // Whole numbers past the signed range read as unsigned: out of range, shown as written.
        const bool huge = it->is_number_unsigned() &&
                          it->get<unsigned long long>() > static_cast<unsigned long long>(hi);
        const long long v = huge ? hi : it->get<long long>();
        if (huge || v < lo || v > hi)
            return Fail(std::string("'") + key + "' is " + it->dump() + ", outside " +
                        std::to_string(lo) + " to " + std::to_string(hi));
        out = static_cast<int>(v);
    }

    void String(const char* key, std::string& out, bool required = false) {
        if (!Ok()) return;
        mSeen.insert(key);
        auto it = mObject.find(key);
        if (it == mObject.end()) {
            if (required) Fail(std::string("'") + key + "' is missing");
            return;
        }
        if (!it->is_string()) return Fail(std::string("'") + key + "' must be a text");
        out = it->get<std::string>();
        if (out.size() > 200) Fail(std::string("'") + key + "' is longer than 200 characters");
    }

    void Point(const char* key, Vec3& out, float limit, bool required = false) {
        if (!Ok()) return;
        mSeen.insert(key);
        auto it = mObject.find(key);
        if (it == mObject.end()) {
            if (required) Fail(std::string("'") + key + "' is missing");
            return;
        }
        if (!it->is_array() || it->size() != 3)
            return Fail(std::string("'") + key + "' must be a list of three numbers");
        // The local array leaves out unchanged unless all three numbers pass.
        float v[3];
        for (int i = 0; i < 3; ++i) {
            const Json& e = (*it)[i];
            if (!e.is_number() || !std::isfinite(e.get<double>()) ||
                std::fabs(e.get<double>()) > limit)
                return Fail(std::string("'") + key + "' must be three numbers within " +
                            std::to_string(static_cast<int>(limit)) + " m");
            v[i] = static_cast<float>(e.get<double>());
        }
        out = {v[0], v[1], v[2]};
    }

    // Does not test Ok(), so callers check for a problem before they read through the result. The
    // pointer leads into the parsed document and is valid while that lives.
    const Json* Child(const char* key) {
        mSeen.insert(key);
        auto it = mObject.find(key);
        return it == mObject.end() ? nullptr : &*it;
    }

    // Every key must be one the reader asked for, so that a misspelt key is not silently lost.
    void NoOtherKeys() {
        // Must be called after the reads, because a key not yet asked for would count as unknown.
        if (!Ok() || !mObject.is_object()) return;
        for (auto it = mObject.begin(); it != mObject.end(); ++it)
            if (!mSeen.count(it.key())) return Fail("unknown key '" + Shorten(it.key()) + "'");
    }

    void Fail(const std::string& what) {
        // A later failure is dropped, so the message tells where reading first went wrong.
        if (mProblem.empty()) mProblem = mEntry + ": " + what;
    }

    static std::string Shorten(const std::string& s) {
        return s.size() > 40 ? s.substr(0, 40) + "..." : s;
    }

private:
    const Json& mObject;
    std::string mEntry;
    std::string& mProblem;
    std::set<std::string, std::less<>> mSeen;
};

// Reads an entry's "type" from `kinds` into `out`. Returns the entry's name with its type, which
// every later message about the entry carries, or nothing when the type is missing or unknown.
template <class Kind>
std::optional<std::string> ReadKind(const Json& j, const std::string& entry,
                                    const std::map<std::string, Kind, std::less<>>& kinds,
                                    const char* what, Kind& out, std::string& problem) {
    // This reader lives just long enough to read the type. The caller makes another one with the
    // longer name, such as "track[3] (curve)", for the remaining keys.
    Reader r(j, entry, problem);
    std::string type;
    r.String("type", type, true);
    if (!r.Ok()) return std::nullopt;
    auto t = kinds.find(type);
    if (t == kinds.end()) {
        r.Fail(std::string("unknown ") + what + " type '" + Reader::Shorten(type) + "'");
        return std::nullopt;
    }
    out = t->second;
    return entry + " (" + type + ")";
}

void ReadSegment(const Json& j, int index, TrackSegment& seg, std::string& problem) {
    seg.index = index;
    auto entry = ReadKind(j, "track[" + std::to_string(index) + "]", kSegmentTypes, "segment",
                          seg.type, problem);
    if (!entry) return;
    Reader s(j, *entry, problem);
    std::string type;
    // Read again because a new Reader starts with an empty set of seen keys; without this,
    // NoOtherKeys would report "type" as unknown.
    s.String("type", type);
    // Width is optional and keeps the segment's default when absent; keys read with true below
    // must be given.
    s.Number("width", seg.width, 3, 40);
    switch (seg.type) {
        case SegmentType::Straight:
        case SegmentType::Pipe: s.Number("length", seg.length, 1, 3000, true); break;
        case SegmentType::Ramp:
            s.Number("length", seg.length, 2, 3000, true);
            s.Number("angle", seg.angle, -45, 45, true);
            break;
        case SegmentType::Curve:
            s.Number("angle", seg.angle, -720, 720, true);
            s.Number("radius", seg.radius, 8, 3000, true);
            s.Number("bank", seg.bank, -40, 40);
            // The range from -720 to 720 contains 0, so small turns need their own test: 0.5 is
            // refused, -1 and 1 pass.
            if (s.Ok() && std::fabs(seg.angle) < 1) s.Fail("'angle' must turn at least 1 degree");
            break;
        case SegmentType::Gap:
            s.Number("length", seg.length, 1, 120, true);
            s.Number("drop", seg.drop, -30, 400);
            s.Number("landing", seg.landing, -40, 20);
            break;
        case SegmentType::Loop: s.Number("radius", seg.radius, 6, 60, true); break;
        case SegmentType::Goto:
            s.Point("position", seg.target, 100000, true);
            s.Number("heading", seg.targetHeading, -720, 720, true);
            break;
    }
    // A key that belongs to another segment type is refused too, such as "bank" on a straight.
    s.NoOtherKeys();
}

void ReadMotion(const Json& j, const std::string& entry, HazardMotion& m, std::string& problem) {
    Reader r(j, entry + " move", problem);
    std::string axis;
    r.String("axis", axis, true);
    if (!r.Ok()) return;
    if (axis == "side") m.axis = HazardMotion::Axis::Side;
    else if (axis == "up") m.axis = HazardMotion::Axis::Up;
    else return r.Fail("'axis' must be \"side\" or \"up\"");
    r.Number("amplitude", m.amplitude, 0.1f, 30, true);
    r.Number("period", m.period, 0.2f, 60);
    r.Number("phase", m.phase, 0, 1);
    r.NoOtherKeys();
}

void ReadObject(const Json& j, int index, PlacedObject& obj, std::string& problem) {
    obj.index = index;
    auto named = ReadKind(j, "objects[" + std::to_string(index) + "]", kPlacedTypes, "object",
                          obj.type, problem);
    if (!named) return;
    const std::string& entry = *named;
    Reader s(j, entry, problem);
    std::string type;
    s.String("type", type);
    s.Number("at", obj.at, 0, 100000, true);
    s.Number("offset", obj.offset, -30, 30);
    s.Number("width", obj.width, 0.2f, 60);
    s.Number("height", obj.height, 0.1f, 30);
    // On other types "max" is not asked for, so NoOtherKeys refuses it as unknown.
    if (obj.type == PlacedType::Nitro) s.Integer("max", obj.fieldOfView, 1, 179);
    if (const Json* move = s.Child("move"); move && s.Ok()) {
        if (obj.type != PlacedType::Spikes && obj.type != PlacedType::Obstacle)
            return s.Fail("only \"Sspikes\" and \"hurderl\" can move");
        // A problem in the motion lands in the shared string, which makes the NoOtherKeys call
        // below return at once.
        ReadMotion(*move, entry, obj.motion, problem);
    }
    s.NoOtherKeys();
}

}  // namespace

const char* SegmentTypeName(SegmentType type) {
    // The returned pointer leads into a constant table that lives as long as the program, so
    // callers need not copy the text.
    for (const auto& [name, t] : kSegmentTypes)
        if (t == type) return name.c_str();
    return "?";
}

const char* PlacedTypeName(PlacedType type) {
    for (const auto& [name, t] : kPlacedTypes)
        if (t == type) return name.c_str();
    return "?";
}

// On failure the result is a default LevelData and error, when given, holds the label and the
// message; on success error is left untouched. A successful result has at least one track segment.
LevelData ParseLevel(const std::string& text, const std::string& label, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = label + ": " + what;
        return LevelData{};
    };
    // Repeats LoadLevelFile's limit for callers that pass text directly, ahead of the parse.
    if (text.size() > kMaxFileBytes) return fail("larger than 4 MB");
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::exception& e) {   // syntax errors, and numbers out of range too
        return fail(std::string("not valid JSON (") + e.what() + ")");
    }

    LevelData level;
    level.file = label;
    std::string problem;
    Reader r(root, "level", problem);
    r.String("name", level.name);
    r.Integer("mode", level.mode, 0, kModeCount - 1, true);
    r.Integer("level", level.level, 0, kLevelsPerMode - 1, true);
    r.Number("width", level.width, 3, 40);
    r.Number("rails", level.rails, 0, 5);
    // Read before "par", because CheckParTimes is given this limit along with the par times.
    r.Number("time_limit", level.timeLimit, 10, 3600);
    if (const Json* par = r.Child("par"); par && r.Ok()) {
        Reader p(*par, "par", problem);
        p.Number("autopilot", level.par.autopilot, 1, 3600, true);
        p.Number("gold", level.par.gold, 1, 3600, true);
        p.Number("silver", level.par.silver, 1, 3600, true);
        p.Number("bronze", level.par.bronze, 1, 3600, true);
        p.NoOtherKeys();
        if (p.Ok())
            if (std::string wrong = CheckParTimes(level.par, level.timeLimit); !wrong.empty())
                p.Fail(wrong);
    }
    if (const Json* start = r.Child("start"); start && r.Ok()) {
        Reader s(*start, "start", problem);
        s.Point("position", level.startPosition, 100000, true);
        s.Number("heading", level.startHeading, -720, 720, true);
        s.NoOtherKeys();
    } else if (r.Ok()) {
        r.Fail("'start' is missing");
    }
    // Fetched before NoOtherKeys so that both keys count as known; their contents are checked
    // further down.
    const Json* track = r.Child("track");
    const Json* objects = r.Child("objects");
    r.NoOtherKeys();
    if (!problem.empty()) return fail(problem);

    if (!track || !track->is_array() || track->empty())
        return fail("'track' must be a non-empty list of segments");
    if (track->size() > kMaxSegments) return fail("'track' has more than 1000 segments");
    for (std::size_t i = 0; i < track->size(); ++i) {
        TrackSegment seg;
        ReadSegment((*track)[i], static_cast<int>(i), seg, problem);
        // Stops at the first bad segment, so a partly read one does not get into the level.
        if (!problem.empty()) return fail(problem);
        level.track.push_back(seg);
    }
    // A missing list passes here but fails at the finish count below, which is then 0.
    if (objects) {
        if (!objects->is_array()) return fail("'objects' must be a list");
        if (objects->size() > kMaxObjects) return fail("'objects' has more than 4000 entries");
        for (std::size_t i = 0; i < objects->size(); ++i) {
            PlacedObject obj;
            ReadObject((*objects)[i], static_cast<int>(i), obj, problem);
            if (!problem.empty()) return fail(problem);
            level.objects.push_back(obj);
        }
    }

    // The layout and the objects' places are checked against each other once, here.
    std::string layoutError;
    // A negative length is how Measure reports a layout it refuses, with the reason in
    // layoutError. It is given the complete level, which is why it follows both loops.
    const float length = TrackPath::Measure(level, &layoutError);
    if (length < 0) return fail(layoutError);
    int finishes = 0;
    for (const auto& obj : level.objects) {
        std::string entry = "objects[" + std::to_string(obj.index) + "] (" +
                            PlacedTypeName(obj.type) + ")";
        // An object exactly at the end is accepted. On a track of 200 m, an 'at' of 250 is
        // reported as 250 m, beyond the end at 200 m.
        if (obj.at > length)
            return fail(entry + ": 'at' is " + std::to_string(static_cast<int>(obj.at)) +
                        " m, beyond the end of the track at " +
                        std::to_string(static_cast<int>(length)) + " m");
        if (obj.type == PlacedType::Finish || obj.type == PlacedType::Endpoint) ++finishes;
    }
    // Both types count toward the same total, so one "finish2" together with one "endpoint" makes
    // 2 and is refused.
    if (finishes != 1) return fail("a level needs exactly one \"finish2\" or \"endpoint\" object");
    return level;
}

LevelData LoadLevelFile(const std::string& path, std::string* error) {
    std::string text;
    // ReadDataFile reports failure through the text it returns, so an empty return means success.
    if (std::string problem = ReadDataFile(path, kMaxFileBytes, text); !problem.empty()) {
        if (error) *error = path + ": " + problem;
        return {};
    }
    return ParseLevel(text, path, error);
}

std::string LevelFilePath(int mode, int level) {
    const std::string dir = ContentDir();
    char name[32];
    // The level is padded to two digits: mode 1, level 7 gives "/levels/1/07.json" and level 12
    // gives "/levels/1/12.json".
    std::snprintf(name, sizeof name, "/levels/%d/%02d.json", mode, level);
    return dir + name;
}

}  // namespace stuntway
