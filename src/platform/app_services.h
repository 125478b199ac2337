// App services: quit, open a link, and the app's identity (package identifier, product name).
#pragma once

#include <string>
#include <vector>

namespace stuntway {

class AppServices {
public:
    virtual ~AppServices() = default;
    virtual void Quit() = 0;
    // False when no opener took the link.
    virtual bool OpenURL(const std::string& url) = 0;
    virtual std::string PackageId() const { return "com.stuntway.game"; }
    virtual std::string ProductName() const { return "Stuntway"; }
};

// Keeps what was asked of it; the headless loop ends when Quit was called.
class RecordingAppServices : public AppServices {
public:
    void Quit() override { mQuitRequested = true; }
    bool OpenURL(const std::string& url) override {
        mOpened.push_back(url);
        return true;
    }
    bool QuitRequested() const { return mQuitRequested; }
    const std::vector<std::string>& OpenedUrls() const { return mOpened; }

private:
    bool mQuitRequested = false;
    std::vector<std::string> mOpened;
};

class App {
public:
    static void Quit();
    static bool OpenURL(const std::string& url);
    static std::string PackageId();
    static std::string ProductName();
    // Installs the services (not owned); without any, a recording set is used.
    static void Use(AppServices* services);
    static AppServices& Services();
};

}  // namespace stuntway
