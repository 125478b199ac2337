// TrackPath: the centreline of a level laid out from its segments, as frames about a metre apart.
// A frame is a point on the road surface with the road's own axes (forward along the road, up
// out of the surface, right across it); in gaps the frames follow the straight line from the
// take-off to the landing and carry no surface. The builder makes meshes from it, the autopilot
// drives along it and the loader checks placed objects against it.
#pragma once

#include <string>
#include <vector>

#include "core/math.h"
#include "track/level_data.h"

namespace stuntway {

struct PathFrame {
    float s = 0;             ///< m along the centreline from the start
    Vec3 position;           ///< world, on the road surface
    Vec3 forward{0, 0, 1};   ///< unit, along the road
    Vec3 up{0, 1, 0};        ///< unit, out of the surface
    Vec3 right{1, 0, 0};     ///< unit, across the road
    float width = 10;        ///< m
    float pitch = 0;         ///< degrees, + uphill (a loop runs through 360)
    float bank = 0;          ///< degrees, + right side low
    float curvature = 0;     ///< 1/m in the road plane, + turning right
    int segment = 0;         ///< index into LevelData::track
    bool surface = true;     ///< false over a gap

    Quat Rotation() const { return Quat::LookRotation(forward, up); }
};

class TrackPath {
public:
    // Lays out the level's segments. On failure (a goto that cannot be reached smoothly, a track
    // that folds into itself) `error` names the segment and the path stays empty.
    static TrackPath Build(const LevelData& level, std::string* error);
    // Lays the level out as Build does without keeping the frames: the track's length in m
    // (Build's Length()), or -1 with `error` set when it cannot be laid out.
    static float Measure(const LevelData& level, std::string* error);

    bool Empty() const { return mFrames.empty(); }
    float Length() const { return mFrames.empty() ? 0 : mFrames.back().s; }
    const std::vector<PathFrame>& Frames() const { return mFrames; }
    // The frame at `s` metres, interpolated; clamped to the ends.
    PathFrame At(float s) const;
    // First and last s of segment `index`.
    float SegmentStart(int index) const;
    float SegmentEnd(int index) const;
    float LowestY() const { return mLowest; }
    float HighestY() const { return mHighest; }
    Vec3 BoundsMin() const { return mMin; }
    Vec3 BoundsMax() const { return mMax; }
    // The s of the frame nearest to `pointWorld`, searched within `window` m of `hintS` (a
    // negative window searches the whole path).
    float Project(const Vec3& pointWorld, float hintS = 0, float window = -1) const;

private:
    std::vector<PathFrame> mFrames;
    std::vector<Vec3> mPositions;    ///< the frames' positions, for the nearest-frame search
    std::vector<float> mSegmentStart, mSegmentEnd;
    float mLowest = 0, mHighest = 0;
    Vec3 mMin, mMax;
    bool mOrdered = false;           ///< frames in non-decreasing s, none NaN
};

}  // namespace stuntway
