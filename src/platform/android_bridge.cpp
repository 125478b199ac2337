/*
 * Routes calls on Android objects through one installed bridge, which is looked up again for each
 * call. Without a bridge, or on a null object, a call returns a null object or does nothing, so
 * calls can be chained without checks in between.
 */
#include "platform/android_bridge.h"

#include "core/log.h"

namespace stuntway {
namespace {
AndroidBridge*& Installed() {
    static AndroidBridge* bridge = nullptr;
    return bridge;
}
}  // namespace

void Android::Use(AndroidBridge* bridge) { Installed() = bridge; }
AndroidBridge* Android::Bridge() { return Installed(); }

AndroidObject::AndroidObject(const std::string& className) {
    // Without a bridge mRef stays null, which IsNull() reports.
    if (auto* bridge = Android::Bridge()) mRef = bridge->NewObject(className, {});
}

AndroidObject AndroidObject::CallObject(const std::string& method,
                                        const std::vector<AndroidArg>& args) const {
    auto* bridge = Android::Bridge();
    if (!bridge || !mRef) return {};
    return AndroidObject(bridge->CallObject(*mRef, method, args));
}

void AndroidObject::Call(const std::string& method, const std::vector<AndroidArg>& args) const {
    auto* bridge = Android::Bridge();
    if (bridge && mRef) bridge->CallVoid(*mRef, method, args);
}

AndroidObject AndroidClass::GetStatic(const std::string& field) const {
    auto* bridge = Android::Bridge();
    if (!bridge) return {};
    return AndroidObject(bridge->GetStatic(mName, field));
}

}  // namespace stuntway
