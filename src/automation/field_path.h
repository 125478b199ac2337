// Field paths: how automation names a value inside a component, e.g. "LevelNum[3].interactable",
// "MainPanel.active", "Endpoint.position", "inst.enabled".
//   path    := segment ("." segment)*        segment := name ("[" index "]")*
// A name is a described field or class-wide field of a component; "enabled" is the component's
// own flag. On an object: active, visible (active in hierarchy), position, localPosition, euler,
// name, tag, or a field of one of its components ("text", "value", "fill", "interactable").
// Members of a component's plain records read and write as "record.member"
// ("coll_rearWheel.sidewaysFriction.stiffness"; see record_fields.h).
#pragma once

#include <string>
#include <string_view>

#include "core/component.h"
#include "core/describe.h"
#include "core/value.h"

namespace stuntway::automation {

struct PathResult {
    bool ok = false;
    Value value;
    std::string error;   // set when !ok
};

// `component` may be nullptr when only class-wide fields are wanted; `fields` is its class.
PathResult ReadPath(Component* component, const FieldSet& fields, std::string_view path);
PathResult WritePath(Component* component, const FieldSet& fields, std::string_view path,
                     const Value& value);

}  // namespace stuntway::automation
