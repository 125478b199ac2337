// Guarded calls: every hook, handler, named call and sequence step runs inside a guard, so that a
// programming error such as the use of an empty handle is logged with the component's class and
// the hook ("GCPlayUI.OnStart: use of an empty Handle<SceneObject>") and the frame carries on.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "core/log.h"

namespace stuntway {

void LogGuardedError(std::string_view className, std::string_view hook, std::string_view what);

// Runs `fn`; returns false (after one error line) when it threw. The names are anything a
// string_view is made from, and are only read for that line, so a hot call pays nothing for them.
template <class ClassName, class HookName, class F>
bool GuardedCall(const ClassName& className, const HookName& hook, F&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        LogGuardedError(std::string_view(className), std::string_view(hook), e.what());
    } catch (...) {
        LogGuardedError(std::string_view(className), std::string_view(hook), "unknown error");
    }
    return false;
}

}  // namespace stuntway
