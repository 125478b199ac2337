/*
 * Converts a dynamic value to the type a caller asks for without ever failing: each conversion
 * tests the alternatives it understands and falls back to a default for the others. AsString and
 * Describe lean on each other for text, differing in that Describe quotes strings.
 */
#include "core/value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/scene_object.h"

namespace stuntway {

bool Value::AsBool() const {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int>(&v)) return *i != 0;
    if (auto* d = std::get_if<double>(&v)) return *d != 0;
    // Strings, vectors, handles and lists count as true even when empty, so the text "false" is
    // true.
    return !IsNil();
}

int Value::AsInt() const {
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* d = std::get_if<double>(&v)) {
        // A double past the int range (or not a number) would be undefined to convert.
        if (std::isnan(*d)) return 0;
        constexpr double kLo = std::numeric_limits<int>::min(), kHi = std::numeric_limits<int>::max();
        // The fraction is cut towards zero: 2.9 gives 2 and -2.9 gives -2, while 3e9 gives
        // 2147483647.
        return static_cast<int>(std::clamp(*d, kLo, kHi));
    }
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    return 0;
}

double Value::AsDouble() const {
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    // Text is not parsed, so the string "12" gives 0.
    return 0;
}

std::string Value::AsString() const {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) {
        char buf[64];
        // Six significant digits at most: 1234567.0 becomes 1.23457e+06.
        std::snprintf(buf, sizeof buf, "%g", *d);
        return buf;
    }
    return Describe();
}

Vec3 Value::AsVec3() const {
    if (auto* p = std::get_if<Vec3>(&v)) return *p;
    return {};
}

std::string Value::Describe() const {
    struct Visitor {
        std::string operator()(std::monostate) const { return "nil"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        // Must not call Describe here, because AsString handles doubles itself and calls Describe
        // only for kinds it lacks.
        std::string operator()(double d) const { return Value(d).AsString(); }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(const Vec3& p) const { return ToString(p); }
        std::string operator()(const Handle<SceneObject>& o) const {
            return o.Exists() ? "object " + o->Name() : "empty object";
        }
        std::string operator()(const Handle<Component>& c) const {
            return c.Exists() ? std::string("component ") + c->TypeName() : "empty component";
        }
        std::string operator()(const std::shared_ptr<ValueList>& l) const {
            // A null list pointer is described as a list of 0.
            return "list of " + std::to_string(l ? l->size() : 0);
        }
    };
    return std::visit(Visitor{}, v);
}

}  // namespace stuntway
