// Field descriptions: each component class names its fields, class-wide fields, handlers and
// sequences once, in `static void Describe(Describer<T>&)`. Scene builders set fields through
// plain C++; automation and the inspector read, write and call them by these names.
//
//   void GCHCI::Describe(Describer<GCHCI>& d) {
//       d.Field("MainPanel", &GCHCI::MainPanel).Static("inst", &GCHCI::inst)
//        .Handler("OnPlay", &GCHCI::OnPlay).Handler("LevelSelection", &GCHCI::LevelSelection)
//        .Sequence("Onload", &GCHCI::Onload);
//   }
#pragma once

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "core/component.h"
#include "core/scene_object.h"
#include "core/value.h"

namespace stuntway {

// A field was written by name: held search answers (scene_query.h) look again.
void NoteFieldWritten();

// ---- conversions between field types and Value ------------------------------------------------

template <class T>
struct IsHandle : std::false_type {};
// Matches a handle to a scene object as well, which is why both conversions below test for that
// type before they ask IsHandle.
template <class T>
struct IsHandle<Handle<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Picks the Value form at compile time from the field's type. Floats widen to double, enums become
// ints, and vectors convert element by element through this same function, so nested vectors work
// too.
template <class M>
Value ToValue(const M& m) {
    if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, int> ||
                  std::is_same_v<M, std::string> || std::is_same_v<M, Vec3>) {
        return Value(m);
    } else if constexpr (std::is_floating_point_v<M>) {
        return Value(static_cast<double>(m));
    } else if constexpr (std::is_enum_v<M>) {
        return Value(static_cast<int>(m));
    } else if constexpr (std::is_same_v<M, Handle<SceneObject>>) {
        return Value(m);
    } else if constexpr (IsHandle<M>::value) {
        // The component's exact class is dropped from the type here; FromValue gets it back with a
        // dynamic_cast.
        return Value(Handle<Component>(m));
    } else if constexpr (std::is_same_v<M, Color>) {
        return Value(ValueList{Value(m.r), Value(m.g), Value(m.b), Value(m.a)});
    } else if constexpr (IsVector<M>::value) {
        ValueList list;
        list.reserve(m.size());
        for (const auto& e : m) list.push_back(ToValue(e));
        return Value(std::move(list));
    } else {
        // The condition depends on M so that it fails only when an unsupported type is actually
        // used, not whenever the template is parsed.
        static_assert(sizeof(M) == 0, "field type has no Value form");
    }
}

// Returns false when the value cannot become an M.
template <class M>
bool FromValue(const Value& v, M& out) {
    if constexpr (std::is_same_v<M, bool>) {
        if (!v.IsNumber() && !std::holds_alternative<bool>(v.v)) return false;
        out = v.AsBool();
    } else if constexpr (std::is_same_v<M, int> || std::is_enum_v<M>) {
        if (!v.IsNumber() && !std::holds_alternative<bool>(v.v)) return false;
        out = static_cast<M>(v.AsInt());
    } else if constexpr (std::is_floating_point_v<M>) {
        if (!v.IsNumber()) return false;
        out = static_cast<M>(v.AsDouble());
    } else if constexpr (std::is_same_v<M, std::string>) {
        if (!std::holds_alternative<std::string>(v.v) && !v.IsNumber()) return false;
        out = v.AsString();
    } else if constexpr (std::is_same_v<M, Vec3>) {
        if (!std::holds_alternative<Vec3>(v.v)) return false;
        out = v.AsVec3();
    } else if constexpr (std::is_same_v<M, Handle<SceneObject>>) {
        // The comma expression clears the handle and then returns true: nil is a valid value for a
        // handle, not a failed conversion.
        if (v.IsNil()) return out = {}, true;
        if (!std::holds_alternative<Handle<SceneObject>>(v.v)) return false;
        out = std::get<Handle<SceneObject>>(v.v);
    } else if constexpr (IsHandle<M>::value) {
        using Target = std::remove_pointer_t<decltype(std::declval<M>().Raw())>;
        if (v.IsNil()) return out = {}, true;
        if (!std::holds_alternative<Handle<Component>>(v.v)) return false;
        // The cast gives null for a component of another class and also when TryGet() gives null.
        // Either way the write is refused and the field keeps its old handle.
        auto* c = dynamic_cast<Target*>(std::get<Handle<Component>>(v.v).TryGet());
        if (!c) return false;
        out = Handle<Target>(c);
    } else if constexpr (std::is_same_v<M, Color>) {
        // Alpha may be left out: a list of 1, 0, 0 gives opaque red with alpha 1. Entries after
        // the fourth are ignored.
        if (!v.IsList() || v.List().size() < 3) return false;
        const auto& l = v.List();
        out = Color(float(l[0].AsDouble()), float(l[1].AsDouble()), float(l[2].AsDouble()),
                    l.size() > 3 ? float(l[3].AsDouble()) : 1.0f);
    } else if constexpr (IsVector<M>::value) {
        if (!v.IsList()) return false;
        // Filled on the side and moved over at the end, so one bad element leaves the field
        // untouched. Writing 1, 2 and a Vec3 to a vector of floats fails at the third element and
        // keeps the old contents.
        M result;
        for (const auto& e : v.List()) {
            typename M::value_type item{};
            if (!FromValue(e, item)) return false;
            result.push_back(std::move(item));
        }
        out = std::move(result);
    } else {
        static_assert(sizeof(M) == 0, "field type has no Value form");
    }
    return true;
}

