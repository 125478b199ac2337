/*
 * Resolves dotted paths against live components, for reading and for writing. Parse splits the
 * whole text into segments first, so a malformed path fails before a member is looked up. ReadPath
 * and WritePath then walk the segments from left to right: a step reads a member into a Value,
 * applies its list indexes, and TargetOf turns that Value into the place where the next name is
 * looked up. Record members take another way: RecordSlot consumes two segments at once and gives a
 * float pointer into the component. The first failure ends the walk and leaves its message in the
 * result.
 */
#include "automation/field_path.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <variant>
#include <vector>

#include "automation/record_fields.h"
#include "core/scene_object.h"

namespace stuntway::automation {
namespace {

// One step of a path: "LevelNum[3][0]" gives the name "LevelNum" and the indexes 3 and 0, applied
// from left to right.
struct Segment {
    std::string name;
    std::vector<int> indexes;
};

// On success `out` holds at least one segment and no name is empty; WritePath relies on this when
// it calls back(). On failure `out` may hold the segments parsed so far.
bool Parse(std::string_view path, std::vector<Segment>& out, std::string& error) {
    std::size_t i = 0;
    // The <= gives the end of the text one more pass, so that an empty path or a trailing dot
    // reaches the empty-name check. For "a." the dot is at 1, i becomes 2, equal to the size, and
    // the second segment has no name.
    while (i <= path.size()) {
        Segment s;
        while (i < path.size() && path[i] != '.' && path[i] != '[') s.name += path[i++];
        while (i < path.size() && path[i] == '[') {
            std::size_t close = path.find(']', i);
            if (close == std::string_view::npos) {
                error = "unclosed [ in " + std::string(path);
                return false;
            }
            // For "a[12]", i is 1 and close is 4, so this is substr(2, 2), "12".
            std::string_view digits = path.substr(i + 1, close - i - 1);
            bool allDigits = std::all_of(digits.begin(), digits.end(),
                                         [](char c) { return c >= '0' && c <= '9'; });
            if (digits.empty() || !allDigits) {
                error = "bad index [" + std::string(digits) + "] in " + std::string(path);
                return false;
            }
            int index = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            // Only digits get this far, so overflow is what fails here: 2147483647 passes and
            // 2147483648 does not fit a 32-bit int.
            if (ec != std::errc() || end != digits.data() + digits.size()) {
                error = "index [" + std::string(digits) + "] too large in " + std::string(path);
                return false;
            }
            s.indexes.push_back(index);
            i = close + 1;
        }
        if (s.name.empty()) {
            error = "empty name in path " + std::string(path);
            return false;
        }
        out.push_back(std::move(s));
        if (i >= path.size()) break;
        // Only a dot may follow a closing bracket: "a[1]b" stops here, with i at the b.
        if (path[i] != '.') {
            error = "unexpected character in path " + std::string(path);
            return false;
        }
        ++i;
    }
    return true;
}

// What a path segment is read from.
struct Target {
    Component* component = nullptr;
    const FieldSet* fields = nullptr;     // the component's, or a class for static access
    SceneObject* object = nullptr;
};

// A dead handle, or a value that is no handle, gives an empty target, which ReadMember and
// WriteMember report as an empty value. So "position.x" is refused: a position is a plain value
// without members here.
Target TargetOf(const Value& v) {
    if (auto* o = std::get_if<Handle<SceneObject>>(&v.v)) return {nullptr, nullptr, o->TryGet()};
    if (auto* c = std::get_if<Handle<Component>>(&v.v))
        if (Component* comp = c->TryGet()) return {comp, &comp->Fields(), nullptr};
    return {};
}

bool ReadObjectProp(SceneObject& o, const std::string& name, Value& out) {
    if (name == "active") out = o.ActiveSelf();
    else if (name == "visible") out = o.ActiveInHierarchy();
    else if (name == "position") out = o.Pose().Position();
    else if (name == "localPosition") out = o.Pose().LocalPosition();
    else if (name == "euler") out = o.Pose().EulerAngles();
    else if (name == "name") out = o.Name();
    else if (name == "tag") out = o.Tag();
    else if (name == "childCount") out = static_cast<int>(o.ChildCount());
    else return false;
    return true;
}

// "visible" and "childCount" can be read but have no branch here, so they are refused as object
// properties.
bool WriteObjectProp(SceneObject& o, const std::string& name, const Value& v) {
    if (name == "active") o.SetActive(v.AsBool());
    else if (name == "position") o.Pose().SetPosition(v.AsVec3());
    else if (name == "localPosition") o.Pose().SetLocalPosition(v.AsVec3());
    else if (name == "euler") o.Pose().SetEulerAngles(v.AsVec3());
    else if (name == "name") o.SetName(v.AsString());
    else if (name == "tag") o.SetTag(v.AsString());
    else return false;
    return true;
}

// A component of `o` with a field `name` (or named by its class), for "MainPanel.sprite".
Component* ComponentWith(SceneObject& o, const std::string& name, bool& byClass) {
    // Class names are tried on the whole list before fields, so a class match wins over an earlier
    // component that has a field of that name. Within a pass the first match is taken.
    for (const auto& c : o.Components())
        if (name == c->TypeName()) return byClass = true, c.get();
    for (const auto& c : o.Components())
        if (c->Fields().FindField(name)) return byClass = false, c.get();
    return nullptr;
}

bool ReadMember(const Target& t, const std::string& name, Value& out, std::string& error) {
    if (t.object) {
        if (ReadObjectProp(*t.object, name, out)) return true;
        bool byClass = false;
        if (Component* c = ComponentWith(*t.object, name, byClass)) {
            if (byClass) return out = Handle<Component>(c), true;
            // The field is known to exist and the new target has no object, so the recursion goes
            // one level deep.
            return ReadMember({c, &c->Fields(), nullptr}, name, out, error);
        }
        error = "object " + t.object->Name() + " has no property " + name;
        return false;
    }
    if (!t.fields) {
        error = "cannot read " + name + " of an empty value";
        return false;
    }
    // Without an instance, only the class-wide lookup below applies. With one, the order is its
    // own flag, a described field, a class-wide field, then a property of the object it is
    // attached to.
    if (t.component) {
        if (name == "enabled") return out = t.component->Enabled(), true;
        if (const auto* f = t.fields->FindField(name)) return out = f->get(*t.component), true;
    }
    if (const auto* s = t.fields->FindStatic(name)) return out = s->get(), true;
    if (t.component && t.component->Attached())
        if (ReadObjectProp(t.component->Object(), name, out)) return true;
    error = t.fields->ClassName() + " has no field " + name;
    return false;
}

// Looks names up in the same order as ReadMember, so that a write reaches the place a read of that
// name shows.
bool WriteMember(const Target& t, const std::string& name, const Value& v, std::string& error) {
    if (t.object) {
        if (WriteObjectProp(*t.object, name, v)) return true;
        bool byClass = false;
        // A component found by its class name can be read as a handle but not assigned, so only a
        // field match goes on.
        if (Component* c = ComponentWith(*t.object, name, byClass); c && !byClass)
            return WriteMember({c, &c->Fields(), nullptr}, name, v, error);
        error = "object " + t.object->Name() + " has no writable property " + name;
        return false;
    }
    if (!t.fields) {
        error = "cannot write " + name + " of an empty value";
        return false;
    }
    if (t.component) {
        if (name == "enabled") return t.component->SetEnabled(v.AsBool()), true;
        if (const auto* f = t.fields->FindField(name)) {
            // A found field settles the name: a value it refuses is reported and does not pass on
            // to a class-wide field or object property of the same name.
            if (f->set(*t.component, v)) return true;
            error = "value " + v.Describe() + " does not fit " + t.fields->ClassName() + "." + name;
            return false;
        }
    }
    if (const auto* s = t.fields->FindStatic(name)) {
        if (s->set(v)) return true;
        error = "value " + v.Describe() + " does not fit " + t.fields->ClassName() + "." + name;
        return false;
    }
    if (t.component && t.component->Attached() && WriteObjectProp(t.component->Object(), name, v))
        return true;
    error = t.fields->ClassName() + " has no writable field " + name;
    return false;
}

bool Index(Value& v, int index, std::string& error) {
    if (!v.IsList()) {
        error = "[" + std::to_string(index) + "] applied to " + v.Describe();
        return false;
    }
    const ValueList& list = v.List();
    if (index < 0 || index >= static_cast<int>(list.size())) {
        error = "index " + std::to_string(index) + " out of range (" + std::to_string(list.size()) + ")";
        return false;
    }
    // The entry is copied out first, because assigning to v replaces the list that the entry may
    // belong to.
    Value e = list[index];
    v = e;
    return true;
}

// The component a path segment is read from, when it is one.
Component* ComponentOf(const Target& t) { return t.object ? nullptr : t.component; }

// Segment i and i + 1 as a record member ("sidewaysFriction.stiffness") of the target's
// component: its slot, or nullptr with `error` set when segment i names a record and the member
// is wrong, or nothing when segment i is no record at all.
float* RecordSlot(const Target& t, const std::vector<Segment>& segs, std::size_t i,
                  std::string& error) {
    // Static access and object targets have no component here, so they leave with `error`
    // untouched and the caller goes on to the ordinary lookup.
    Component* c = ComponentOf(t);
    if (!c || !segs[i].indexes.empty() || !HasRecord(*c, segs[i].name)) return nullptr;
    if (c->Fields().FindField(segs[i].name)) return nullptr;   // a described field wins
    if (i + 1 >= segs.size()) {
        error = segs[i].name + " is a record; name one of its members: " +
                RecordMembers(*c, segs[i].name);
        return nullptr;
    }
    float* slot = RecordMember(*c, segs[i].name, segs[i + 1].name);
    if (!slot) {
        error = segs[i].name + " has no member " + segs[i + 1].name + " (it has " +
                RecordMembers(*c, segs[i].name) + ")";
    } else if (!segs[i + 1].indexes.empty()) {
        error = segs[i].name + "." + segs[i + 1].name + " is a number, not a list";
        slot = nullptr;
    }
    return slot;
}

}  // namespace

PathResult ReadPath(Component* component, const FieldSet& fields, std::string_view path) {
    PathResult r;
    std::vector<Segment> segs;
    if (!Parse(path, segs, r.error)) return r;
    Target t{component, &fields, nullptr};
    Value v;
    for (std::size_t i = 0; i < segs.size(); ++i) {
        if (i > 0) t = TargetOf(v);
        // A slot uses up two segments. With three segments and the record at i = 1, the member is
        // segment 2; the extra ++i and the loop's own step make i 3, which ends the walk.
        if (float* slot = RecordSlot(t, segs, i, r.error)) {
            v = Value(*slot);
            ++i;
            continue;
        }
        // A null slot means either "no record" or "wrong member"; only the error text tells them
        // apart, so it must be empty before RecordSlot is called.
        if (!r.error.empty()) return r;
        if (!ReadMember(t, segs[i].name, v, r.error)) return r;
        for (int idx : segs[i].indexes)
            if (!Index(v, idx, r.error)) return r;
    }
    r.ok = true;
    r.value = v;
    return r;
}

PathResult WritePath(Component* component, const FieldSet& fields, std::string_view path,
                     const Value& value) {
    PathResult r;
    std::vector<Segment> segs;
    if (!Parse(path, segs, r.error)) return r;
    // Index hands out a copy of an entry, so assigning to that copy would not change the list.
    if (!segs.back().indexes.empty()) {
        r.error = "cannot assign to a list entry itself: " + std::string(path);
        return r;
    }
    Target t{component, &fields, nullptr};
    // Stops before the last segment, which WriteMember assigns; a one-segment path skips the loop.
    for (std::size_t i = 0; i + 1 < segs.size(); ++i) {
        if (i + 2 == segs.size()) {
            if (float* slot = RecordSlot(t, segs, i, r.error)) {
                double d = value.IsNumber() ? value.AsDouble() : 0;
                // A double beyond FLT_MAX, such as 1e39, has no defined conversion to float, so it
                // is refused along with NaN and infinity before the slot is touched.
                if (!value.IsNumber() || !std::isfinite(d) || std::fabs(d) > FLT_MAX) {
                    r.error = "value " + value.Describe() + " does not fit " + segs[i].name + "." +
                              segs[i + 1].name;
                    return r;
                }
                *slot = static_cast<float>(d);
                r.ok = true;
                return r;
            }
            if (!r.error.empty()) return r;
        }
        Value v;
        if (!ReadMember(t, segs[i].name, v, r.error)) return r;
        for (int idx : segs[i].indexes)
            if (!Index(v, idx, r.error)) return r;
        // The target points at the live object or component behind the handle, not into v, so it
        // outlives this pass.
        t = TargetOf(v);
    }
    if (!WriteMember(t, segs.back().name, value, r.error)) return r;
    r.ok = true;
    return r;
}

}  // namespace stuntway::automation
