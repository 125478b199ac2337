/*
 * Lays a level's segments end to end as a chain of frames, then answers questions about the result
 * by distance along it. Build and Measure both run Layout, whose cursor carries position, heading,
 * pitch and distance from one segment method to the next: each starts where the cursor stands and,
 * on success, leaves it at its own end. Emit turns the cursor's s and the given angles into a
 * frame, or does nothing when just measuring, so both give the same length. At searches the
 * finished frames by s and needs them in that order; Project uses the order when Build has
 * confirmed it and scans the frames one by one otherwise.
 */
#include "track/track_path.h"

#include <algorithm>
#include <cmath>

namespace stuntway {

namespace {

// An upper limit, not an exact spacing: a length is divided into a whole number of equal steps, so
// 10.5 m gives 11 steps of about 0.95 m.
constexpr float kStep = 1.0f;        // m between frames on ordinary road
constexpr float kLoopStep = 0.5f;    // m between frames in a loop
constexpr float kMaxTrackLength = 30000;   // m; longer tracks are rejected as malformed

// Eases from 0 to 1 with zero slope at both ends, so blended pitches, banks and drifts start and
// stop without a kink. Input outside 0..1 is clamped, which lets callers pass distances beyond the
// blend.
float SmoothStep(float u) {
    u = Clamp01(u);
    return u * u * (3 - 2 * u);
}

// Yaw 0 looks along +z and yaw 90 along +x; the atan2(x, z) in Goto is the inverse of this.
Vec3 FlatForward(float yawDeg) {
    float y = yawDeg * kDeg2Rad;
    return {std::sin(y), 0, std::cos(y)};
}

Vec3 FlatRight(float yawDeg) {
    float y = yawDeg * kDeg2Rad;
    return {std::cos(y), 0, -std::sin(y)};
}

// Basis's forward alone (the same arithmetic, so the same vector), for the layout's probes.
Vec3 ForwardOf(float yawDeg, float pitchDeg) {
    float y = yawDeg * kDeg2Rad;
    float p = pitchDeg * kDeg2Rad;
    Vec3 flat{std::sin(y), 0, std::cos(y)};
    return (flat * std::cos(p) + Vec3::Up() * std::sin(p)).Normalized();
}

// The road's axes for a heading, a pitch (+ nose up) and a bank (+ right side low). Frames are
// laid by the thousand, so each sine and cosine is taken once; a level road (no bank, exactly)
// uses cos 0 = 1 and sin 0 = 0 without asking for them.
void Basis(float yawDeg, float pitchDeg, float bankDeg, PathFrame& f) {
    float y = yawDeg * kDeg2Rad;
    const float sinYaw = std::sin(y), cosYaw = std::cos(y);
    float p = pitchDeg * kDeg2Rad;
    Vec3 flat{sinYaw, 0, cosYaw};
    Vec3 forward = flat * std::cos(p) + Vec3::Up() * std::sin(p);
    Vec3 right{cosYaw, 0, -sinYaw};
    // The order of the operands matters: at yaw 0, +z cross +x gives +y. Past 90 degrees of pitch
    // this up tips over with the road, which is what turns the frames upside down at the top of a
    // loop.
    Vec3 up = Cross(forward, right);
    float b = bankDeg * kDeg2Rad;
    const float cosBank = b == 0 ? 1.0f : std::cos(b);
    const float sinBank = b == 0 ? b : std::sin(b);   // sin(-0) is -0
    f.forward = forward.Normalized();
    f.right = (right * cosBank - up * sinBank).Normalized();
    f.up = (up * cosBank + right * sinBank).Normalized();
    f.pitch = pitchDeg;
    f.bank = bankDeg;
}

// The end of the road laid so far, with angles in degrees. Yaw may run past a full turn after
// several curves, as just its sine and cosine place the road.
struct Cursor {
    Vec3 position;
    float yaw = 0, pitch = 0;
    float s = 0;
};

// Meant for one Run per object, since starts and ends are appended to and s is not reset. It keeps
// a reference to the level, which must outlive it.
class Layout {
public:
    // `frames` receives the frames; without it the layout only measures and checks.
    Layout(const LevelData& level, std::vector<PathFrame>* frames)
        : mLevel(level), mFrames(frames) {}

