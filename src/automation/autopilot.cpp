#include "automation/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/scene_object.h"
#include "core/time.h"
#include "kits/vehicle/vehicle_controller.h"
#include "platform/physics3d.h"
#include "vehicles/driving_controls.h"

namespace stuntway {

namespace {

constexpr float kG = 9.81f;

float Sample(const std::vector<float>& v, float step, float s) {
    if (v.empty()) return 0;
    float u = std::max(0.0f, s / step);
    std::size_t i = static_cast<std::size_t>(u);
    if (i + 1 >= v.size()) return v.back();
    float t = u - static_cast<float>(i);
    return v[i] + (v[i + 1] - v[i]) * t;
}

struct Reach {
    float s0, s1;      ///< m along the road it covers
    float lo, hi;      ///< m sideways the hazard can occupy
};

// The sideways point of [lo, hi] farthest from every reach, preferring the middle of the road.
float FreeLine(const std::vector<Reach>& reaches, float lo, float hi, float keep) {
    float best = 0, bestScore = -std::numeric_limits<float>::infinity();
    for (float y = lo; y <= hi + 1e-3f; y += 0.1f) {
        float clearance = std::numeric_limits<float>::infinity();
        for (const auto& r : reaches) {
            float d = y < r.lo ? r.lo - y : (y > r.hi ? y - r.hi : -std::min(y - r.lo, r.hi - y));
            clearance = std::min(clearance, d);
        }
        // Clearance beyond `keep` is worth little; being near the centre breaks ties.
        float score = std::min(clearance, keep) - 0.02f * std::fabs(y);
        if (score > bestScore) {
            bestScore = score;
            best = y;
        }
    }
    return best;
}

}  // namespace

float AutopilotPlan::SpeedAt(float s) const { return Sample(speed, step, s); }
float AutopilotPlan::OffsetAt(float s) const { return Sample(offset, step, s); }

float JumpSpeed(float pitchDeg, float landAt, float drop, float factor, float grace) {
    auto heightAt = [&](float v) {
        float vx = v * std::cos(pitchDeg * kDeg2Rad), vy = v * std::sin(pitchDeg * kDeg2Rad);
        float x = 0, y = 0, t = 0;
        const float dt = 0.005f;
        while (x < landAt) {
            if (vx <= 0.01f || t > 30) return -1e6f;
            float g = t < grace ? kG : kG * factor;
            vy -= g * dt;
            vx -= 0.00028f * vx * vx * dt;   // air drag of a 1.5 t car
            x += vx * dt;
            y += vy * dt;
            t += dt;
        }
        return y;
    };
    float lo = 1, hi = 150;
    if (heightAt(hi) < -drop) return hi;
    for (int i = 0; i < 40; ++i) {
        float mid = 0.5f * (lo + hi);
        (heightAt(mid) >= -drop ? hi : lo) = mid;
    }
    return hi;
}

namespace {

// Grip-loss stretches (m along the road), from a "lose" zone to the next "grip".
std::vector<std::pair<float, float>> IceStretches(const LevelData& level, const TrackPath& path) {
    std::vector<std::pair<float, float>> ice;
    std::vector<const PlacedObject*> zones;
    for (const auto& o : level.objects)
        if (o.type == PlacedType::Lose || o.type == PlacedType::Grip) zones.push_back(&o);
    std::sort(zones.begin(), zones.end(),
              [](const PlacedObject* a, const PlacedObject* b) { return a->at < b->at; });
    float from = -1;
    for (const auto* z : zones) {
        if (z->type == PlacedType::Lose && from < 0) from = z->at;
        if (z->type == PlacedType::Grip && from >= 0) {
            ice.push_back({from, z->at});
            from = -1;
        }
    }
    if (from >= 0) ice.push_back({from, path.Length()});
    return ice;
}

// Within 30 m past a gap, where the car lands.
bool OnLanding(const LevelData& level, const TrackPath& path, float s) {
    for (std::size_t si = 0; si < level.track.size(); ++si)
        if (level.track[si].type == SegmentType::Gap) {
            float end = path.SegmentEnd(static_cast<int>(si));
            if (s >= end && s <= end + 30) return true;
        }
    return false;
}

// Sets the speed of every sample in [from, to] m to `v` (m/s), or raises it to `v` at least.
void FillSpeed(AutopilotPlan& plan, float from, float to, float v, bool raise) {
    const float step = plan.step;
    for (float s = std::max(0.0f, from); s <= to; s += step) {
        std::size_t i = static_cast<std::size_t>(s / step);
        if (i >= plan.speed.size()) break;
        plan.speed[i] = raise ? std::max(plan.speed[i], v) : v;
    }
}

// A stretch of road whose hazards are all passed on one sideways line.
struct HazardKey {
    float s0, s1;      ///< m along the road
    float y;           ///< m sideways, + right
};

// Sample the path: one sample a metre, at cruise speed on the centreline.
AutopilotPlan SamplePath(const TrackPath& path, const AutopilotSettings& set) {
    AutopilotPlan plan;
    const std::size_t n = static_cast<std::size_t>(std::ceil(path.Length() / plan.step)) + 1;
    plan.speed.assign(n, set.cruise);
    plan.offset.assign(n, 0.0f);
    return plan;
}

// Caps for curves and crests, lower where the road loses grip (a landing is flattened by the
// springs, not by slowing down).
void CapForCurvesAndCrests(AutopilotPlan& plan, const LevelData& level, const TrackPath& path,
                           const AutopilotSettings& set) {
    const std::vector<std::pair<float, float>> ice = IceStretches(level, path);
    auto icy = [&](float s) {
        for (auto [a, b] : ice)
            if (s >= a - 5 && s <= b + 5) return true;
        return false;
    };
    for (std::size_t i = 0; i < plan.speed.size(); ++i) {
        float s = static_cast<float>(i) * plan.step;
        PathFrame f = path.At(s);
        if (!f.surface) continue;
        float cap = set.cruise;
        // The tightest bend within a car length either way.
        float k = 0;
        for (float d = -3; d <= 3; d += 1.5f) k = std::max(k, std::fabs(path.At(s + d).curvature));
        float lat = icy(s) ? set.iceLateralAccel : set.lateralAccel;
        if (k > 1e-4f) cap = std::min(cap, std::sqrt(lat / k));
        PathFrame a = path.At(s - 2), b = path.At(s + 2);
        if (a.surface && b.surface && level.track[static_cast<std::size_t>(f.segment)].type !=
                                          SegmentType::Loop) {
            float dp = std::remainder(b.pitch - a.pitch, 360.0f) * kDeg2Rad / 4.0f;
            if (dp < -1e-4f) cap = std::min(cap, std::sqrt(set.crestAccel / -dp));
            if (dp > 1e-4f && !OnLanding(level, path, s))
                cap = std::min(cap, std::sqrt(set.sagAccel / dp));
        }
        plan.speed[i] = std::min(plan.speed[i], cap);
    }
}

// Speeds for loops and jumps: enough to stay on a loop's wall, the take-off speed a gap needs
// over its run-up.
void SpeedsForLoopsAndJumps(AutopilotPlan& plan, const LevelData& level, const TrackPath& path,
                            const AutopilotSettings& set) {
    for (std::size_t si = 0; si < level.track.size(); ++si) {
        const TrackSegment& seg = level.track[si];
        float s0 = path.SegmentStart(static_cast<int>(si));
        float s1 = path.SegmentEnd(static_cast<int>(si));
        if (seg.type == SegmentType::Loop) {
            float v = std::sqrt(5 * kG * seg.radius) * 1.1f + 2;
            FillSpeed(plan, s0 - 40, s1, v, true);
        } else if (seg.type == SegmentType::Gap) {
            PathFrame lip = path.At(s0 - 0.5f);
            PathFrame a = path.At(s0), b = path.At(s1);
            Vec3 d = b.position - a.position;
            float across = std::sqrt(d.x * d.x + d.z * d.z);
            float drop = a.position.y - b.position.y;
            float room = 30;
            if (si + 1 < level.track.size() && level.track[si + 1].type != SegmentType::Gap)
                room = path.SegmentEnd(static_cast<int>(si + 1)) - s1;
            room = std::min(room, 80.0f);
            float shortest = JumpSpeed(lip.pitch, across + 3.5f + std::min(8.0f, room * 0.15f),
                                       drop, set.airGravityFactor, set.airGrace);
            float longest = JumpSpeed(lip.pitch, across + std::max(4.0f, room - 12), drop,
                                      set.airGravityFactor, set.airGrace);
            float v = std::max(shortest, std::min(shortest * 1.06f + 0.5f,
                                                  0.5f * (shortest + longest)));
            // The run-up and the kicker hold that speed; a little more on the kicker, which
            // slows the car as it climbs.
            FillSpeed(plan, s0 - 70, s1, v, false);
        }
    }
}

// Hazards' line: clusters of spikes and obstacles, each with the sideways line that passes them
// on their free side.
std::vector<HazardKey> HazardKeys(const LevelData& level, const TrackPath& path,
                                  const AutopilotSettings& set) {
    std::vector<Reach> reaches;
    for (const auto& o : level.objects) {
        float w = 0, depth = 1.6f;
        if (o.type == PlacedType::Spikes) w = o.width > 0 ? o.width : 3;
        else if (o.type == PlacedType::Obstacle) w = o.width > 0 ? o.width : 2.5f;
        else continue;
        float swing = o.motion.axis == HazardMotion::Axis::Side ? o.motion.amplitude : 0;
        reaches.push_back({o.at - depth, o.at + depth, o.offset - w * 0.5f - swing,
                           o.offset + w * 0.5f + swing});
    }
    std::sort(reaches.begin(), reaches.end(),
              [](const Reach& a, const Reach& b) { return a.s0 < b.s0; });
    std::vector<HazardKey> keys;
    for (std::size_t i = 0; i < reaches.size();) {
        std::vector<Reach> cluster{reaches[i]};
        std::size_t j = i + 1;
        while (j < reaches.size() && reaches[j].s0 < cluster.back().s1 + 8)
            cluster.push_back(reaches[j++]);
        float half = path.At(cluster.front().s0).width * 0.5f - set.carHalfWidth - 0.5f;
        std::vector<Reach> grown;
        for (auto r : cluster) {
            r.lo -= set.carHalfWidth;
            r.hi += set.carHalfWidth;
            grown.push_back(r);
        }
        float y = FreeLine(grown, -half, half, set.hazardMargin + 0.4f);
        keys.push_back({cluster.front().s0 - 6, cluster.back().s1 + 4, y});
        i = j;
    }
    return keys;
}

// Steering past hazards: hold each key's line through its stretch, glide between keys (back to
// the middle when they are far apart).
void SteerPastHazards(AutopilotPlan& plan, const std::vector<HazardKey>& keys) {
    const float step = plan.step;
    const std::size_t n = plan.offset.size();
    const float glide = 22;
    auto at = [&](float s) -> float& {
        std::size_t i = std::min(n - 1, static_cast<std::size_t>(std::max(0.0f, s) / step));
        return plan.offset[i];
    };
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const HazardKey& key = keys[k];
        for (float s = key.s0; s <= key.s1; s += step) at(s) = key.y;
        float prevEnd = k > 0 ? keys[k - 1].s1 : -1e9f;
        float prevY = k > 0 ? keys[k - 1].y : 0.0f;
        if (key.s0 - prevEnd < 2 * glide + 10) {
            for (float s = std::max(0.0f, prevEnd); s < key.s0; s += step)
                at(s) = Lerp(prevY, key.y, (s - prevEnd) / std::max(1.0f, key.s0 - prevEnd));
        } else {
            for (float s = std::max(0.0f, key.s0 - glide); s < key.s0; s += step)
                at(s) = Lerp(0, key.y, (s - (key.s0 - glide)) / glide);
            for (float s = std::max(0.0f, prevEnd); s < prevEnd + glide; s += step)
                at(s) = Lerp(prevY, 0, (s - prevEnd) / glide);
        }
    }
    if (!keys.empty())
        for (float s = keys.back().s1; s < keys.back().s1 + glide; s += step)
            at(s) = Lerp(keys.back().y, 0, (s - keys.back().s1) / glide);
}

// Slowing past hazards: weaving costs speed.
void SlowPastHazards(AutopilotPlan& plan, const std::vector<HazardKey>& keys,
                     const AutopilotSettings& set) {
    for (const auto& key : keys)
        FillSpeed(plan, key.s0 - 25, key.s1, std::min(set.cruise, set.hazardSpeed), false);
}

// Braking ahead: room to brake for everything that comes, but not across a gap: nothing brakes
// in the air, and the take-off speed is what the jump needs.
void BrakeAhead(AutopilotPlan& plan, const TrackPath& path, const AutopilotSettings& set) {
    const float step = plan.step;
    const std::size_t n = plan.speed.size();
    std::vector<bool> airborne(n, false);
    for (std::size_t i = 0; i < n; ++i)
        airborne[i] = !path.At(static_cast<float>(i) * step).surface;
    for (std::size_t i = n - 1; i-- > 0;) {
        if (airborne[i] || airborne[i + 1]) continue;
        plan.speed[i] = std::min(plan.speed[i], std::sqrt(plan.speed[i + 1] * plan.speed[i + 1] +
                                                          2 * set.brakeDecel * step));
    }
}

}  // namespace

