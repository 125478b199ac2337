/*
 * Turns game events into text names and passes them to the analytics service. The LogEvent
 * overloads that take an enum value get a name from getStringFromEventType and end in the string
 * overload, which tests isFromCreation, writes the debug line and sends. OnCreate has to run
 * first, because it points instance at the manager and sets that flag. OnStart, OnAppPause and
 * OnAppQuit take their names from ToText instead, so two naming schemes live side by side.
 */
#include "services/analytics_manager.h"

#include <cstdlib>
#include <limits>

#include "core/log.h"
#include "platform/analytics_service.h"
#include "platform/app_services.h"

namespace stuntway {

// Gives the enumerator's own spelling: PlayBtn is "PlayBtn" here but "play-btn-click" in
// getStringFromEventType. A new enumerator belongs in both switches; neither has a default case,
// which lets compilers warn about one left out.
std::string ToText(KarvoAnalyticsEvent event) {
    switch (event) {
// The # operator makes a string literal of the argument, so SW_EVENT_TEXT(ShopOpen) becomes a case
// returning "ShopOpen" and label and text cannot drift apart.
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
    // Reached for a value without an enumerator: the enum skips 23, so a value cast from 23 gives
    // "23".
    return std::to_string(static_cast<int>(event));
}

// The function-local static is built on the first call, so the initializer of instance below can
// use it during program start. Its isFromCreation starts false, which makes LogEvent drop its
// events.
KarvoAnalyticsManager& KarvoAnalyticsManager::Placeholder() {
    static KarvoAnalyticsManager placeholder;
    return placeholder;
}

Handle<KarvoAnalyticsManager> KarvoAnalyticsManager::instance =
    Handle<KarvoAnalyticsManager>(&Placeholder());

void KarvoAnalyticsManager::Describe(Describer<KarvoAnalyticsManager>& d) {
    using M = KarvoAnalyticsManager;
    // LogEvent is overloaded, so the cast in this chain picks the string version; a plain member
    // address would be ambiguous.
    d.Field("AnalyticsDebugLog", &M::AnalyticsDebugLog)
        .Field("isFromCreation", &M::isFromCreation)
        .Static("instance", &M::instance)
        .Handler("LogEvent", static_cast<void (M::*)(const std::string&)>(&M::LogEvent))
        .Handler("getStringFromEventType", &M::getStringFromEventType);
}

void KarvoAnalyticsManager::OnCreate() {
    instance = this;
    Object().DontDestroyOnLoad();
    isFromCreation = true;
}

void KarvoAnalyticsManager::OnStart() {
    AnalyticsService& service = Analytics::Service();
    service.SendGameStart();
    // The service's debug mode is set from the field once here, while LogEvent reads the field for
    // each event. A later change therefore affects the log line but not the service.
    service.SetDebugMode(AnalyticsDebugLog == Status::YES);
    LogEvent(ToText(KarvoAnalyticsEvent::GameLaunch) + "-" + App::PackageId());
}

void KarvoAnalyticsManager::OnDestroy() {
    // If a newer manager has taken over, destroying the older one must leave instance alone.
    // Otherwise it returns to the placeholder, so callers that use instance without a test still
    // reach an object.
    if (instance.TryGet() == this) instance = &Placeholder();
}

void KarvoAnalyticsManager::OnAppPause(bool paused) {
    LogEvent(ToText(paused ? KarvoAnalyticsEvent::OnApplicationPause
                           : KarvoAnalyticsEvent::OnApplicationResume));
}

void KarvoAnalyticsManager::OnAppQuit() { LogEvent(ToText(KarvoAnalyticsEvent::OnApplicationQuit)); }

void KarvoAnalyticsManager::LogEvent(const std::string& EventName) {
    if (!isFromCreation) {
        Log::Error("LOAD SPLASH SCREEN ANALYTICS NOT WORKING...");
        return;
    }
    if (AnalyticsDebugLog == Status::YES) Log::Info("KarvoAnalytics EVENT: " + EventName);
    Analytics::Service().SendCustomEvent(EventName);
}

void KarvoAnalyticsManager::LogEvent(KarvoAnalyticsEvent event) {
    LogEvent(getStringFromEventType(event, 0));
}

// For LevelComplete, -7 and 7 both send "level-7-complete": the sign is gone before the name is
// built.
void KarvoAnalyticsManager::LogEvent(KarvoAnalyticsEvent event, int number) {
    // The absolute value of the smallest int does not exist; it reads as its largest neighbour.
    int magnitude = number == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max()
                                                               : std::abs(number);
    LogEvent(getStringFromEventType(event, magnitude));
}

// Keeps the sign it is given: a direct call with LevelPlay and -3 returns "level--3-play". Names
// without a number in them ignore the argument.
std::string KarvoAnalyticsManager::getStringFromEventType(KarvoAnalyticsEvent event, int number) {
    const std::string n = std::to_string(number);
    switch (event) {
        case KarvoAnalyticsEvent::GameLaunch: return "GameLaunch";
        case KarvoAnalyticsEvent::PlayBtn: return "play-btn-click";
        case KarvoAnalyticsEvent::SettingsBtn: return "settings-btn-click";
        case KarvoAnalyticsEvent::RateUsBtn: return "rateus-btn-click";
        case KarvoAnalyticsEvent::RateUsInGame: return "rateus-in-game";
        case KarvoAnalyticsEvent::RateUsYes: return "rateus-yes";
        case KarvoAnalyticsEvent::RateUsNo: return "rateus-no";
        case KarvoAnalyticsEvent::MoreGamesBtn: return "moregames-btn-click";
        case KarvoAnalyticsEvent::ExitBtn: return "exit-btn-click";
        case KarvoAnalyticsEvent::HelpBtn: return "help-ban-click";
        case KarvoAnalyticsEvent::ShopOpen: return "shop-open";
        case KarvoAnalyticsEvent::WatchVideoUnlockLvl: return "watch-video-UnlcokLVL";
        case KarvoAnalyticsEvent::WatchVideoEarnCoins: return "watch-video-EarnCoins";
        case KarvoAnalyticsEvent::PlayerPurchased: return "player-" + n + "-purchased";
        case KarvoAnalyticsEvent::PlayerSelect: return "player-" + n + "-selected";
        case KarvoAnalyticsEvent::VehiclePurchased: return "vehicle-" + n + "-purchased";
        case KarvoAnalyticsEvent::VehicleSelect: return "vehicle-" + n + "-selected";
        case KarvoAnalyticsEvent::WeaponPurchased: return "weapon-" + n + "-purchased";
        case KarvoAnalyticsEvent::WeaponSelect: return "weapon-" + n + "-selected";
        case KarvoAnalyticsEvent::ToolPurchased: return "tool-" + n + "-purchased";
        case KarvoAnalyticsEvent::ToolSelect: return "tool-" + n + "-selected";
        case KarvoAnalyticsEvent::ItemPurchased: return "item-" + n + "-purchased";
        case KarvoAnalyticsEvent::ItemSelect: return "item-" + n + "-selected";
        case KarvoAnalyticsEvent::LevelPlay: return "level-" + n + "-play";
        case KarvoAnalyticsEvent::LevelFailed: return "level-" + n + "-failed";
        case KarvoAnalyticsEvent::LevelComplete: return "level-" + n + "-complete";
        case KarvoAnalyticsEvent::GameModeSelected: return "gamemode-" + n + "-selected";
        case KarvoAnalyticsEvent::OnApplicationPause: return "OnApplicationPause";
        case KarvoAnalyticsEvent::OnApplicationResume: return "OnApplicationResume";
        case KarvoAnalyticsEvent::OnApplicationQuit: return "OnApplicationQuit";
    }
    return "unrecognized";
}

}  // namespace stuntway
