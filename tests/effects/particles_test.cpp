// The particle field: the pool's cap and ageing, each kind's look over its life, the skid-mark
// ring, ageing on game time, and a warmed-up field that allocates nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "core/counting_new.h"
#include "core/engine.h"
#include "core/time.h"
#include "platform/particles.h"

namespace stuntway::testing {
namespace {

// Hand-built puffs and skid points go into a particle pool and a ring of skid segments, first
// standing alone and then inside a field that an engine runs. The standalone tests step time with
// their own Update calls, while the first field test lets frames do it, so that the global time
// scale comes in. A puff's x often serves as its name. That scale outlives a test, so the fixture
// puts it back to 1 afterwards.
ParticleSpawn Puff(float x, float life = 1, ParticleKind kind = ParticleKind::Smoke) {
    ParticleSpawn s;
    s.position = {x, 0, 0};
    s.life = life;
    s.kind = kind;
    return s;
}

// An exact float comparison is enough here: the x values are small whole numbers, and the pool is
// not stepped between Emit and this lookup.
bool Holds(const ParticlePool& pool, float x) {
    const auto live = pool.Live();
    return std::any_of(live.begin(), live.end(),
                       [x](const Particle& p) { return p.position.x == x; });
}

TEST(ParticlePool, FullPoolDropsTheOldestAndTheSpentGo) {
    ParticlePool pool;
    // Puff i lies at x = i, so emission order can be read back from the position: x = 0 is the
    // oldest.
    for (int i = 0; i < ParticlePool::kCapacity; ++i) pool.Emit(Puff(static_cast<float>(i)));
    EXPECT_EQ(pool.Count(), ParticlePool::kCapacity);
    EXPECT_EQ(pool.Dropped(), 0u);
    // Negative x values are not used by the loop above, so the newcomers can be told apart. The
    // first pushes out puff 0, the second puff 1, which makes Dropped() 2 while the count stays at
    // the cap.
    pool.Emit(Puff(-1));
    pool.Emit(Puff(-2));
    EXPECT_EQ(pool.Count(), ParticlePool::kCapacity);
    EXPECT_EQ(pool.Dropped(), 2u);
    EXPECT_FALSE(Holds(pool, 0)) << "the oldest went first";
    EXPECT_FALSE(Holds(pool, 1));
    EXPECT_TRUE(Holds(pool, 2));
    EXPECT_TRUE(Holds(pool, -1));
    EXPECT_TRUE(Holds(pool, -2));

    // Ageing removes exactly the spent ones, whatever their place in the pool.
    pool.Clear();
    // Short and long lives alternate, so the spent puffs 1, 3, 5, 7 and 9 are never neighbours. A
    // removal that skips or loses the puff next to a spent one shows up in the count or in the
    // lives checked below.
    for (int i = 0; i < 10; ++i) pool.Emit(Puff(static_cast<float>(i), i % 2 ? 0.5f : 2.0f));
    // 0.49 s is just short of the 0.5 s lives, so all ten remain; the next step brings the age to
    // 0.51 s and ends the five odd ones.
    pool.Update(0.49f);
    EXPECT_EQ(pool.Count(), 10);
    pool.Update(0.02f);
    EXPECT_EQ(pool.Count(), 5);
    for (const Particle& p : pool.Live()) EXPECT_FLOAT_EQ(p.life, 2.0f);
    // The total is now 2.01 s, just past the 2 s lives.
    pool.Update(1.5f);
    EXPECT_EQ(pool.Count(), 0);
}

TEST(ParticlePool, HostileSpawnsAndStepsAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        ParticleSpawn spawn;
    };
    // Every case starts from a valid puff and spoils a single field, so a refusal can only come
    // from that field.
    auto with = [](auto change) {
        ParticleSpawn s = Puff(0);
        change(s);
        return s;
    };
    // The two 3e38 values are finite, a little under the largest float of about 3.4e38, so a plain
    // test for finite fields would let them in.
    const Case cases[] = {
        {"no life", with([](ParticleSpawn& s) { s.life = 0; })},
        {"negative life", with([](ParticleSpawn& s) { s.life = -1; })},
        {"endless life", with([&](ParticleSpawn& s) { s.life = inf; })},
        {"no size", with([](ParticleSpawn& s) { s.size = 0; })},
        {"NaN size", with([&](ParticleSpawn& s) { s.size = nan; })},
        {"NaN position", with([&](ParticleSpawn& s) { s.position.y = nan; })},
        {"infinite velocity", with([&](ParticleSpawn& s) { s.velocity.x = -inf; })},
        {"unknown kind", with([](ParticleSpawn& s) { s.kind = static_cast<ParticleKind>(9); })},
        {"NaN colour", with([&](ParticleSpawn& s) { s.color.g = nan; })},
        {"infinite alpha", with([&](ParticleSpawn& s) { s.color.a = inf; })},
        {"a speed whose path overflows", with([](ParticleSpawn& s) { s.velocity.z = 3e38f; })},
        {"a place at the end of the floats", with([](ParticleSpawn& s) { s.position.x = 3e38f; })},
    };
    ParticlePool pool;
    for (const Case& c : cases) {
        pool.Emit(c.spawn);
        // The pool is not cleared between cases, so one spawn wrongly accepted fails the later
        // cases too; the first message names the culprit.
        EXPECT_EQ(pool.Count(), 0) << c.what;
    }
    pool.Emit(Puff(3));
    // NaN compares false with everything, so a guard that only asks whether dt <= 0 would let it
    // through and turn the age into NaN.
    for (float dt : {nan, -1.0f, inf, 0.0f}) pool.Update(dt);
    ASSERT_EQ(pool.Count(), 1);
    EXPECT_EQ(pool.Live()[0].age, 0) << "a step that is not a positive time ages nothing";
}

TEST(ParticlePool, EachKindMovesAndFadesItsOwnWay) {
    ParticlePool pool;
    for (ParticleKind kind : {ParticleKind::Smoke, ParticleKind::Dust, ParticleKind::Flame,
                              ParticleKind::Spark, ParticleKind::Debris}) {
        ParticleSpawn s = Puff(static_cast<float>(kind), 1, kind);
        // Strong blue and weak red make the flame's later turn to orange visible in both channels.
        // An alpha below 1 shows that a fresh particle's look starts from the spawn's own alpha.
        s.color = {0.2f, 0.6f, 1.0f, 0.8f};
        pool.Emit(s);
    }
    // Returns a copy, and a default Particle when the kind is no longer alive.
    const auto find = [&](ParticleKind kind) {
        for (const Particle& p : pool.Live())
            if (p.kind == kind) return p;
        return Particle{};
    };
    for (const Particle& p : pool.Live()) EXPECT_FLOAT_EQ(LookOf(p).color.a, 0.8f);
    // Stopping short of the full second matters: the loop over Live() below would check nothing on
    // an emptied pool.
    for (int i = 0; i < 47; ++i) pool.Update(0.02f);   // 0.94 s of a 1 s life
    EXPECT_GT(find(ParticleKind::Smoke).position.y, 0) << "smoke rises";
    EXPECT_LT(find(ParticleKind::Spark).position.y, -1) << "sparks fall";
    EXPECT_LT(find(ParticleKind::Debris).position.y, -1);
    for (const Particle& p : pool.Live()) {
        const ParticleLook look = LookOf(p);
        EXPECT_LT(look.color.a, 0.4f) << "late in life it has faded, kind "
                                      << static_cast<int>(p.kind);
        EXPECT_GT(look.color.a, 0);
    }
    // Puff sets no size, so both size bounds rest on ParticleSpawn's default; changing that
    // default can shift these results.
    EXPECT_GT(LookOf(find(ParticleKind::Smoke)).size, 2.0f * 0.4f) << "smoke spreads";
    EXPECT_LT(LookOf(find(ParticleKind::Flame)).size, 0.4f) << "a flame dwindles";
    const ParticleLook flame = LookOf(find(ParticleKind::Flame));
    EXPECT_GT(flame.color.r, 0.8f) << "a blue flame burns out orange";
    EXPECT_LT(flame.color.b, 0.3f);
}

// Returns a whole ring with its fade time set, not a single trail; trail ids come from NewTrail on
// the ring.
SkidMarks Trail(float fade = 20) {
    SkidMarks marks;
    marks.fadeSeconds = fade;
    return marks;
}

TEST(SkidMarks, ATrailLaysJoinedSegmentsAndBreaksOnGapsAndJumps) {
    SkidMarks marks = Trail();
    const int trail = marks.NewTrail();
    const Vec3 up = Vec3::Up();
    marks.Extend(trail, {0, 0, 0}, up, 0.3f, 1);
    EXPECT_EQ(marks.Count(), 0) << "a first point lays nothing";
    marks.Extend(trail, {0, 0, 0.1f}, up, 0.3f, 1);
    EXPECT_EQ(marks.Count(), 0) << "too short a move waits";
    marks.Extend(trail, {0, 0, 0.5f}, up, 0.3f, 1);
    marks.Extend(trail, {0, 0, 1.0f}, up, 0.3f, 1);
    ASSERT_EQ(marks.Count(), 2);
    // Newest counts backwards from the last segment laid. Corners 0 and 1 are a segment's starting
    // edge and 2 and 3 its far edge, so the newer start must equal the older end.
    const SkidSegment& newest = marks.Newest(0);
    const SkidSegment& before = marks.Newest(1);
    EXPECT_EQ(newest.corners[0], before.corners[2]) << "segments join without a seam";
    EXPECT_EQ(newest.corners[1], before.corners[3]);
    EXPECT_NEAR(Distance(newest.corners[2], newest.corners[3]), 0.3f, 1e-5f);
    EXPECT_NEAR(newest.corners[2].y, SkidMarks::kLift, 1e-6f) << "just above the road";
    EXPECT_NEAR(newest.corners[2].z, 1.0f, 1e-5f);
    // Whichever way a trail heads from its first point, both edges of its first segment run
    // the same way across the path: a quad, not a bow tie.
    for (Vec3 heading : {Vec3{-1, 0, 0}, Vec3{0, 0, -1}, Vec3{0.6f, 0, 0.8f}}) {
        SkidMarks fresh = Trail();
        const int id = fresh.NewTrail();
        fresh.Extend(id, {3, 0, 3}, up, 0.3f, 1);
        fresh.Extend(id, Vec3{3, 0, 3} + heading, up, 0.3f, 1);
        ASSERT_EQ(fresh.Count(), 1);
        const SkidSegment& first = fresh.Newest(0);
        // A positive dot product means that the starting and far edges point the same way across
        // the path. If one were reversed, the sides of the quad would cross.
        EXPECT_GT(Dot(first.corners[1] - first.corners[0], first.corners[3] - first.corners[2]), 0)
            << ToString(heading);
    }

    marks.Break(trail);
    marks.Extend(trail, {0, 0, 1.5f}, up, 0.3f, 1);
    EXPECT_EQ(marks.Count(), 2) << "after a break the next point starts afresh";
    marks.Extend(trail, {0, 0, 1.5f + SkidMarks::kMaxStep + 1}, up, 0.3f, 1);
    EXPECT_EQ(marks.Count(), 2) << "a jump (another car on a reused id) bridges nothing";

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Valid ids run from 0 to kTrails - 1; these are the nearest ones outside at either end.
    for (int bad : {-1, SkidMarks::kTrails}) marks.Extend(bad, {0, 0, 9}, up, 0.3f, 1);
    marks.Extend(trail, {nan, 0, 0}, up, 0.3f, 1);
    marks.Extend(trail, {0, 0, 6}, up, nan, 1);
    EXPECT_EQ(marks.Count(), 2);
    marks.Extend(trail, {0, 0, 6}, up, 0.3f, nan);
    EXPECT_EQ(marks.Count(), 2) << "a NaN strength would reach the renderer as its opacity";
}

TEST(SkidMarks, TheRingKeepsTheNewestAndTheyFadeOnTheirClock) {
    SkidMarks marks = Trail(10);
    const int trail = marks.NewTrail();
    const int total = SkidMarks::kCapacity + 40;
    // The first point lays nothing, so total + 1 points give total segments, 40 more than the ring
    // holds.
    for (int i = 0; i <= total; ++i)
        marks.Extend(trail, {0, 0, 0.5f * static_cast<float>(i)}, Vec3::Up(), 0.3f, 0.8f);
    ASSERT_EQ(marks.Count(), SkidMarks::kCapacity);
    EXPECT_NEAR(marks.Newest(0).corners[2].z, 0.5f * total, 1e-3f);
    // The segment laid by point i ends at z = 0.5 * i. Segments 1 to 40 are overwritten, so the
    // oldest kept is number 41, ending at z = 20.5.
    EXPECT_NEAR(marks.Newest(SkidMarks::kCapacity - 1).corners[2].z,
                0.5f * (total - SkidMarks::kCapacity + 1), 1e-3f)
        << "the oldest kept is the one after those overwritten";
    EXPECT_FLOAT_EQ(marks.Opacity(marks.Newest(0)), 0.8f);
    // Half of the 10 s fade leaves half the strength: 0.8 * (1 - 5 / 10) = 0.4. The next step
    // takes the clock to 10.5 s, where opacity must stop at 0 and not turn negative.
    marks.Update(5);
    EXPECT_NEAR(marks.Opacity(marks.Newest(0)), 0.4f, 1e-5f);
    marks.Update(5.5f);
    EXPECT_EQ(marks.Opacity(marks.Newest(0)), 0);
}

// A scene with one field, run on frames of 20 ms real time.
class ParticleFieldTest : public ::testing::Test {
protected:
    // Both frames last zero seconds, so the scene load and the new field get a frame each without
    // any ageing.
    void SetUp() override {
        engine.RegisterScene("Test", 0, [](Engine&) {});
        engine.LoadScene(0);
        engine.RunFrame(0);
        field = &engine.CreateObject("Effects").AddComponent<ParticleField>();
        engine.RunFrame(0);
    }
    void TearDown() override { Time::SetTimeScale(1); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(0.02f);
    }
    Engine engine;
    ParticleField* field = nullptr;
};

TEST_F(ParticleFieldTest, AgesOnGameTimeSoSlowMotionSlowsIt) {
    ASSERT_EQ(ParticleField::Active(), field);
    field->Pool().Emit(Puff(0, 1));
    const int trail = field->Skids().NewTrail();
    field->Skids().Extend(trail, {0, 0, 0}, Vec3::Up(), 0.3f, 1);
    field->Skids().Extend(trail, {0, 0, 1}, Vec3::Up(), 0.3f, 1);
    Time::SetTimeScale(0.5f);
    Frames(50);   // 1 s of real time, 0.5 s of game time
    ASSERT_EQ(field->Pool().Count(), 1);
    // At half scale a 20 ms frame is 10 ms of game time, so the tolerance allows for about three
    // frames.
    EXPECT_NEAR(field->Pool().Live()[0].age, 0.5f, 0.03f);
    EXPECT_NEAR(field->Skids().Clock(), 0.5f, 0.03f);
    Time::SetTimeScale(0);
    Frames(50);
    EXPECT_NEAR(field->Pool().Live()[0].age, 0.5f, 0.03f) << "a pause holds it";
    Time::SetTimeScale(1);
    // 30 frames add 0.6 s to the 0.5 s already lived, which passes the puff's 1 s life.
    Frames(30);
    EXPECT_EQ(field->Pool().Count(), 0);

    field->Object().SetActive(false);
    EXPECT_EQ(ParticleField::Active(), nullptr) << "a switched-off field takes nothing";
}

TEST_F(ParticleFieldTest, AWarmedUpFieldAllocatesNothing) {
    const int trail = field->Skids().NewTrail();
    // Steps the pool and the ring directly, without engine frames, so that the engine's own
    // allocations stay out of the count. A 0.6 s life spans about 38 steps of 0.016 s, so 20 puffs
    // a step would mean some 750 alive if nothing capped them.
    auto feed = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            for (int k = 0; k < 20; ++k) field->Pool().Emit(Puff(static_cast<float>(k), 0.6f));
            field->Skids().Extend(trail, {0, 0, 0.3f * static_cast<float>(i)}, Vec3::Up(), 0.3f, 1);
            field->Pool().Update(0.016f);
            field->Skids().Update(0.016f);
        }
    };
    feed(60);
    // Only feed may run between this reading and the comparison, since anything else that
    // allocates would be counted too. The 60 warm-up steps outlast a puff's life, so the pool has
    // reached its fullest by now.
    const long before = gAllocations;
    feed(600);   // past the pool's cap and round the ring twice
    EXPECT_EQ(gAllocations, before);
    EXPECT_GT(field->Pool().Dropped(), 0u) << "the feed filled the pool";
}

}  // namespace
}  // namespace stuntway::testing
