// Record fields: members of plain records inside a component that its description does not
// list one by one, reachable by field paths as "record.member", e.g. a wheel collider's
// "suspensionSpring.spring" or "sidewaysFriction.stiffness". Reads and writes are plain floats.
#pragma once

#include <string>
#include <string_view>

#include "core/component.h"

namespace stuntway::automation {

// The member `record`.`member` of `component` as a float slot, or nullptr when the component's
// class has no such record member.
float* RecordMember(Component& component, std::string_view record, std::string_view member);
// True when `record` names a record of the component's class (whatever the member).
bool HasRecord(const Component& component, std::string_view record);
// "spring, damper, targetPosition": the members of a record, for error messages.
std::string RecordMembers(const Component& component, std::string_view record);

}  // namespace stuntway::automation