    bool Run(std::string* error) {
        mCursor.position = mLevel.startPosition;
        mCursor.yaw = mLevel.startHeading;
        // The start frame at s = 0. The segment methods emit from their first step onwards, so a
        // joint is a single frame that belongs to the segment before it, and even a level without
        // segments has one frame.
        Emit(mCursor.position, mCursor.yaw, 0, 0, 0, mLevel.width, true);
        for (std::size_t i = 0; i < mLevel.track.size(); ++i) {
            const TrackSegment& seg = mLevel.track[i];
            mSegment = static_cast<int>(i);
            mWidth = seg.width > 0 ? seg.width : mLevel.width;
            starts.push_back(mCursor.s);
            std::string problem;
            if (!Lay(seg, problem)) {
                // The message shows seg.index, while frames, starts and ends are numbered by the
                // position i in the track.
                if (error)
                    *error = "track[" + std::to_string(seg.index) + "] (" +
                             SegmentTypeName(seg.type) + "): " + problem;
                return false;
            }
            ends.push_back(mCursor.s);
            if (mCursor.s > kMaxTrackLength) {
                if (error) *error = "the track is longer than 30 km";
                return false;
            }
        }
        return true;
    }

    // Distances in m, one entry per segment laid; each segment's end is the next one's start.
    std::vector<float> starts, ends;
    float Length() const { return mCursor.s; }

private:
    bool Lay(const TrackSegment& seg, std::string& problem) {
        switch (seg.type) {
            case SegmentType::Straight:
            // A target pitch of 0 levels the road out after a ramp; curves do the same.
            case SegmentType::Pipe: return Road(seg.length, 0, 0, 0);
            case SegmentType::Ramp: return Road(seg.length, seg.angle, 0, 0);
            case SegmentType::Curve: {
                // A radius of 20 m and an angle of -90 give an arc of 31.4 m and a turn rate of
                // -0.05 rad/m, which brings the heading round by -90 degrees. The bank takes the
                // sign of the angle, so a positive bank lowers the inside of the turn either way.
                float arc = seg.radius * std::fabs(seg.angle) * kDeg2Rad;
                float turnRate = (seg.angle > 0 ? 1.0f : -1.0f) / seg.radius;   // rad per m
                return Road(arc, 0, turnRate, seg.bank * (seg.angle > 0 ? 1.0f : -1.0f));
            }
            case SegmentType::Gap: return Gap(seg);
            case SegmentType::Loop:
                // Loop starts its circle at pitch 0 whatever the cursor says, so a steeper entry
                // would leave a kink at the joint.
                if (std::fabs(mCursor.pitch) > 1) {
                    problem = "a loop must start on level road";
                    return false;
                }
                return Loop(seg.radius);
            case SegmentType::Goto: return Goto(seg, problem);
        }
        return false;
    }

    // Road of `length` m whose pitch blends from the current one to `targetPitch`, turning at
    // `turnRate` rad/m and leaning by `bank` degrees in its middle.
    bool Road(float length, float targetPitch, float turnRate, float bank) {
        float p0 = mCursor.pitch;
        // The pitch change gets 3 m per degree, at least 6 m, but at most 60% of the road, so that
        // the rest holds the target pitch. From 0 to 20 degrees over 40 m: 60 m is wanted, 24 m is
        // used and the last 16 m are straight.
        float blend = std::min(length * 0.6f, std::max(6.0f, std::fabs(targetPitch - p0) * 3.0f));
        int steps = std::max(1, static_cast<int>(std::ceil(length / kStep)));
        float ds = length / steps;
        float yaw0 = mCursor.yaw;
        auto pitchAt = [&](float s) { return p0 + (targetPitch - p0) * SmoothStep(s / blend); };
        auto yawAt = [&](float s) { return yaw0 + turnRate * s * kRad2Deg; };
        float edge = length * 0.25f;
        // The bank rises over the first quarter, holds, and falls over the last, so it is zero at
        // both joints. For 12 degrees on 40 m: 6 at s = 5, 12 from s = 10 to 30, 0 at 40.
        auto bankAt = [&](float s) {
            if (bank == 0 || edge <= 0) return 0.0f;
            return bank * SmoothStep(s / edge) * SmoothStep((length - s) / edge);
        };
        for (int k = 1; k <= steps; ++k) {
            float s = k * ds;
            // Each step moves along the direction at its middle, which follows a bend more closely
            // than the direction at either end; the frame itself takes the angles at the step's
            // end.
            float mid = s - ds * 0.5f;
            mCursor.position += ForwardOf(yawAt(mid), pitchAt(mid)) * ds;
            mCursor.s += ds;
            Emit(mCursor.position, yawAt(s), pitchAt(s), bankAt(s), turnRate, mWidth, true);
        }
        mCursor.yaw = yawAt(length);
        mCursor.pitch = targetPitch;
        return true;
    }