// ---- the description of one class -------------------------------------------------------------

class FieldSet {
public:
    // Access to one field with its type erased. The component passed in must be of the class the
    // set describes, since the accessors cast to it without a check.
    struct Field {
        std::string name;
        std::function<Value(const Component&)> get;
        std::function<bool(Component&, const Value&)> set;
    };
    struct StaticField {
        std::string name;
        std::function<Value()> get;
        // Returns false, as a field's set does, when the value cannot take the variable's type.
        std::function<bool(const Value&)> set;
    };
    struct Handler {
        std::string name;
        // The number of parameters the method declares. It is information for callers: a call with
        // fewer or more arguments is still carried out.
        int arity = 0;
        bool isSequence = false;   // starting it by name runs it as a sequence
        // Runs the handler on `c` (a sequence is started on `c`); returns its result or nil.
        std::function<Value(Component&, const ValueList&)> call;
    };

    explicit FieldSet(std::string className) : mClassName(std::move(className)) {}
    const std::string& ClassName() const { return mClassName; }

    // The pointers returned by these lookups point into the vectors, so a later Add could
    // invalidate them. FieldSetOf avoids that by handing out a const set only after Describe has
    // added everything.
    const Field* FindField(std::string_view name) const;
    const StaticField* FindStatic(std::string_view name) const;
    const Handler* FindHandler(std::string_view name) const;
    const std::vector<Field>& FieldList() const { return mFields; }
    const std::vector<StaticField>& StaticList() const { return mStatics; }
    const std::vector<Handler>& HandlerList() const { return mHandlers; }

    void Add(Field f) { mFields.push_back(std::move(f)); }
    void Add(StaticField f) { mStatics.push_back(std::move(f)); }
    void Add(Handler h) { mHandlers.push_back(std::move(h)); }

private:
    std::string mClassName;
    std::vector<Field> mFields;
    std::vector<StaticField> mStatics;
    std::vector<Handler> mHandlers;
};

namespace detail {
// Turns one argument into a plain object of the parameter's type, without const or reference. When
// the conversion fails the result stays value-initialised, such as 0, false or an empty string,
// and the call goes ahead with it.
template <class A>
std::decay_t<A> ArgFromValue(const Value& v) {
    std::decay_t<A> out{};
    FromValue(v, out);
    return out;
}
}  // namespace detail

// Collects the description of T into a FieldSet. Each method adds one entry and returns the
// Describer itself, so that calls can be chained. The lambdas it stores hold member pointers, not
// components, so one set serves every instance of T.
template <class T>
class Describer {
public:
    explicit Describer(FieldSet& set) : mSet(set) {}

    template <class M, class C>
    Describer& Field(const char* name, M C::*member) {
        // Lets T describe members it inherits from a base class, but not those of an unrelated
        // one.
        static_assert(std::is_base_of_v<C, T>);
        mSet.Add(FieldSet::Field{
            name,
            [member](const Component& c) { return ToValue(static_cast<const T&>(c).*member); },
            [member](Component& c, const Value& v) {
                const bool written = FromValue(v, static_cast<T&>(c).*member);
                // Reported only after a successful write, as a refused value changes nothing that
                // a held search could depend on.
                if (written) NoteFieldWritten();
                return written;
            }});
        return *this;
    }

    template <class M>
    Describer& Static(const char* name, M* variable) {
        // Both lambdas keep the bare pointer, so the variable must live as long as the set, which
        // is until the program ends: a static member fits, a local does not.
        mSet.Add(FieldSet::StaticField{name, [variable] { return ToValue(*variable); },
                                       [variable](const Value& v) { return FromValue(v, *variable); }});
        return *this;
    }

