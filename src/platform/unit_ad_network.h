// The unit ad network: every ad is an object made for one ad-unit identifier, loaded with an ad
// request and then shown. Identifiers have the network's own form: the publisher prefix
// "sw-app-pub-" and a 16-digit publisher number, then "~" and a 10-digit app number (the app
// identifier) or "/" and a 10-digit unit number (an ad-unit identifier).
//
// Notices reach an ad's subscribers on the main thread, between frames, never inside a call
// that the game makes. An ad object may be dropped at any time; its pending notices go with it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/callback.h"

namespace stuntway {

// Built with default settings: no keywords, no targeting, no extras.
struct AdRequest {
    std::vector<std::string> keywords;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdSize {
    int width = 320;   ///< dp
    int height = 50;   ///< dp
    static constexpr AdSize Banner() { return {320, 50}; }
};

struct AdReward {
    std::string type;
    double amount = 0;
};

class UnitBannerView {
public:
    virtual ~UnitBannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    // Shows the strip; a banner that is still loading appears once it has loaded.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // After this the view shows nothing again.
    virtual void Destroy() = 0;
};

class UnitInterstitialAd {
public:
    virtual ~UnitInterstitialAd() = default;
    Callback<> OnAdLoaded;
    Callback<std::string> OnAdFailedToLoad;
    Callback<> OnAdOpening;
    Callback<> OnAdClosed;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the loaded ad full screen; an ad that is not loaded shows nothing.
    virtual void Show() = 0;
};

// One rewarded ad: loaded once, shown once.
class UnitRewardedAd {
public:
    virtual ~UnitRewardedAd() = default;
    Callback<> OnAdLoaded;
    Callback<std::string> OnAdFailedToLoad;
    Callback<> OnAdOpening;
    Callback<std::string> OnAdFailedToShow;
    Callback<AdReward> OnUserEarnedReward;
    Callback<> OnAdClosed;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class UnitAdNetwork {
public:
    virtual ~UnitAdNetwork() = default;
    virtual void Initialize(const std::string& appId) = 0;
    virtual std::unique_ptr<UnitBannerView> CreateBannerView(const std::string& adUnitId,
                                                             AdSize size, AdPosition position) = 0;
    virtual std::unique_ptr<UnitInterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    virtual std::unique_ptr<UnitRewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;
};

namespace unit_ads {
// The network's published test identifiers: they always fill with test ads.
inline constexpr const char* kTestAppId = "sw-app-pub-7305916428150364~2819403756";
inline constexpr const char* kTestBannerId = "sw-app-pub-7305916428150364/4172039586";
inline constexpr const char* kTestInterstitialId = "sw-app-pub-7305916428150364/6093127845";
inline constexpr const char* kTestRewardedId = "sw-app-pub-7305916428150364/8350461927";

bool IsAppId(std::string_view id);
bool IsAdUnitId(std::string_view id);
bool IsTestId(std::string_view id);
}  // namespace unit_ads

class UnitAds {
public:
    // Installs the network (not owned); without one, an offline network that never fills.
    static void Use(UnitAdNetwork* network);
    static UnitAdNetwork& Network();
};

}  // namespace stuntway
