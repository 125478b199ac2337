/*
 * Judges a drive step by step from the car's position and its progress along the road. Check first
 * casts a ray from the last centre to the present one, then looks at how long ago progress last
 * grew, so a tunnelled car is reported before a stuck one. The state lasts from call to call, so
 * one watch belongs to one drive.
 */
#include "automation/drive_watch.h"

#include <cstdio>

#include "core/scene_object.h"
#include "platform/physics3d.h"

namespace stuntway::automation {

namespace {
// The object whose mesh is the road's surface (track builder).
constexpr const char* kRoadCollider = "RoadCollider";
// A surface whose normal points up at least this much is a road to drive on, not a wall.
constexpr float kRoadNormalY = 0.3f;
}  // namespace

std::optional<Vec3> DriveWatch::RoadCrossed(const Vec3& fromWorld, const Vec3& toWorld,
                                            const RigidBody* ignore) {
    const Vec3 way = toWorld - fromWorld;
    const float length = way.Length();
    // Written as negated tests so that a NaN also ends here, and so that the division by length
    // below never sees zero.
    if (!(length > 1e-4f) || !(way.y < 0)) return std::nullopt;
    RaycastHit hit;
    if (!Physics::Raycast(fromWorld, way * (1 / length), length, &hit, false, ignore))
        return std::nullopt;
    SceneObject* surface = hit.object.TryGet();
    // A level road has a normal y of 1 and a wall 0; 0.3 admits slopes up to about 72 degrees.
    if (!surface || surface->Name() != kRoadCollider || hit.normalWorld.y < kRoadNormalY)
        return std::nullopt;
    return hit.pointWorld;
}

std::string DriveWatch::Check(const AutoplayStep& step) {
    SceneObject* car = step.car.TryGet();
    if (RigidBody* body = car ? car->GetComponent<RigidBody>() : nullptr) {
        const Vec3 at = body->Position();
        std::optional<Vec3> through;
        if (mLast) through = RoadCrossed(*mLast, at, body);
        mLast = at;
        if (through) {
            mVerdict = WatchVerdict::Tunnelled;
            char why[160];
            std::snprintf(why, sizeof why,
                          "tunnelled through the road at (%.1f %.1f %.1f), %.0f m along",
                          through->x, through->y, through->z, step.progress);
            return why;
        }
    }
    // Progress is compared with the best point, not the last step, so slow creeping adds up: from
    // a best of 100 with a margin of 1, 100.6 does not count but 101.2 does. A clock that runs
    // backwards restarts the wait.
    if (step.progress > mBest + mSettings.headwayMetres || step.seconds < mBestAt) {
        mBest = step.progress;
        mBestAt = step.seconds;
    }
    if (step.seconds - mBestAt >= mSettings.stuckSeconds) {
        mVerdict = WatchVerdict::Stuck;
        char why[120];
        std::snprintf(why, sizeof why, "stuck: no headway for %.0f s at %.0f m along",
                      mSettings.stuckSeconds, step.progress);
        return why;
    }
    return "";
}

}  // namespace stuntway::automation