AutopilotPlan MakeAutopilotPlan(const LevelData& level, const TrackPath& path,
                                const AutopilotSettings& set, float wheelBase) {
    (void)wheelBase;
    AutopilotPlan plan = SamplePath(path, set);
    if (path.Empty()) return plan;
    CapForCurvesAndCrests(plan, level, path, set);
    SpeedsForLoopsAndJumps(plan, level, path, set);
    const std::vector<HazardKey> keys = HazardKeys(level, path, set);
    SteerPastHazards(plan, keys);
    SlowPastHazards(plan, keys, set);
    BrakeAhead(plan, path, set);
    return plan;
}

// ---- the driver --------------------------------------------------------------------------------

void Autopilot::Describe(Describer<Autopilot>& d) {
    d.Field("driving", &Autopilot::driving)
        .Field("progress", &Autopilot::mS)
        .Field("targetSpeed", &Autopilot::mTarget);
}

void Autopilot::SetLevel(const LevelData& level) {
    mLevel = level;
    std::string error;
    mPath = TrackPath::Build(mLevel, &error);
    float wheelBase = 2.6f;
    if (auto* car = Object().GetComponent<VehicleController>()) wheelBase = car->spec.wheelBase;
    mPlan = MakeAutopilotPlan(mLevel, mPath, settings, wheelBase);
    mLocated = false;
    mStuck = mReverse = 0;
}

