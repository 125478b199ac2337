// KarvoAnalyticsManager: sends named usage events. Its shared `instance` is a detached
// placeholder until the bootstrap scene creates the real manager; events sent to the
// placeholder are dropped with an error line.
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

    Status AnalyticsDebugLog = Status::NO;
    bool isFromCreation = false;

    void OnCreate() override;
    void LogEvent(const std::string& EventName);

    static KarvoAnalyticsManager& Placeholder();
};

}  // namespace stuntway
