// The small services that reach outside the game on Android: the native alert box (drawn by the
// game's own plugin class, called through the bridge to Android classes), the store-page
// shortcut, the keeper that makes the bootstrap scene's service objects survive scene loads,
// and an example button that shows a test alert.
#pragma once

#include <string>

#include "core/describe.h"
#include "platform/android_bridge.h"

namespace stuntway {

class LumoNativeAlert {
public:
    // Forwards to LumoNativeAlertAndroid.
    static void showAlertBox(std::string msg);
};

class LumoNativeAlertAndroid {
public:
    // A fresh plugin object per call shows `msg`; nothing is read back or waited for.
    static void showAlertBox(std::string msg);
    static inline AndroidObject lumoPopup;   // the plugin object of the last call
};

class LumoNativeRateUs {
public:
    // Opens "market://details?id=" followed by the app's package identifier.
    static void openNativeRateUs();
};

class KarvoAllPluginsDonotDestroy : public Component {
    SW_COMPONENT(KarvoAllPluginsDonotDestroy)
public:
    static void Describe(Describer<KarvoAllPluginsDonotDestroy>& d);
    void OnStart() override;
};

class LumoNativePopup_Example : public Component {
    SW_COMPONENT(LumoNativePopup_Example)
public:
    static void Describe(Describer<LumoNativePopup_Example>& d);
    static constexpr const char* kTestMessage = "This is a test message from Stuntway.";
    void showPopup();
};

}  // namespace stuntway
