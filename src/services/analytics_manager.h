// KarvoAnalyticsManager: sends named usage events to the analytics service. Its shared
// `instance` is a detached placeholder until the bootstrap scene creates the real manager (and
// again after that manager is destroyed); events sent to the placeholder are dropped with an
// error line. The manager adds the launch event when first active and the pause, resume and
// quit events by itself.
#pragma once

#include <string>

#include "core/describe.h"

namespace stuntway {

enum class KarvoAnalyticsEvent {
    GameLaunch = 0, PlayBtn = 1, SettingsBtn = 2, RateUsBtn = 3, RateUsInGame = 4, RateUsYes = 5,
    RateUsNo = 6, MoreGamesBtn = 7, ExitBtn = 8, HelpBtn = 9, ShopOpen = 10,
    WatchVideoUnlockLvl = 11, WatchVideoEarnCoins = 12, PlayerPurchased = 13, PlayerSelect = 14,
    VehiclePurchased = 15, VehicleSelect = 16, WeaponPurchased = 17, WeaponSelect = 18,
    ToolPurchased = 19, ToolSelect = 20, ItemPurchased = 21, ItemSelect = 22,
    LevelPlay = 24, LevelFailed = 25, LevelComplete = 26, GameModeSelected = 27,
    OnApplicationPause = 28, OnApplicationResume = 29, OnApplicationQuit = 30,
};

// The text form of a value: its member name, or its decimal number when it has none.
std::string ToText(KarvoAnalyticsEvent event);

enum class Status { NO = 0, YES = 1 };

class KarvoAnalyticsManager : public Component {
    SW_COMPONENT(KarvoAnalyticsManager)
public:
    static void Describe(Describer<KarvoAnalyticsManager>& d);

    static Handle<KarvoAnalyticsManager> instance;
    static KarvoAnalyticsManager& Placeholder();

    Status AnalyticsDebugLog = Status::NO;
    bool isFromCreation = false;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;

    void LogEvent(const std::string& EventName);
    // The name of `event`, with 0 for the number.
    void LogEvent(KarvoAnalyticsEvent event);
    // The name of `event`, with the absolute value of `number`.
    void LogEvent(KarvoAnalyticsEvent event, int number);
    // The event name of the enumeration table ("level-7-complete", "unrecognized").
    std::string getStringFromEventType(KarvoAnalyticsEvent event, int number);
};

}  // namespace stuntway
