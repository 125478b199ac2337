/*
 * Shows alerts by calling a Java plugin through the Android bridge and opens the store page by
 * link, with two small components for use in scenes.
 */
#include "services/native_alert.h"

#include "platform/app_services.h"

namespace stuntway {
namespace {
// Passed to the bridge as text, so it must match the Java class name exactly; the C++ compiler
// cannot check it.
constexpr const char* kPluginClass = "com.lumo.ardel.lumonativepopup.LumoNativePopup";
}

void LumoNativeAlert::showAlertBox(std::string msg) { LumoNativeAlertAndroid::showAlertBox(std::move(msg)); }

void LumoNativeAlertAndroid::showAlertBox(std::string msg) {
    AndroidObject activity =
        AndroidClass(android_bridge::kPlayerClass).GetStatic(android_bridge::kCurrentActivityField);
    // The application context is obtained from the current activity, so an activity must exist at
    // the time of the call.
    AndroidObject context = activity.CallObject("getApplicationContext");
    lumoPopup = AndroidObject(kPluginClass);
    lumoPopup.Call("showAlertBox", {context.Ref(), std::move(msg)});
}

void LumoNativeRateUs::openNativeRateUs() {
    App::OpenURL("market://details?id=" + App::PackageId());
}

void KarvoAllPluginsDonotDestroy::Describe(Describer<KarvoAllPluginsDonotDestroy>&) {}

void KarvoAllPluginsDonotDestroy::OnStart() { Object().DontDestroyOnLoad(); }

void LumoNativePopup_Example::Describe(Describer<LumoNativePopup_Example>& d) {
    d.Handler("showPopup", &LumoNativePopup_Example::showPopup);
}

void LumoNativePopup_Example::showPopup() { LumoNativeAlertAndroid::showAlertBox(kTestMessage); }

}  // namespace stuntway
