/*
 * Answers the bridge's calls in memory, matching a few classes and methods by name. The chain it
 * supports is GetStatic for the current activity, CallObject on that for the application context,
 * NewObject for the popup, then CallVoid to show a message with that context. A request that
 * doesn't match is logged as an error, and those that return an object give null.
 */
#include "backends/sim/sim_android_bridge.h"

#include "core/log.h"

namespace stuntway::sim {
namespace {
constexpr const char* kActivityClass = "android.app.Activity";
constexpr const char* kContextClass = "android.content.Context";
}  // namespace

SimAndroidBridge::SimAndroidBridge(Presenter presenter) : mPresenter(std::move(presenter)) {}

// Each object gets the next serial number, so two of the same class can be told apart.
std::shared_ptr<AndroidObjectRef> SimAndroidBridge::Make(const std::string& className) {
    return std::make_shared<SimAndroidObject>(className, ++mSerial);
}

std::shared_ptr<AndroidObjectRef> SimAndroidBridge::GetStatic(const std::string& className,
                                                              const std::string& field) {
    if (className == android_bridge::kPlayerClass && field == android_bridge::kCurrentActivityField) {
        // Made on first request and kept, so later requests get the same activity; a context is
        // made anew at each call.
        if (!mActivity) mActivity = Make(kActivityClass);
        return mActivity;
    }
    Log::Error("AndroidBridge: no static field " + field + " in " + className);
    return nullptr;
}

std::shared_ptr<AndroidObjectRef> SimAndroidBridge::NewObject(const std::string& className,
                                                              const std::vector<AndroidArg>& args) {
    if (className == kNativePopupClass && args.empty()) {
        ++mPopups;
        return Make(className);
    }
    Log::Error("AndroidBridge: ClassNotFoundException: " + className);
    return nullptr;
}

std::shared_ptr<AndroidObjectRef> SimAndroidBridge::CallObject(const AndroidObjectRef& self,
                                                               const std::string& method,
                                                               const std::vector<AndroidArg>& args) {
    if (self.ClassName() == kActivityClass && method == "getApplicationContext" && args.empty())
        return Make(kContextClass);
    Log::Error("AndroidBridge: NoSuchMethodError: " + self.ClassName() + "." + method);
    return nullptr;
}

void SimAndroidBridge::CallVoid(const AndroidObjectRef& self, const std::string& method,
                                const std::vector<AndroidArg>& args) {
    if (self.ClassName() == kNativePopupClass && method == "showAlertBox" && args.size() == 2) {
        // get_if yields null for an argument of another type, so a wrong type, a null object or
        // one that isn't a context falls through to the error below.
        const auto* context = std::get_if<std::shared_ptr<AndroidObjectRef>>(&args[0]);
        const auto* message = std::get_if<std::string>(&args[1]);
        if (context && *context && (*context)->ClassName() == kContextClass && message) {
            // Recorded before the presenter runs, and also without one.
            mAlerts.push_back(*message);
            if (mPresenter) mPresenter(*message);
            return;
        }
    }
    Log::Error("AndroidBridge: NoSuchMethodError: " + self.ClassName() + "." + method);
}

}  // namespace stuntway::sim