    bool Gap(const TrackSegment& seg) {
        Vec3 from = mCursor.position;
        // A positive drop puts the landing lower. With a length of 12 and a drop of 5 the span is
        // 13 m, and s advances by that slanted distance rather than by the 12 m on the flat.
        Vec3 to = from + FlatForward(mCursor.yaw) * seg.length + Vec3(0, -seg.drop, 0);
        float span = Distance(from, to);
        float linePitch = std::atan2(-seg.drop, seg.length) * kRad2Deg;
        int steps = std::max(1, static_cast<int>(std::ceil(span / kStep)));
        for (int k = 1; k <= steps; ++k) {
            float u = static_cast<float>(k) / steps;
            mCursor.s += span / steps;
            // The last frame is the landing: it has a surface again and the pitch the next segment
            // starts from, while those before it follow the straight line.
            bool last = k == steps;
            Emit(Lerp(from, to, u), mCursor.yaw, last ? seg.landing : linePitch, 0, 0, mWidth, last);
        }
        mCursor.position = to;
        mCursor.pitch = seg.landing;
        return true;
    }

    // A full vertical loop; it drifts sideways by a road's width so that its exit passes beside
    // its entry.
    bool Loop(float radius) {
        float arc = 2 * kPi * radius;
        int steps = static_cast<int>(std::ceil(arc / kLoopStep));
        float ds = arc / steps;
        float shift = mWidth + 1.5f;
        Vec3 side = FlatRight(mCursor.yaw);
        // Despite its name this is the point on the circle before the sideways drift, not the
        // middle of the loop. The drift is added afresh from it at each step, so it does not build
        // up in the circle.
        Vec3 centre = mCursor.position;
        for (int k = 1; k <= steps; ++k) {
            float s = k * ds;
            float mid = s - ds * 0.5f;
            centre += ForwardOf(mCursor.yaw, 360.0f * mid / arc) * ds;
            mCursor.position = centre + side * (shift * SmoothStep(s / arc));
            // s counts the circle's arc without the drift, so neighbouring frames lie slightly
            // further apart in space than in s.
            mCursor.s += ds;
            float pitch = 360.0f * s / arc;
            // The closing frame gets 0 instead of 360: the axes are the same, but the pitch reads
            // as level road for what follows.
            Emit(mCursor.position, mCursor.yaw, k == steps ? 0.0f : pitch, 0, 0, mWidth, true);
        }
        mCursor.pitch = 0;
        return true;
    }

