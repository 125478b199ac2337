// Value: the one dynamic value type that field descriptions, named calls and automation trade in.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/handle.h"
#include "core/math.h"

namespace stuntway {

class SceneObject;
class Component;
struct Value;
using ValueList = std::vector<Value>;

struct Value {
    using Storage = std::variant<std::monostate, bool, int, double, std::string, Vec3,
                                 Handle<SceneObject>, Handle<Component>,
                                 std::shared_ptr<ValueList>>;
    Storage v;

    Value() = default;
    Value(bool b) : v(b) {}
    Value(int i) : v(i) {}
    Value(float f) : v(static_cast<double>(f)) {}
    Value(double d) : v(d) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(Vec3 p) : v(p) {}
    Value(Handle<SceneObject> o) : v(std::move(o)) {}
    Value(Handle<Component> c) : v(std::move(c)) {}
    Value(ValueList list) : v(std::make_shared<ValueList>(std::move(list))) {}

    bool IsNil() const { return std::holds_alternative<std::monostate>(v); }
    bool IsNumber() const { return std::holds_alternative<int>(v) || std::holds_alternative<double>(v); }
    bool IsList() const { return std::holds_alternative<std::shared_ptr<ValueList>>(v); }
    const ValueList& List() const { return *std::get<std::shared_ptr<ValueList>>(v); }

    // Conversions used by setters; numbers convert between int and float, bools from numbers.
    bool AsBool() const;
    int AsInt() const;
    double AsDouble() const;
    std::string AsString() const;
    Vec3 AsVec3() const;
    // A short readable form for logs and error messages.
    std::string Describe() const;
};

}  // namespace stuntway
