/*
 * Links a component to its object and to the engine. Calls that need the engine do nothing when
 * none exists. Work started by name is looked up in the class's FieldSet first, while sequences
 * and delayed calls are handed to the engine's Sequences() with this component as their owner.
 */
#include "core/component.h"

#include "core/describe.h"
#include "core/engine.h"

namespace stuntway {

Component::~Component() {
    // Objects are torn down before they go, which unlists their components; this is the net
    // under anything freed without that.
    if (mListed && Engine::Exists()) Engine::Current().Unlist(*this);
}

bool Component::IsLive() const { return mObject != nullptr && !mDestroyed; }

SceneObject& Component::Object() const {
    // Pose() comes through here too, so a detached component throws there as well.
    if (!mObject) throw EmptyHandleError(std::string(TypeName()) + " is not attached to an object");
    return *mObject;
}

Transform& Component::Pose() const { return Object().Pose(); }

bool Component::IsActiveAndEnabled() const {
    return mObject && mEnabled && !mDestroyed && mObject->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (mEnabled == enabled) return;
    mEnabled = enabled;
    // The flag is already changed when the engine hears of it. Without an object only the flag
    // changes.
    if (mObject && Engine::Exists()) Engine::Current().OnComponentEnabledChanged(*this);
}

void Component::StartSequence(Sequence sequence, std::string_view name) {
    if (!Engine::Exists()) return;
    Engine::Current().Sequences().Start(*this, std::move(sequence), name);
}

void Component::StartSequence(std::string_view name) {
    const FieldSet::Handler* h = Fields().FindHandler(name);
    if (!h) {
        Log::Error(std::string(TypeName()) + ": no sequence named " + std::string(name));
        return;
    }
    // For a described sequence this call leads back to the overload above, with the described name
    // as its label; a plain handler just runs now.
    h->call(*this, {});
}

void Component::StopSequence(std::string_view name) {
    if (Engine::Exists()) Engine::Current().Sequences().Stop(this, name);
}

void Component::StopAllSequences() {
    if (Engine::Exists()) Engine::Current().Sequences().StopAll(this);
}

void Component::CallLater(std::string_view name, double seconds) {
    // Checked when scheduling, so a wrong name is logged here and not after the delay.
    if (!Fields().FindHandler(name)) {
        Log::Error(std::string(TypeName()) + ": no handler named " + std::string(name) +
                   " for a delayed call");
        return;
    }
    if (Engine::Exists()) Engine::Current().Sequences().CallLater(*this, name, seconds);
}

void Component::CancelCalls(std::string_view name) {
    if (Engine::Exists()) Engine::Current().Sequences().Cancel(this, name);
}

}  // namespace stuntway