void Autopilot::OnPhysicsStep() {
    auto* car = Object().GetComponent<VehicleController>();
    auto* body = Object().GetComponent<RigidBody>();
    if (!car || !body || mPath.Empty()) return;
    if (!driving) {
        Apply(*car, 0, 0, 0);
        return;
    }
    const float dt = Time::FixedDeltaTime();
    const Vec3 position = body->Position();
    const Quat rotation = body->Rotation();
    const Vec3 forward = rotation * Vec3::Forward();
    mS = mLocated ? mPath.Project(position, mS, 30) : mPath.Project(position);
    mLocated = true;

    const float v = car->speed / 3.6f;
    const float ahead = std::max(0.0f, v) * 0.35f;
    mTarget = mPlan.SpeedAt(mS + ahead);

    if (mReverse > 0) {
        Recover(*car, dt);
        return;
    }

    // Steering: pure pursuit of a point ahead on the line.
    float look = Clamp(4 + 0.45f * std::fabs(v), 6, 28);
    PathFrame f = mPath.At(mS + look);
    Vec3 goal = f.position + f.right * mPlan.OffsetAt(mS + look);
    // In the road's plane, so that a car leaning on its springs or cresting a hill does not
    // read the road falling away ahead as a bend.
    const Vec3 roadUp = mPath.At(mS).up;
    Vec3 heading = forward - roadUp * Dot(forward, roadUp);
    if (heading.LengthSquared() < 1e-4f) heading = forward;
    heading = heading.Normalized();
    const Vec3 side = Cross(roadUp, heading);
    Vec3 rel = goal - position;
    float lx = Dot(rel, side), lz = Dot(rel, heading);
    float steer = 0;
    if (lz < 0.5f) {
        steer = lx >= 0 ? 1.0f : -1.0f;
    } else {
        float curvature = 2 * lx / (lx * lx + lz * lz);
        float angle = std::atan(curvature * car->spec.wheelBase) * kRad2Deg;
        // Full lock as the kit gives it: narrowing with speed, and at speed no more than the
        // angle whose turn asks about 1.4 g of the tyres.
        float limit = Lerp(car->spec.maxSteerAngle, car->spec.highSpeedSteerAngle,
                           Clamp01(std::fabs(car->speed) / car->spec.topSpeed));
        if (std::fabs(v) > 1)
            limit = std::min(limit, std::atan(car->spec.wheelBase * 1.4f * kG *
                                              car->spec.sidewaysGrip / (v * v)) * kRad2Deg);
        steer = Clamp(angle / std::max(1.0f, limit), -1, 1);
    }
    bool grounded = car->GroundedWheelCount() > 0;
    if (!grounded) steer = 0;

    // Pedals towards the target speed.
    float err = mTarget - v;
    if (err > -1.0f)
        Apply(*car, Clamp(0.2f + 0.3f * err, 0, 1), 0, steer);
    else
        Apply(*car, 0, v > 1.5f ? Clamp(-0.25f * err, 0.05f, 1) : 0, steer);

    // Jammed against something: back out, steering the other way.
    if (grounded && std::fabs(v) < 0.8f && mTarget > 3) mStuck += dt;
    else mStuck = 0;
    if (mStuck > 2.5f) {
        mStuck = 0;
        mReverse = 1.4f;
    }
}

void Autopilot::Recover(VehicleController& car, float dt) {
    mReverse -= dt;
    PathFrame f = mPath.At(mS + 8);
    Vec3 rel = f.position - Object().Pose().Position();
    float lx = Dot(rel, Object().Pose().Right());
    Apply(car, 0, 1, lx > 0 ? -1.0f : 1.0f);   // held at a standstill, the brake reverses
}

void Autopilot::Apply(VehicleController& car, float throttle, float brake, float steer) {
    if (advisory) return;
    if (throughControls) {
        DrivingControls::scripted = DrivingInput{throttle, brake, steer, false, false};
        return;
    }
    car.throttleInput = throttle;
    car.brakeInput = brake;
    car.steerInput = steer;
    car.handbrakeInput = false;
}

}  // namespace stuntway
