/*
 * Resolves a record name and a member name to the address of a float inside a wheel collider.
 * Record picks the record object together with the table of its members, and the public functions
 * search that table, test whether the object exists, or join the member names. An unknown name or
 * another component class ends in null, false or an empty string.
 */
#include "automation/record_fields.h"

#include <vector>

#include "kits/vehicle/wheel_collider.h"

namespace stuntway::automation {
namespace {

struct Member {
    const char* name;
    float* (*slot)(void* record);
};

// The member pointer is a template argument, so each instance is a plain function that fits
// Member::slot. The cast is unchecked: record must really point to an R, which holds because
// Record pairs each object with the table of its own type.
template <class R, float R::*M>
float* Slot(void* record) {
    return &(static_cast<R*>(record)->*M);
}

const std::vector<Member>& SpringMembers() {
    static const std::vector<Member> members = {
        {"spring", Slot<SuspensionSpring, &SuspensionSpring::spring>},
        {"damper", Slot<SuspensionSpring, &SuspensionSpring::damper>},
        {"targetPosition", Slot<SuspensionSpring, &SuspensionSpring::targetPosition>}};
    return members;
}

const std::vector<Member>& CurveMembers() {
    static const std::vector<Member> members = {
        {"extremumSlip", Slot<FrictionCurve, &FrictionCurve::extremumSlip>},
        {"extremumValue", Slot<FrictionCurve, &FrictionCurve::extremumValue>},
        {"asymptoteSlip", Slot<FrictionCurve, &FrictionCurve::asymptoteSlip>},
        {"asymptoteValue", Slot<FrictionCurve, &FrictionCurve::asymptoteValue>},
        {"stiffness", Slot<FrictionCurve, &FrictionCurve::stiffness>}};
    return members;
}

// The record object and its member table, or nulls.
std::pair<void*, const std::vector<Member>*> Record(Component& c, std::string_view record) {
    auto* wheel = dynamic_cast<WheelCollider*>(&c);
    if (!wheel) return {nullptr, nullptr};
    if (record == "suspensionSpring") return {&wheel->suspensionSpring, &SpringMembers()};
    if (record == "forwardFriction") return {&wheel->forwardFriction, &CurveMembers()};
    if (record == "sidewaysFriction") return {&wheel->sidewaysFriction, &CurveMembers()};
    return {nullptr, nullptr};
}

}  // namespace

// The pointer leads into the component itself, so a write through it changes the live value and it
// must not outlive the component.
float* RecordMember(Component& component, std::string_view record, std::string_view member) {
    auto [object, members] = Record(component, record);
    if (!object) return nullptr;
    for (const Member& m : *members)
        if (member == m.name) return m.slot(object);
    return nullptr;
}

bool HasRecord(const Component& component, std::string_view record) {
    // The const is cast away just to share Record; nothing is written through the pointer.
    return Record(const_cast<Component&>(component), record).first != nullptr;
}

std::string RecordMembers(const Component& component, std::string_view record) {
    auto [object, members] = Record(const_cast<Component&>(component), record);
    std::string out;
    if (!object) return out;
    for (const Member& m : *members) out += (out.empty() ? "" : ", ") + std::string(m.name);
    return out;
}

}  // namespace stuntway::automation
