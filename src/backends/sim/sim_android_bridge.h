// The simulated Android bridge: the engine's player class with its running activity, the
// activity's application context, and the game's native alert plugin class. The plugin's
// "showAlertBox" hands the message to the presenter (an in-game panel in the window, a log line
// headless) and records it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/android_bridge.h"

namespace stuntway::sim {

inline constexpr const char* kNativePopupClass = "com.lumo.ardel.lumonativepopup.LumoNativePopup";

class SimAndroidObject : public AndroidObjectRef {
public:
    SimAndroidObject(std::string className, int serial)
        : mClass(std::move(className)), mSerial(serial) {}
    const std::string& ClassName() const override { return mClass; }
    // The n-th object the bridge made, from 1.
    int Serial() const { return mSerial; }

private:
    std::string mClass;
    int mSerial;
};

class SimAndroidBridge : public AndroidBridge {
public:
    using Presenter = std::function<void(const std::string& message)>;
    explicit SimAndroidBridge(Presenter presenter);

    std::shared_ptr<AndroidObjectRef> GetStatic(const std::string& className,
                                                const std::string& field) override;
    std::shared_ptr<AndroidObjectRef> NewObject(const std::string& className,
                                                const std::vector<AndroidArg>& args) override;
    std::shared_ptr<AndroidObjectRef> CallObject(const AndroidObjectRef& self,
                                                 const std::string& method,
                                                 const std::vector<AndroidArg>& args) override;
    void CallVoid(const AndroidObjectRef& self, const std::string& method,
                  const std::vector<AndroidArg>& args) override;

    const std::vector<std::string>& Alerts() const { return mAlerts; }
    int PopupsCreated() const { return mPopups; }

private:
    std::shared_ptr<AndroidObjectRef> Make(const std::string& className);

    Presenter mPresenter;
    std::shared_ptr<AndroidObjectRef> mActivity;
    std::vector<std::string> mAlerts;
    int mSerial = 0;
    int mPopups = 0;
};

// The desktop's message box, for a window build with no window open; false when none could be
// shown. It blocks until closed.
bool ShowDesktopAlert(const std::string& title, const std::string& message);

}  // namespace stuntway::sim
