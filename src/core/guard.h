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

// Runs `fn`; returns false (after one error line) when it threw.
template <class F>
bool GuardedCall(std::string_view className, std::string_view hook, F&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        LogGuardedError(className, hook, e.what());
    } catch (...) {
        LogGuardedError(className, hook, "unknown error");
    }
    return false;
}

}  // namespace stuntway
