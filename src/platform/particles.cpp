/*
 * Steps short-lived puffs in a packed array and lays skid quads in a ring, both advanced by
 * ParticleField::OnFrame with the same time step. Emit and Extend turn away non-finite input
 * before it is stored. Appearance is never stored: LookOf and SkidMarks::Opacity work out size,
 * colour and fade from age whenever they are asked.
 */
#include "platform/particles.h"

#include <algorithm>
#include <cmath>

#include "core/scene_object.h"
#include "core/time.h"

namespace stuntway {
namespace {

// How each kind moves and changes over its life.
struct KindRule {
    float gravity;                   ///< m/s^2 down (negative: rises)
    float drag;                      ///< 1/s
    float endSize;                   ///< size at the end of life, times the size at birth
    float fadeFrom;                  ///< share of life before the fade starts
};
constexpr std::array<KindRule, kParticleKinds> kRules{{
    {-0.6f, 1.6f, 2.2f, 0.0f},       // Smoke
    {1.2f, 2.2f, 2.0f, 0.1f},        // Dust
    {0.0f, 3.0f, 0.35f, 0.3f},       // Flame
    {9.81f, 0.6f, 0.4f, 0.5f},       // Spark
    {9.81f, 0.2f, 1.0f, 0.8f},       // Debris
}};
constexpr Color kFlameTail{1.0f, 0.45f, 0.08f, 1};

// The index is clamped, so an out-of-range kind gets the last rule instead of reading past the
// table.
const KindRule& RuleOf(ParticleKind kind) {
    return kRules[std::min(static_cast<std::size_t>(kind), kRules.size() - 1)];
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Finite(const Color& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// Past these a puff's path could overflow to infinity within its life; no effect needs them.
constexpr float kMaxReach = 1e7f;    ///< m from the origin
constexpr float kMaxSpeed = 1e4f;    ///< m/s

// Compares squares, which fit a float here (1e7 squared is 1e14); a length whose square overflows
// to infinity fails as well.
bool Within(const Vec3& v, float limit) { return Finite(v) && v.LengthSquared() < limit * limit; }

}  // namespace

ParticleLook LookOf(const Particle& p) {
    const KindRule& rule = RuleOf(p.kind);
    // A life of zero or less counts as fully spent, which also avoids dividing by zero.
    const float t = p.life > 0 ? Clamp01(p.age / p.life) : 1;
    ParticleLook look{p.color, p.size * Lerp(1, rule.endSize, t)};
    if (p.kind == ParticleKind::Flame) {
        look.color.r = Lerp(p.color.r, kFlameTail.r, t);
        look.color.g = Lerp(p.color.g, kFlameTail.g, t);
        look.color.b = Lerp(p.color.b, kFlameTail.b, t);
    }
    // Full opacity up to fadeFrom, then a straight line to 0 at the end of life. Debris (0.8) at t
    // = 0.9 gives 1 - 0.1 / 0.2 = 0.5.
    const float fade = t <= rule.fadeFrom ? 1 : 1 - (t - rule.fadeFrom) / (1 - rule.fadeFrom);
    look.color.a = p.color.a * Clamp01(fade);
    return look;
}

void ParticlePool::Emit(const ParticleSpawn& s) {
    // The renderer sorts by kind into arrays of kParticleKinds: an unknown kind must not get in.
    if (!(s.life > 0 && s.life < 1e4f) || !(s.size > 0 && s.size < 1e3f) ||
        !Within(s.position, kMaxReach) || !Within(s.velocity, kMaxSpeed) || !Finite(s.color) ||
        static_cast<std::size_t>(s.kind) >= static_cast<std::size_t>(kParticleKinds))
        return;
    std::size_t slot = mCount;
    // A full pool has to be searched, because Update moves particles between slots and slot order
    // is not birth order. The unsigned difference survives the wrap: with next serial 2, serial
    // 4294967295 is 3 behind and serial 1 is 1 behind, so the former is replaced.
    if (mCount == mParticles.size()) {
        slot = 0;
        for (std::size_t i = 1; i < mCount; ++i)
            // Serials wrap: the oldest is the one furthest behind the next serial.
            if (mNextSerial - mParticles[i].serial > mNextSerial - mParticles[slot].serial)
                slot = i;
        ++mDropped;
    } else {
        ++mCount;
    }
    Particle& p = mParticles[slot];
    p.position = s.position;
    p.velocity = s.velocity;
    p.color = s.color;
    p.size = s.size;
    p.life = s.life;
    p.age = 0;
    p.kind = s.kind;
    p.serial = mNextSerial++;
}

void ParticlePool::Update(float dt) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    for (std::size_t i = 0; i < mCount;) {
        Particle& p = mParticles[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The last live particle fills the gap, keeping the array packed for Live(). The index
            // stays put because the particle moved here has not been aged yet in this step.
            p = mParticles[--mCount];
            continue;
        }
        const KindRule& rule = RuleOf(p.kind);
        // Exponential drag cannot reverse the velocity however long the step, and two half steps
        // slow it as much as one whole step. Drag 3 over 0.1 s keeps about 74%.
        p.velocity = p.velocity * std::exp(-rule.drag * dt);
        p.velocity.y -= rule.gravity * dt;
        p.position = p.position + p.velocity * dt;
        ++i;
    }
}

void ParticlePool::Clear() { mCount = 0; }

int SkidMarks::NewTrail() {
    const int id = mNextTrail;
    mNextTrail = (mNextTrail + 1) % kTrails;
    // The 33rd call hands out id 0 again; closing the trail stops its new user from joining a mark
    // to the previous user's last point.
    mTrails[id].open = false;
    return id;
}

void SkidMarks::Extend(int trail, const Vec3& pointWorld, const Vec3& normalWorld, float width,
                       float strength) {
    if (trail < 0 || trail >= kTrails || !Finite(pointWorld) || !Finite(normalWorld) ||
        !(width > 0 && width < 10) || !std::isfinite(strength))
        return;
    TrailEnd& end = mTrails[trail];
    if (!end.open) {
        end = {pointWorld, {}, {}, true, false};
        return;
    }
    const Vec3 step = pointWorld - end.point;
    const float length = step.Length();
    // The stored point stays where it is, so small moves add up: at 0.08 m a call, the third move
    // reaches 0.24 m and lays a segment.
    if (length < kMinStep) return;
    if (length > kMaxStep) {
        end = {pointWorld, {}, {}, true, false};
        return;
    }
    // The tyre's edges across its path, lifted off the road.
    const Vec3 up = normalWorld.LengthSquared() > 1e-6f ? normalWorld.Normalized() : Vec3::Up();
    // A step almost parallel to the normal leaves no usable cross product, so world right stands
    // in for the side.
    Vec3 side = Cross(up, step * (1 / length));
    side = side.LengthSquared() > 1e-6f ? side.Normalized() : Vec3::Right();
    const Vec3 half = side * (width * 0.5f), lift = up * kLift;
    // A trail's first segment takes its start edge across its own direction.
    if (!end.hasEdges) {
        end.left = end.point + lift - half;
        end.right = end.point + lift + half;
    }
    const Vec3 left = pointWorld + lift - half, right = pointWorld + lift + half;
    // Once the ring is full, mHead points at the oldest segment, which is overwritten here.
    SkidSegment& s = mSegments[mHead];
    s.corners = {end.left, end.right, left, right};
    s.bornAt = mClock;
    s.strength = Clamp01(strength);
    mHead = (mHead + 1) % kCapacity;
    mCount = std::min(mCount + 1, kCapacity);
    // The end edge is kept as the next segment's start edge, so neighbouring quads share two
    // corners and leave no gap in a bend.
    end = {pointWorld, left, right, true, true};
}

void SkidMarks::Break(int trail) {
    if (trail >= 0 && trail < kTrails) mTrails[trail].open = false;
}

void SkidMarks::Update(float dt) {
    if (dt > 0 && std::isfinite(dt)) mClock += dt;
}

// The clock and the next trail id carry on, so ids already handed out stay usable; each needs a
// fresh first point before it lays a mark.
void SkidMarks::Clear() {
    mCount = 0;
    mHead = 0;
    for (TrailEnd& t : mTrails) t.open = false;
}

const SkidSegment& SkidMarks::Newest(int i) const {
    // The remainder of a negative number is negative in C++, hence the second one: with mHead 0
    // and i 0, -1 becomes 255, the last slot.
    const int index = ((mHead - 1 - i) % kCapacity + kCapacity) % kCapacity;
    return mSegments[index];
}

float SkidMarks::Opacity(const SkidSegment& s) const {
    if (!(fadeSeconds > 0)) return 0;
    // With strength 0.8 and fadeSeconds 20, a mark 5 s old gives 0.8 * 0.75 = 0.6.
    return s.strength * Clamp01(1 - (mClock - s.bornAt) / fadeSeconds);
}

// The state must never be 0, since these shifts would keep it there; the constructor replaces a
// zero seed with 1.
float EffectRandom::Value() {
    mState ^= mState << 13;
    mState ^= mState >> 7;
    mState ^= mState << 17;
    // The top 24 bits fit a float exactly, so the largest result stays below 1 instead of rounding
    // up to it.
    return static_cast<float>(mState >> 40) / static_cast<float>(1ull << 24);
}

// A uniform height and a uniform angle around the axis spread points evenly over a sphere's
// surface.
Vec3 EffectRandom::OnSphere() {
    const float z = Range(-1, 1), a = Range(0, 2 * kPi);
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

void ParticleField::Describe(Describer<ParticleField>&) {}

// Disabling a field leaves the handle alone, so the field is returned again once it is active; an
// earlier field does not take over meanwhile.
ParticleField* ParticleField::Active() {
    ParticleField* f = sActive.TryGet();
    return f && sActive && f->Enabled() && f->Object().ActiveInHierarchy() ? f : nullptr;
}

void ParticleField::OnEnable() { sActive = this; }

void ParticleField::OnFrame() {
    const float dt = Time::DeltaTime();
    mPool.Update(dt);
    mSkids.Update(dt);
}

}  // namespace stuntway
