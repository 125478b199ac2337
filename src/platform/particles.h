// Particles and skid marks: a scene-wide field of short-lived blended puffs (smoke, dust, flame,
// sparks, debris) and dark marks laid on the road, which game code feeds and the renderer
// draws. Both are fixed-size rings: once full the oldest goes, and nothing is allocated after
// the field is made. They age on game time (slow motion slows them, a pause holds them);
// headless runs simulate them the same and draw nothing. Effects never touch the game's rules,
// so they draw on their own random generator, never the game's seeded one.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/describe.h"
#include "core/math.h"

namespace stuntway {

// How a kind moves, grows and blends:
//   Smoke   drifts up, slows, grows to 2.2x, fades; alpha blended
//   Dust    settles a little, slows, grows to 2x, fades; alpha blended
//   Flame   no weight, shrinks, its colour turns orange as it burns out; added to the light
//   Spark   falls, shrinks, fades; added to the light
//   Debris  falls hard, keeps its size, fades only at the end; alpha blended, hard edged
enum class ParticleKind : std::uint8_t { Smoke, Dust, Flame, Spark, Debris };
inline constexpr int kParticleKinds = 5;

struct ParticleSpawn {
    Vec3 position;                   ///< world, m
    Vec3 velocity;                   ///< world, m/s
    Color color{0.85f, 0.85f, 0.85f, 0.4f};   ///< at birth; alpha is the peak opacity
    float size = 0.4f;               ///< m across at birth
    float life = 1;                  ///< s of game time
    ParticleKind kind = ParticleKind::Smoke;
};

struct Particle {
    Vec3 position;                   ///< world, m
    Vec3 velocity;                   ///< world, m/s
    Color color;
    float size = 0;                  ///< m across at birth
    float life = 1;                  ///< s
    float age = 0;                   ///< s
    std::uint32_t serial = 0;        ///< order of birth
    ParticleKind kind = ParticleKind::Smoke;
};

// What a particle looks like now: its colour (alpha faded) and size across, m.
struct ParticleLook {
    Color color;
    float size = 0;
};
ParticleLook LookOf(const Particle& p);

class ParticlePool {
public:
    static constexpr int kCapacity = 512;

    // Adds a particle; with the pool full the oldest one makes room. A spawn with a life or
    // size that is not positive and finite, a colour that is not finite, an unknown kind, or a
    // position or velocity that is not finite or past any world (10,000 km, 10 km/s) is dropped.
    void Emit(const ParticleSpawn& spawn);
    // Moves and ages every particle by `dt` seconds of game time; the spent ones go.
    void Update(float dt);
    void Clear();

    std::span<const Particle> Live() const { return {mParticles.data(), mCount}; }
    int Count() const { return static_cast<int>(mCount); }
    // Live particles pushed out by newer ones since the pool was made.
    std::uint64_t Dropped() const { return mDropped; }

private:
    std::array<Particle, kCapacity> mParticles{};
    std::size_t mCount = 0;
    std::uint32_t mNextSerial = 0;
    std::uint64_t mDropped = 0;
};

// A dark quad on the road: the stretch a sliding tyre wiped between two frames.
struct SkidSegment {
    std::array<Vec3, 4> corners;     ///< world: from-left, from-right, to-left, to-right
    float bornAt = 0;                ///< s on the marks' own clock
    float strength = 1;              ///< 0..1, opacity at birth
};

class SkidMarks {
public:
    static constexpr int kCapacity = 256;
    static constexpr int kTrails = 32;          ///< tyres laying marks at once
    static constexpr float kLift = 0.02f;       ///< m above the road
    static constexpr float kMinStep = 0.2f;     ///< m a tyre moves before a segment is laid
    static constexpr float kMaxStep = 3.0f;     ///< m; a longer jump starts a new trail

    float fadeSeconds = 20;          ///< s a mark takes to fade out

    // A trail id for one tyre; ids are reused after kTrails of them.
    int NewTrail();
    // The tyre of `trail` slides at `pointWorld` on a road of `normalWorld`: continues its trail
    // there, `width` m wide; a strength that is not finite lays nothing. The first point of a
    // trail (or one after a Break or a jump) lays nothing; the next ones lay a segment each once
    // the tyre moved kMinStep.
    void Extend(int trail, const Vec3& pointWorld, const Vec3& normalWorld, float width,
                float strength);
    // The tyre stopped sliding or left the road: its next mark starts afresh.
    void Break(int trail);
    // Ages the marks by `dt` seconds of game time.
    void Update(float dt);
    void Clear();

    int Count() const { return mCount; }
    // The i-th newest segment, 0 the newest; i < Count().
    const SkidSegment& Newest(int i) const;
    // 0..1 now; 0 once faded.
    float Opacity(const SkidSegment& s) const;
    float Clock() const { return mClock; }

private:
    struct TrailEnd {
        Vec3 point, left, right;
        bool open = false;
        bool hasEdges = false;       // left and right hold the last segment's end edge
    };
    std::array<SkidSegment, kCapacity> mSegments{};
    std::array<TrailEnd, kTrails> mTrails{};
    int mHead = 0;                   // where the next segment goes
    int mCount = 0;
    int mNextTrail = 0;
    float mClock = 0;
};

// A small generator of the effects' own (xorshift), so that their spread never moves the
// game's seeded sequence.
class EffectRandom {
public:
    explicit EffectRandom(std::uint64_t seed = 0x2545F4914F6CDD1Dull) : mState(seed ? seed : 1) {}
    float Value();                           ///< [0, 1)
    float Range(float min, float max) { return min + (max - min) * Value(); }
    // A direction of unit length, uniform over the sphere.
    Vec3 OnSphere();

private:
    std::uint64_t mState;
};

// The scene's particle field: one per scene (the one enabled last is used), aged in its OnFrame.
class ParticleField : public Component {
    SW_COMPONENT(ParticleField)
public:
    static void Describe(Describer<ParticleField>& d);

    ParticlePool& Pool() { return mPool; }
    const ParticlePool& Pool() const { return mPool; }
    SkidMarks& Skids() { return mSkids; }
    const SkidMarks& Skids() const { return mSkids; }

    // The field that effects go to and the renderer draws; nullptr when none is live.
    static ParticleField* Active();

    void OnEnable() override;
    void OnFrame() override;

private:
    static inline Handle<ParticleField> sActive;
    ParticlePool mPool;
    SkidMarks mSkids;
};

}  // namespace stuntway