    // A smooth road to a given point and heading: a cubic curve in plan, a cubic height profile.
    bool Goto(const TrackSegment& seg, std::string& problem) {
        Vec3 p0 = mCursor.position;
        Vec3 p1 = seg.target;
        Vec3 flat = p1 - p0;
        flat.y = 0;
        // Measured in plan, so a target straight overhead counts as too close however high it is.
        float dist = flat.Length();
        if (dist < 10) {
            problem = "the target is less than 10 m away";
            return false;
        }
        // Tangents as long as the plan distance make the curve run evenly when the target lies
        // straight ahead: with a = 0 and b, ta and tb all equal to dist, hermite gives dist * u.
        float k = dist;
        Vec3 t0 = FlatForward(mCursor.yaw) * k;
        Vec3 t1 = FlatForward(seg.targetHeading) * k;
        float h0 = p0.y, h1 = p1.y;
        // Slopes per unit of u, hence the factor dist: the height leaves at the current pitch and
        // arrives level.
        float m0 = std::tan(mCursor.pitch * kDeg2Rad) * dist, m1 = 0;
        auto hermite = [](float a, float b, float ta, float tb, float u) {
            float u2 = u * u, u3 = u2 * u;
            return (2 * u3 - 3 * u2 + 1) * a + (u3 - 2 * u2 + u) * ta + (-2 * u3 + 3 * u2) * b +
                   (u3 - u2) * tb;
        };
        auto point = [&](float u) {
            return Vec3(hermite(p0.x, p1.x, t0.x, t1.x, u), hermite(h0, h1, m0, m1, u),
                        hermite(p0.z, p1.z, t0.z, t1.z, u));
        };
        // Dense samples, then frames about a metre apart by arc length.
        const int dense = std::max(64, static_cast<int>(dist * 8));
        std::vector<Vec3> pts(dense + 1);
        std::vector<float> arc(dense + 1, 0);
        for (int i = 0; i <= dense; ++i) {
            pts[i] = point(static_cast<float>(i) / dense);
            if (i > 0) arc[i] = arc[i - 1] + Distance(pts[i], pts[i - 1]);
        }
        float total = arc.back();
        int steps = std::max(1, static_cast<int>(std::ceil(total / kStep)));
        // Carried over from frame to frame: the target distances rise with n, so the search goes
        // on from the last sample instead of starting again.
        std::size_t j = 0;
        float prevYaw = mCursor.yaw;
        Vec3 prev = p0;
        for (int n = 1; n <= steps; ++n) {
            float target = total * n / steps;
            while (j + 1 < pts.size() && arc[j + 1] < target) ++j;
            std::size_t j1 = std::min(j + 1, pts.size() - 1);
            float segLen = arc[j1] - arc[j];
            float u = segLen > 1e-6f ? (target - arc[j]) / segLen : 0;
            Vec3 p = Lerp(pts[j], pts[j1], u);
            Vec3 d = p - prev;
            Vec3 dFlat{d.x, 0, d.z};
            // The heading comes from the chord between frames, except at the end, where the exact
            // target heading is used so that the next segment joins without a turn.
            float yaw = n == steps ? seg.targetHeading
                                   : std::atan2(dFlat.x, dFlat.z) * kRad2Deg;
            // Keep the heading continuous (no wrap jumps) for the curvature below.
            while (yaw - prevYaw > 180) yaw -= 360;
            while (yaw - prevYaw < -180) yaw += 360;
            float pitch = n == steps ? 0 : std::atan2(d.y, dFlat.Length()) * kRad2Deg;
            if (std::fabs(pitch) > 40) {
                problem = "the target is too steep to reach (more than 40 degrees)";
                return false;
            }
            float ds = d.Length();
            float curvature = ds > 1e-4f ? (yaw - prevYaw) * kDeg2Rad / ds : 0;
            // The limit is about 4.8 degrees of turn per metre. The last step is exempt because
            // its heading is set rather than measured, which can put a leftover correction into
            // one short chord.
            if (std::fabs(curvature) > 1.0f / 12.0f && n != steps) {
                problem = "the road to the target bends tighter than a 12 m radius";
                return false;
            }
            mCursor.s += ds;
            Emit(p, yaw, pitch, 0, curvature, mWidth, true);
            prevYaw = yaw;
            prev = p;
        }
        mCursor.position = p1;
        mCursor.yaw = seg.targetHeading;
        mCursor.pitch = 0;
        return true;
    }

    // Reads s from the cursor, so callers must advance mCursor.s before calling it.
    void Emit(const Vec3& position, float yaw, float pitch, float bank, float curvature,
              float width, bool surface) {
        if (!mFrames) return;
        PathFrame f;
        f.s = mCursor.s;
        f.position = position;
        Basis(yaw, pitch, bank, f);
        f.width = width;
        f.curvature = curvature;
        f.segment = mSegment;
        f.surface = surface;
        mFrames->push_back(f);
    }

