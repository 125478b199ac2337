/*
 * Finds described members and registered classes by name, and tells the engine when a field was
 * written; a name that is not found gives nullptr.
 */
#include "core/describe.h"

#include "core/engine.h"

namespace stuntway {
namespace {
template <class List>
auto FindByName(const List& list, std::string_view name) -> decltype(&list[0]) {
    // A linear scan: if a name was added twice, the first entry wins.
    for (const auto& e : list)
        if (e.name == name) return &e;
    return nullptr;
}
}  // namespace

void NoteFieldWritten() {
    if (Engine::Exists()) Engine::Current().NoteSceneChange();
}

const FieldSet::Field* FieldSet::FindField(std::string_view name) const {
    return FindByName(mFields, name);
}
const FieldSet::StaticField* FieldSet::FindStatic(std::string_view name) const {
    return FindByName(mStatics, name);
}
const FieldSet::Handler* FieldSet::FindHandler(std::string_view name) const {
    return FindByName(mHandlers, name);
}

std::map<std::string, const FieldSet*, std::less<>>& ComponentRegistry::Classes() {
    // Built on the first call, so classes can register during static initialisation, whatever the
    // order of the source files.
    static std::map<std::string, const FieldSet*, std::less<>> classes;
    return classes;
}

const FieldSet* ComponentRegistry::Find(std::string_view className) {
    auto it = Classes().find(className);
    return it == Classes().end() ? nullptr : it->second;
}

}  // namespace stuntway
