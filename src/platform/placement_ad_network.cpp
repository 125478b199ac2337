#include "platform/placement_ad_network.h"

namespace stuntway {

const char* ToText(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: return "Failed";
        case ShowResult::Skipped: return "Skipped";
        case ShowResult::Finished: return "Finished";
    }
    return "Failed";
}

namespace {

class OfflinePlacementNetwork : public PlacementAdNetwork {
public:
    void Initialize(const std::string&, bool) override {}
    bool IsInitialized() const override { return false; }
    void SetListener(Handle<Component>) override {}
    bool IsReady(const std::string&) const override { return false; }
    void Show(const std::string&) override {}
    void Show() override {}
    void BannerSetPosition(BannerPosition) override {}
    void BannerLoad(const std::string&) override {}
    bool BannerIsLoaded() const override { return false; }
    void BannerShow(const std::string&) override {}
    void BannerShow() override {}
    void BannerHide(bool) override {}
};

// Returned by reference so that Use can assign it. The installed object must outlive its use here,
// or be replaced first with Use(nullptr).
PlacementAdNetwork*& Installed() {
    static PlacementAdNetwork* network = nullptr;
    return network;
}
}  // namespace

void PlacementAds::Use(PlacementAdNetwork* network) { Installed() = network; }

PlacementAdNetwork& PlacementAds::Network() {
    static OfflinePlacementNetwork offline;
    return Installed() ? *Installed() : offline;
}

}  // namespace stuntway