    const LevelData& mLevel;
    std::vector<PathFrame>* mFrames;
    Cursor mCursor;
    int mSegment = 0;
    float mWidth = 10;
};

}  // namespace

TrackPath TrackPath::Build(const LevelData& level, std::string* error) {
    TrackPath path;
    Layout layout(level, &path.mFrames);
    if (!layout.Run(error)) {
        // Frames laid before the failing segment are dropped, so a failed path is empty rather
        // than partial.
        path.mFrames.clear();
        return path;
    }
    path.mOrdered = std::adjacent_find(path.mFrames.begin(), path.mFrames.end(),
                                       [](const PathFrame& a, const PathFrame& b) {
                                           // Written as a negated <= so that a NaN on either side
                                           // also counts as out of order.
                                           return !(a.s <= b.s);
                                       }) == path.mFrames.end();
    path.mPositions.reserve(path.mFrames.size());
    // Index i here must stay the same frame as mFrames[i]; Project finds a position and reads its
    // s from the frames.
    for (const PathFrame& f : path.mFrames) path.mPositions.push_back(f.position);
    path.mSegmentStart = layout.starts;
    path.mSegmentEnd = layout.ends;
    // front() is valid because Run emits the start frame first. The bounds cover the centreline,
    // not the road's width.
    path.mLowest = path.mHighest = path.mFrames.front().position.y;
    path.mMin = path.mMax = path.mFrames.front().position;
    for (const auto& f : path.mFrames) {
        path.mLowest = std::min(path.mLowest, f.position.y);
        path.mHighest = std::max(path.mHighest, f.position.y);
        path.mMin = {std::min(path.mMin.x, f.position.x), std::min(path.mMin.y, f.position.y),
                     std::min(path.mMin.z, f.position.z)};
        path.mMax = {std::max(path.mMax.x, f.position.x), std::max(path.mMax.y, f.position.y),
                     std::max(path.mMax.z, f.position.z)};
    }
    return path;
}

float TrackPath::Measure(const LevelData& level, std::string* error) {
    Layout layout(level, nullptr);
    if (!layout.Run(error)) return -1;
    return layout.Length();
}

PathFrame TrackPath::At(float s) const {
    if (mFrames.empty()) return {};
    if (s <= mFrames.front().s) return mFrames.front();
    if (s >= mFrames.back().s) return mFrames.back();
    // The first frame strictly past s. The two returns above keep it off both ends of the list, so
    // the frame before it exists.
    auto it = std::upper_bound(mFrames.begin(), mFrames.end(), s,
                               [](float v, const PathFrame& f) { return v < f.s; });
    const PathFrame& b = *it;
    const PathFrame& a = *(it - 1);
    float span = b.s - a.s;
    float u = span > 1e-6f ? (s - a.s) / span : 0;
    PathFrame f = a;
    f.s = s;
    f.position = Lerp(a.position, b.position, u);
    // A blend of two unit vectors is shorter than 1 unless they agree, so each axis is scaled back
    // to unit length.
    f.forward = Lerp(a.forward, b.forward, u).Normalized();
    f.up = Lerp(a.up, b.up, u).Normalized();
    f.right = Lerp(a.right, b.right, u).Normalized();
    f.width = Lerp(a.width, b.width, u);
    f.pitch = Lerp(a.pitch, b.pitch, u);
    f.bank = Lerp(a.bank, b.bank, u);
    // Curvature and segment are taken from the nearer frame, since a segment index halfway between
    // two has no meaning.
    f.curvature = u < 0.5f ? a.curvature : b.curvature;
    f.segment = u < 0.5f ? a.segment : b.segment;
    // Both neighbours must have a surface, so the stretch from the take-off to a gap's first
    // airborne frame already counts as gap.
    f.surface = a.surface && b.surface;
    return f;
}

float TrackPath::SegmentStart(int index) const {
    if (index < 0 || index >= static_cast<int>(mSegmentStart.size())) return 0;
    return mSegmentStart[index];
}

float TrackPath::SegmentEnd(int index) const {
    if (index < 0 || index >= static_cast<int>(mSegmentEnd.size())) return Length();
    return mSegmentEnd[index];
}

float TrackPath::Project(const Vec3& pointWorld, float hintS, float window) const {
    if (mFrames.empty()) return 0;
    // The frames within the window form one run of the s-ordered frames: the same frames, met in
    // the same order, as testing each one would give. A NaN window or hint tests nothing away.
    float best = 1e30f, bestS = 0;
    if (mOrdered && window >= 0 && !std::isnan(hintS)) {
        const auto begin = mFrames.begin();
        // Both searches need the frames in order of s, so that each test holds for a leading run
        // of them and fails for the rest.
        const auto first = std::partition_point(begin, mFrames.end(), [&](const PathFrame& f) {
            return f.s - hintS < -window;
        });
        const auto last = std::partition_point(first, mFrames.end(), [&](const PathFrame& f) {
            return f.s - hintS <= window;
        });
        // The positions alone, packed: the scan reads a few cache lines instead of one a frame.
        const auto from = static_cast<std::size_t>(first - begin);
        const auto to = static_cast<std::size_t>(last - begin);
        // An index past the end stands for "none found".
        std::size_t bestAt = mPositions.size();
        for (std::size_t i = from; i < to; ++i) {
            float d = (mPositions[i] - pointWorld).LengthSquared();
            if (d < best) {
                best = d;
                bestAt = i;
            }
        }
        if (bestAt < mFrames.size()) bestS = mFrames[bestAt].s;
    } else {
        for (const PathFrame& f : mFrames) {
            if (window >= 0 && std::fabs(f.s - hintS) > window) continue;
            float d = (f.position - pointWorld).LengthSquared();
            if (d < best) {
                best = d;
                bestS = f.s;
            }
        }
    }
    // No frame was accepted, as when a 100 m path is asked about hint 150 with window 20: the hint
    // comes back as given, unclamped.
    if (best == 1e30f) return hintS;
    // Refine between the neighbours along the forward axis.
    PathFrame f = At(bestS);
    // A point 0.3 m ahead of the frame at s = 40 and 2 m to its side gives 40.3, as the sideways
    // part drops out. This step can carry the result slightly outside the window; the clamp holds
    // it to the path.
    float along = Dot(pointWorld - f.position, f.forward);
    return std::clamp(bestS + along, 0.0f, Length());
}

}  // namespace stuntway
