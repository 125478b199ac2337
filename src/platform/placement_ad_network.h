// The placement ad network: initialised with a game identifier and a test-mode flag, it shows
// ads by placement name and reports to one listener through four notices. Placements load by
// themselves once the network is initialised and load again after each show.
//
// Notices reach the listener on the main thread, between frames; a listener that is gone is
// skipped.
#pragma once

#include <string>

#include "core/component.h"
#include "core/handle.h"

namespace stuntway {

enum class ShowResult { Failed, Skipped, Finished };
// "Failed", "Skipped", "Finished".
const char* ToText(ShowResult result);

enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

// The four notices, in this slot order.
class PlacementListener {
public:
    virtual ~PlacementListener() = default;
    virtual void OnPlacementReady(std::string placementId) = 0;
    virtual void OnPlacementDidError(std::string message) = 0;
    virtual void OnPlacementDidStart(std::string placementId) = 0;
    virtual void OnPlacementDidFinish(std::string placementId, ShowResult showResult) = 0;
};

class PlacementAdNetwork {
public:
    virtual ~PlacementAdNetwork() = default;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsInitialized() const = 0;
    // The one listener: a component that also implements PlacementListener. Replaces an
    // earlier listener.
    virtual void SetListener(Handle<Component> listener) = 0;

    virtual bool IsReady(const std::string& placementId) const = 0;
    // Shows the placement if it is ready; otherwise shows nothing and reports nothing.
    virtual void Show(const std::string& placementId) = 0;
    // Shows the network's default placement.
    virtual void Show() = 0;

    virtual void BannerSetPosition(BannerPosition position) = 0;
    virtual void BannerLoad(const std::string& placementId) = 0;
    virtual bool BannerIsLoaded() const = 0;
    virtual void BannerShow(const std::string& placementId) = 0;
    // Shows the banner placement loaded last.
    virtual void BannerShow() = 0;
    virtual void BannerHide(bool destroy) = 0;
};

namespace placement_ads {
// The placement Show() picks when none is named.
inline constexpr const char* kDefaultPlacement = "video";
}

class PlacementAds {
public:
    // Installs the network (not owned); without one, an offline network that is never ready.
    static void Use(PlacementAdNetwork* network);
    static PlacementAdNetwork& Network();
};

}  // namespace stuntway
