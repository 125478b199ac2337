#include "services/analytics_manager.h"

#include "core/log.h"

namespace stuntway {

std::string ToText(KarvoAnalyticsEvent event) {
    switch (event) {
#define SW_EVENT_TEXT(member) \
    case KarvoAnalyticsEvent::member: return #member;
        SW_EVENT_TEXT(GameLaunch) SW_EVENT_TEXT(PlayBtn) SW_EVENT_TEXT(SettingsBtn)
        SW_EVENT_TEXT(RateUsBtn) SW_EVENT_TEXT(RateUsInGame) SW_EVENT_TEXT(RateUsYes)
        SW_EVENT_TEXT(RateUsNo) SW_EVENT_TEXT(MoreGamesBtn) SW_EVENT_TEXT(ExitBtn)
        SW_EVENT_TEXT(HelpBtn) SW_EVENT_TEXT(ShopOpen) SW_EVENT_TEXT(WatchVideoUnlockLvl)
        SW_EVENT_TEXT(WatchVideoEarnCoins) SW_EVENT_TEXT(PlayerPurchased)
        SW_EVENT_TEXT(PlayerSelect) SW_EVENT_TEXT(VehiclePurchased) SW_EVENT_TEXT(VehicleSelect)
        SW_EVENT_TEXT(WeaponPurchased) SW_EVENT_TEXT(WeaponSelect) SW_EVENT_TEXT(ToolPurchased)
        SW_EVENT_TEXT(ToolSelect) SW_EVENT_TEXT(ItemPurchased) SW_EVENT_TEXT(ItemSelect)
        SW_EVENT_TEXT(LevelPlay) SW_EVENT_TEXT(LevelFailed) SW_EVENT_TEXT(LevelComplete)
        SW_EVENT_TEXT(GameModeSelected) SW_EVENT_TEXT(OnApplicationPause)
        SW_EVENT_TEXT(OnApplicationResume) SW_EVENT_TEXT(OnApplicationQuit)
#undef SW_EVENT_TEXT
    }
    return std::to_string(static_cast<int>(event));
}

KarvoAnalyticsManager& KarvoAnalyticsManager::Placeholder() {
    static KarvoAnalyticsManager placeholder;
    return placeholder;
}

Handle<KarvoAnalyticsManager> KarvoAnalyticsManager::instance =
    Handle<KarvoAnalyticsManager>(&Placeholder());

void KarvoAnalyticsManager::Describe(Describer<KarvoAnalyticsManager>& d) {
    d.Field("AnalyticsDebugLog", &KarvoAnalyticsManager::AnalyticsDebugLog)
        .Field("isFromCreation", &KarvoAnalyticsManager::isFromCreation)
        .Static("instance", &KarvoAnalyticsManager::instance)
        .Handler("LogEvent", &KarvoAnalyticsManager::LogEvent);
}

void KarvoAnalyticsManager::OnCreate() {
    instance = this;
    Object().DontDestroyOnLoad();
    isFromCreation = true;
}

void KarvoAnalyticsManager::LogEvent(const std::string& EventName) {
    if (!isFromCreation) {
        Log::Error("LOAD SPLASH SCREEN ANALYTICS NOT WORKING...");
        return;
    }
    if (AnalyticsDebugLog == Status::YES) Log::Info("KarvoAnalytics EVENT: " + EventName);
}

}  // namespace stuntway
