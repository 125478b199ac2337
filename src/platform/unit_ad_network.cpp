/*
 * Checks the form of ad identifiers and hands out the ad network in use. Until UnitAds::Use
 * installs one, and again after Use(nullptr), Network returns a built-in offline network whose ads
 * accept their calls, do nothing and never count as loaded.
 */
#include "platform/unit_ad_network.h"

#include <algorithm>
#include <cctype>

namespace stuntway {
namespace unit_ads {
namespace {
constexpr std::string_view kPrefix = "sw-app-pub-";

bool Digits(std::string_view s, std::size_t n) {
    // isdigit is undefined for negative values, hence the cast to unsigned char.
    return s.size() == n &&
           std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool HasForm(std::string_view id, char separator) {
    if (!id.starts_with(kPrefix)) return false;
    id.remove_prefix(kPrefix.size());
    // 27 is 16 digits, one separator and 10 digits. The size test must come first, as it keeps
    // id[16] and substr(17) in range.
    return id.size() == 27 && Digits(id.substr(0, 16), 16) && id[16] == separator &&
           Digits(id.substr(17), 10);
}
}  // namespace

bool IsAppId(std::string_view id) { return HasForm(id, '~'); }
bool IsAdUnitId(std::string_view id) { return HasForm(id, '/'); }
bool IsTestId(std::string_view id) {
    return id == kTestAppId || id == kTestBannerId || id == kTestInterstitialId ||
           id == kTestRewardedId;
}
}  // namespace unit_ads

namespace {

class OfflineBanner : public UnitBannerView {
public:
    void LoadAd(const AdRequest&) override {}
    void Show() override {}
    void Hide() override {}
    void Destroy() override {}
};

class OfflineInterstitial : public UnitInterstitialAd {
public:
    // Fires neither OnAdLoaded nor OnAdFailedToLoad, so callers must not wait for a notice.
    void LoadAd(const AdRequest&) override {}
    bool IsLoaded() const override { return false; }
    void Show() override {}
};

class OfflineRewarded : public UnitRewardedAd {
public:
    void LoadAd(const AdRequest&) override {}
    bool IsLoaded() const override { return false; }
    void Show() override {}
};

// Stands in when the app installed no network: nothing ever loads.
class OfflineNetwork : public UnitAdNetwork {
public:
    void Initialize(const std::string&) override {}
    std::unique_ptr<UnitBannerView> CreateBannerView(const std::string&, AdSize, AdPosition) override {
        return std::make_unique<OfflineBanner>();
    }
    std::unique_ptr<UnitInterstitialAd> CreateInterstitial(const std::string&) override {
        return std::make_unique<OfflineInterstitial>();
    }
    std::unique_ptr<UnitRewardedAd> CreateRewardedAd(const std::string&) override {
        return std::make_unique<OfflineRewarded>();
    }
};

// Returns a reference so that Use can assign through it.
UnitAdNetwork*& Installed() {
    static UnitAdNetwork* network = nullptr;
    return network;
}
}  // namespace

// Only the pointer is kept: the network must outlive its use here, or be replaced before it is
// destroyed.
void UnitAds::Use(UnitAdNetwork* network) { Installed() = network; }

UnitAdNetwork& UnitAds::Network() {
    static OfflineNetwork offline;
    return Installed() ? *Installed() : offline;
}

}  // namespace stuntway
