// TrackPath::Project with a window looks only at the frames near the hint; the answer must be the
// one a test of every frame gives, at the window's edges and for hints off the path too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "track/level_data.h"
#include "track/track_builder.h"
#include "track/track_path.h"

namespace stuntway::testing {
namespace {

// Every frame tested against the window, in order: the answer the narrowed search must match.
float ProjectByEveryFrame(const TrackPath& path, const Vec3& point, float hintS, float window) {
    const auto& frames = path.Frames();
    if (frames.empty()) return 0;
    float best = 1e30f, bestS = 0;
    for (const PathFrame& f : frames) {
        if (window >= 0 && std::fabs(f.s - hintS) > window) continue;
        float d = (f.position - point).LengthSquared();
        if (d < best) {
            best = d;
            bestS = f.s;
        }
    }
    if (best == 1e30f) return hintS;
    PathFrame f = path.At(bestS);
    return std::clamp(bestS + Dot(point - f.position, f.forward), 0.0f, path.Length());
}

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(TrackPathProject, WindowedSearchGivesTheFullTestsAnswerOnEveryLevel) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (int mode = 0; mode < kModeCount; ++mode) {
        for (const LevelData& level : LoadModeLevels(mode, nullptr)) {
            const TrackPath path = TrackPath::Build(level, nullptr);
            ASSERT_FALSE(path.Empty()) << level.name;
            const float length = path.Length();
            // Points beside and above the road, hints near, on and past the frames' s values
            // (a window edge falling exactly on a frame included), and odd windows.
            const float hintOffsets[] = {0, 0.5f, -0.5f, 29.999f, 30, -30, 31, 200};
            const float windows[] = {30, 0, 1, 0.25f, 1e6f, inf, -1, nan};
            for (float s = 0; s <= length; s += 37.3f) {
                const PathFrame at = path.At(s);
                const Vec3 point = at.position + at.right * 3.0f + at.up * 1.5f;
                for (float offset : hintOffsets)
                    for (float window : windows) {
                        const float hint = s + offset;
                        EXPECT_TRUE(SameBits(path.Project(point, hint, window),
                                             ProjectByEveryFrame(path, point, hint, window)))
                            << level.name << " s " << s << " hint " << hint << " window "
                            << window;
                    }
            }
            // A frame's own s as the hint with a zero window: that frame alone.
            for (const PathFrame& f : path.Frames()) {
                if (f.s > 400) break;
                EXPECT_TRUE(SameBits(path.Project(f.position, f.s, 0),
                                     ProjectByEveryFrame(path, f.position, f.s, 0)))
                    << level.name << " frame at " << f.s;
            }
            const Vec3 anywhere = path.Frames().front().position;
            for (float hint : {nan, inf, -inf, -1e9f, length + 500})
                for (float window : {30.0f, inf, nan}) {
                    const float got = path.Project(anywhere, hint, window);
                    const float want = ProjectByEveryFrame(path, anywhere, hint, window);
                    EXPECT_TRUE(SameBits(got, want) || (std::isnan(got) && std::isnan(want)))
                        << level.name << " hint " << hint << " window " << window;
                }
        }
    }
}

TEST(TrackPathProject, AnEmptyPathAnswersZero) {
    const TrackPath empty;
    EXPECT_EQ(empty.Project({1, 2, 3}, 5, 30), 0.0f);
    EXPECT_EQ(empty.Project({1, 2, 3}), 0.0f);
}

}  // namespace
}  // namespace stuntway::testing
