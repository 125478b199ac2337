// The analytics service: the standard game-start event, a debug mode, and custom events that
// are plain names without parameters. Calls return nothing; delivery is the service's business.
#pragma once

#include <string>
#include <vector>

namespace stuntway {

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void SendGameStart() = 0;
    virtual void SetDebugMode(bool on) = 0;
    virtual void SendCustomEvent(const std::string& name) = 0;
};

// Keeps the events in memory; the fallback when the app installed no service.
class RecordingAnalyticsService : public AnalyticsService {
public:
    void SendGameStart() override { ++mGameStarts; }
    void SetDebugMode(bool on) override { mDebug = on; }
    void SendCustomEvent(const std::string& name) override { mEvents.push_back(name); }
    int GameStarts() const { return mGameStarts; }
    bool DebugMode() const { return mDebug; }
    const std::vector<std::string>& Events() const { return mEvents; }

private:
    int mGameStarts = 0;
    bool mDebug = false;
    std::vector<std::string> mEvents;
};

class Analytics {
public:
    // Installs the service (not owned); nullptr for the in-memory fallback.
    static void Use(AnalyticsService* service);
    static AnalyticsService& Service();
};

}  // namespace stuntway
