// Drive watch: the high-speed sweep's checks after every physics step of an autoplay drive. A
// car that gains no ground along the road for `stuckSeconds` of game time is stuck; a car whose
// centre went down through the road's surface between two steps has tunnelled (a fast body
// carried past a surface in one step, which the contact solver never saw). Either ends the drive.
#pragma once

#include <optional>
#include <string>

#include "automation/autoplay.h"
#include "core/math.h"

namespace stuntway {
class RigidBody;
}

namespace stuntway::automation {

enum class WatchVerdict { None, Stuck, Tunnelled };

struct DriveWatchSettings {
    double stuckSeconds = 10;        ///< s of game time without headway
    float headwayMetres = 1;         ///< m along the road that count as headway
};

class DriveWatch {
public:
    explicit DriveWatch(DriveWatchSettings settings = {}) : mSettings(settings) {}

    // One step's look; "" while all is well, else why the drive should end (and Verdict() says
    // which). Give it to AutoplayOptions::onStep.
    std::string Check(const AutoplayStep& step);
    WatchVerdict Verdict() const { return mVerdict; }

    // The road surface crossed on the way from `fromWorld` down to `toWorld` by a body other
    // than `ignore`: the hit point, or nothing when the way is clear or not downward.
    static std::optional<Vec3> RoadCrossed(const Vec3& fromWorld, const Vec3& toWorld,
                                           const RigidBody* ignore);

private:
    DriveWatchSettings mSettings;
    WatchVerdict mVerdict = WatchVerdict::None;
    std::optional<Vec3> mLast;       ///< the car's centre after the step before
    float mBest = 0;                 ///< m, the farthest point reached by a clear margin
    double mBestAt = 0;              ///< s, when
};

}  // namespace stuntway::automation