    template <class R, class C, class... A>
    Describer& Handler(const char* name, R (C::*fn)(A...)) {
        static_assert(std::is_base_of_v<C, T>);
        FieldSet::Handler h;
        h.name = name;
        h.arity = sizeof...(A);
        // The type is written with its full namespace because, inside Describer, the plain name
        // Sequence means the method below. FieldSet::Handler is qualified for the same reason.
        h.isSequence = std::is_same_v<R, ::stuntway::Sequence>;
        // A copy the lambda can own. It also becomes the name a sequence runs under, so
        // StopSequence with the described name finds it.
        std::string label = name;
        h.call = [fn, label](Component& c, const ValueList& args) -> Value {
            return Invoke(static_cast<T&>(c), fn, label, args, std::index_sequence_for<A...>{});
        };
        mSet.Add(std::move(h));
        return *this;
    }

    // A pointer to a const method has a different type and needs its own overload. It leaves
    // isSequence false and takes no label, since starting a sequence needs a component that is not
    // const.
    template <class R, class C, class... A>
    Describer& Handler(const char* name, R (C::*fn)(A...) const) {
        static_assert(std::is_base_of_v<C, T>);
        FieldSet::Handler h;
        h.name = name;
        h.arity = sizeof...(A);
        h.call = [fn](Component& c, const ValueList& args) -> Value {
            return InvokeConst(static_cast<const T&>(c), fn, args, std::index_sequence_for<A...>{});
        };
        mSet.Add(std::move(h));
        return *this;
    }

    // A sequence started by name (StartSequence("Onload")); same as Handler for a Sequence.
    template <class C>
    Describer& Sequence(const char* name, ::stuntway::Sequence (C::*fn)()) {
        return Handler(name, fn);
    }

private:
    template <class R, class C, class... A, std::size_t... I>
    static Value Invoke(T& self, R (C::*fn)(A...), const std::string& label, const ValueList& args,
                        std::index_sequence<I...>) {
        // Static, so the reference that arg returns for a missing argument never dangles.
        static const Value kNil;
        auto arg = [&](std::size_t i) -> const Value& { return i < args.size() ? args[i] : kNil; };
        if constexpr (std::is_same_v<R, ::stuntway::Sequence>) {
            // Calling the method only makes the sequence; StartSequence then takes it over and
            // runs its first step before this returns. The caller gets nil, not the sequence.
            self.StartSequence((self.*fn)(detail::ArgFromValue<A>(arg(I))...), label);
            return {};
        } else if constexpr (std::is_void_v<R>) {
            (self.*fn)(detail::ArgFromValue<A>(arg(I))...);
            return {};
        } else {
            return ToValue((self.*fn)(detail::ArgFromValue<A>(arg(I))...));
        }
    }

    template <class R, class C, class... A, std::size_t... I>
    static Value InvokeConst(const T& self, R (C::*fn)(A...) const, const ValueList& args,
                             std::index_sequence<I...>) {
        static const Value kNil;
        auto arg = [&](std::size_t i) -> const Value& { return i < args.size() ? args[i] : kNil; };
        if constexpr (std::is_void_v<R>) {
            (self.*fn)(detail::ArgFromValue<A>(arg(I))...);
            return {};
        } else {
            return ToValue((self.*fn)(detail::ArgFromValue<A>(arg(I))...));
        }
    }

    FieldSet& mSet;
};

// The description of T, built on first use.
template <class T>
const FieldSet& FieldSetOf() {
    // The language runs this initialiser once, even if several threads arrive together. The
    // Describer refers to the local s only while Describe runs, and the stored lambdas capture
    // nothing of it, so returning s leaves no dangling reference.
    static const FieldSet set = [] {
        FieldSet s(T::kTypeName);
        Describer<T> d(s);
        T::Describe(d);
        return s;
    }();
    return set;
}

// Classes known by name to automation, also when no instance is alive (class-wide fields).
class ComponentRegistry {
public:
    template <class T>
    static void Register() {
        // Storing the address is fine because the set is a function static that is never moved.
        // Registering also builds the description at once, and a second class with the same type
        // name would replace the first.
        Classes()[T::kTypeName] = &FieldSetOf<T>();
    }
    // nullptr when no class of that name was registered.
    static const FieldSet* Find(std::string_view className);

private:
    // Ordered with std::less<> so that Find can look up a string_view without building a
    // std::string.
    static std::map<std::string, const FieldSet*, std::less<>>& Classes();
};

}  // namespace stuntway
