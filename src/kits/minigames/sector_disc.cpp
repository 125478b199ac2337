/*
 * Builds a wheel out of wedge-shaped child colliders and turns it by writing one local Z angle.
 * StartSpin fixes the result first: it settles the sector, works out the end angle and leaves
 * OnFrame to ease between the two angles until the time is up. No sector list is stored; counts,
 * tags and the sector under the pointer are read from the child objects in their order, so
 * BuildSectors has to run before a spin. Each change of angle is followed by ApplyAngle, which
 * carries it to the scene.
 */
#include "kits/minigames/sector_disc.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "core/random.h"
#include "core/scene_object.h"
#include "core/time.h"

namespace stuntway {
namespace {

constexpr int kMinSectors = 3;
constexpr int kMaxSectors = 36;
constexpr int kArcPoints = 7;        // with the centre, the 8 points a polygon may have

// fmod keeps the sign of its input, so -90 becomes 270 here. A tiny negative input can round up to
// exactly 360.
float Mod360(float degrees) {
    float m = std::fmod(degrees, 360.0f);
    return m < 0 ? m + 360.0f : m;
}

}  // namespace

void SectorDisc::Describe(Describer<SectorDisc>& d) {
    d.Field("pointerAngle", &SectorDisc::pointerAngle)
        .Field("fullTurns", &SectorDisc::fullTurns)
        .Field("spinning", &SectorDisc::mSpinning)
        .Field("collidersOn", &SectorDisc::mCollidersOn)
        .Field("angle", &SectorDisc::mAngle)
        .Field("target", &SectorDisc::mTarget)
        .Handler("SectorUnderPointer", &SectorDisc::SectorUnderPointer)
        .Handler("SectorCount", &SectorDisc::SectorCount);
}

float SectorDisc::EaseOut(float x) {
    x = Clamp01(x);
    const float u = 1 - x;
    return 1 - u * u * u * u * u;
}

bool SectorDisc::BuildSectors(const std::vector<std::string>& tags, float radius) {
    const int count = static_cast<int>(tags.size());
    // Written as !(radius > 0) so that NaN is refused too.
    if (count < kMinSectors || count > kMaxSectors || !(radius > 0) || !std::isfinite(radius)) {
        Log::Error("SectorDisc on " + Object().Name() + ": " + std::to_string(count) +
                   " sectors of radius " + std::to_string(radius) + " refused (3 to 36, > 0)");
        return false;
    }
    const float span = 360.0f / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        SceneObject& sector = Object().AddChild("Sector" + std::to_string(i));
        sector.SetTag(tags[static_cast<std::size_t>(i)]);
        auto& wedge = sector.AddComponent<PolygonCollider2D>();
        wedge.points.push_back({0, 0});
        // The arc of a wedge, from its start edge to its end edge.
        for (int k = 0; k < kArcPoints; ++k) {
            // Both ends are included, so neighbouring wedges share an edge: with 8 sectors, sector
            // 0 gets points at 0, 7.5 and so on up to 45 degrees.
            const float a = (static_cast<float>(i) + static_cast<float>(k) / (kArcPoints - 1)) *
                            span * kDeg2Rad;
            wedge.points.push_back({radius * std::cos(a), radius * std::sin(a)});
        }
        wedge.SetEnabled(mCollidersOn);
    }
    return true;
}

// A sector's index is its place among the children that carry a polygon collider; other children
// are skipped.
std::vector<PolygonCollider2D*> SectorDisc::Sectors() const {
    std::vector<PolygonCollider2D*> out;
    for (const auto& child : Object().Children())
        if (auto* p = child->GetComponent<PolygonCollider2D>()) out.push_back(p);
    return out;
}

int SectorDisc::SectorCount() const { return static_cast<int>(Sectors().size()); }

std::string SectorDisc::SectorTag(int index) const {
    const auto sectors = Sectors();
    if (index < 0 || index >= static_cast<int>(sectors.size())) return "";
    return sectors[static_cast<std::size_t>(index)]->Object().Tag();
}

void SectorDisc::SetSectorColliders(bool on) {
    mCollidersOn = on;
    for (auto* p : Sectors()) p->SetEnabled(on);
}

int SectorDisc::StartSpin(float seconds, int sector) {
    if (mSpinning) return -1;
    const int count = SectorCount();
    if (count == 0) {
        Log::Error("SectorDisc on " + Object().Name() + ": no sectors to spin");
        return -1;
    }
    if (sector < 0 || sector >= count) sector = Random::Range(0, count);
    const float span = 360.0f / static_cast<float>(count);
    const float centre = (static_cast<float>(sector) + 0.5f) * span;
    // Clockwise from here to the angle that puts the sector's centre under the pointer.
    const float rest = Mod360(pointerAngle - centre);
    const float turns = static_cast<float>(std::max(0, std::min(fullTurns, 100)));
    mFrom = Mod360(mAngle);
    // Example with 8 sectors, pointer at 90, disc at 0, sector 0 and 4 turns: rest is 67.5, the
    // clockwise way there 292.5, so mTo is -1732.5, which wraps back to 67.5.
    mTo = mFrom - Mod360(mFrom - rest) - 360.0f * turns;
    mAngle = mFrom;
    mElapsed = 0;
    // The elapsed time would never reach a NaN or infinite duration and the disc would spin for
    // good, so such a value becomes a very short spin.
    mDuration = std::isfinite(seconds) && seconds > 0 ? seconds : 0.01f;
    mTarget = sector;
    mSpinning = true;
    ApplyAngle();
    return sector;
}

int SectorDisc::SectorUnderPointer() const {
    const int count = SectorCount();
    if (count == 0) return -1;
    const float span = 360.0f / static_cast<float>(count);
    const int i = static_cast<int>(Mod360(pointerAngle - mAngle) / span);
    // When Mod360 rounds up to 360 the division gives count, one past the last sector.
    return std::min(i, count - 1);
}

float SectorDisc::CentredRestAngle() const {
    const int count = SectorCount();
    if (count == 0) return mAngle;
    const float span = 360.0f / static_cast<float>(count);
    const float pointer = Mod360(pointerAngle - mAngle);
    // With 8 sectors and the pointer at 100 on the disc, this takes sector 2 and its centre at
    // 112.5.
    const float centre = (std::floor(pointer / span) + 0.5f) * span;
    return Mod360(pointerAngle - centre);
}

void SectorDisc::OnStart() {
    // At rest the pointer stands on a sector's middle, never on a divider between two.
    if (!mSpinning) mAngle = CentredRestAngle();
    ApplyAngle();
}

void SectorDisc::OnFrame() {
    if (!mSpinning) return;
    mElapsed += Time::DeltaTime();
    if (mElapsed >= mDuration) {
        mSpinning = false;
        mAngle = Mod360(mTo);   // the same position, kept small for the next spin
    } else {
        mAngle = Lerp(mFrom, mTo, EaseOut(mElapsed / mDuration));
    }
    ApplyAngle();
}

void SectorDisc::ApplyAngle() { Pose().SetLocalEulerAngles({0, 0, mAngle}); }

}  // namespace stuntway
