// The mini-games package on real Box2D contacts: sector discs that rest with a sector under the
// pointer, prize wheels and the free-turn controller whose spins rest before their sector
// colliders return (so one turn touches one sector once), the order of the game's turn steps,
// and the treasure hunt's slots.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "backends/box2d/box2d_world.h"
#include "core/describe.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "kits/minigames/free_turn_controller.h"
#include "kits/minigames/prize_wheel.h"
#include "kits/minigames/sector_disc.h"
#include "kits/minigames/treasure_hunt.h"
#include "kits/minigames/turn_rules.h"
#include "platform/physics2d.h"

namespace stuntway::testing {
namespace {

// The game's side of a turn, journaled; each check can be made to refuse.
class JournalRules : public Component, public TurnRules {
    SW_COMPONENT(JournalRules)
public:
    static void Describe(Describer<JournalRules>&) {}
    std::vector<std::string> steps;
    bool coins = true;
    bool tries = true;
    // The comma operator journals the question before returning the answer, so a check that
    // refuses still leaves its step in the list.
    bool CoinsAdmitTurn() override { return steps.push_back("coins"), coins; }
    bool TriesAdmitTurn() override { return steps.push_back("tries"), tries; }
    void ChargeTurn() override { steps.push_back("charge"); }
    void TurnStarted() override { steps.push_back("started"); }
    void SlotOpenedWithPrize() override { steps.push_back("slot"); }
    int Count(const std::string& s) const {
        int n = 0;
        for (const auto& x : steps) n += x == s;
        return n;
    }
};

// Counts the sectors a pointer touches.
class PointerProbe : public Component {
    SW_COMPONENT(PointerProbe)
public:
    static void Describe(Describer<PointerProbe>&) {}
    std::vector<std::string> touched;
    // Every contact adds an entry, repeats included, so the list's size shows whether a turn
    // touched one sector once.
    void OnContact2D(const ColliderHit& hit) override { touched.push_back(hit.tag); }
};

// Twelve tags make sectors of 30 degrees, the figure behind the angle sums in the tests below.
const std::vector<std::string> kTags = {"S0", "S1", "S2", "S3", "S4",  "S5",
                                        "S6", "S7", "S8", "S9", "S10", "S11"};
constexpr float kRadius = 200;
constexpr Vec2 kCentre{400, 300};

class MiniGamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::StartCapture();
        Log::ClearCaptured();
        Log::SetSink(nullptr);
        // The time scale is shared by the whole process, so it is set to 1 before and after each
        // test.
        Time::SetTimeScale(1);
        // The physics world is installed before the scene loads and before any collider is
        // created.
        world.Install(engine);
        engine.RegisterScene("Test", 0, [](Engine&) {});
        engine.LoadScene(0);
        engine.RunFrame(0);
        // No test hands the rules to a wheel or controller; those find them in the scene, so this
        // one object serves whichever is under test.
        rules = &engine.CreateObject("Rules").AddComponent<JournalRules>();
    }
    void TearDown() override { Time::SetTimeScale(1); }

    // A disc with twelve sectors at `centre` and a pointer narrower than a sector beside it.
    SectorDisc& Disc(const std::string& name, float pointerAngle = 90, Vec2 centre = kCentre) {
        SceneObject& o = engine.CreateObject(name);
        o.Pose().SetLocalPosition({centre.x, centre.y, 0});
        auto& d = o.AddComponent<SectorDisc>();
        // The pointer's angle is set before the sectors are built and the first frame runs,
        // because the disc's starting rest depends on it.
        d.pointerAngle = pointerAngle;
        EXPECT_TRUE(d.BuildSectors(kTags, kRadius));
        SceneObject& p = engine.CreateObject(name + "Pointer");
        const float a = pointerAngle * kDeg2Rad;
        // The pointer stands 160 out on a disc of radius 200, where a 30-degree sector is about 84
        // wide. Its box is 10 wide and turned so that the long side points along the radius, so it
        // fits inside one sector when that sector's middle is under it.
        p.Pose().SetLocalPosition({centre.x + 160 * std::cos(a), centre.y + 160 * std::sin(a), 0});
        p.Pose().SetLocalEulerAngles({0, 0, pointerAngle - 90});
        p.AddComponent<BoxCollider2D>().size = {10, 30};
        // Probes are stored in the order the discs are made, so pointers[0] belongs to a test's
        // first disc and back() to its latest.
        pointers.push_back(&p.AddComponent<PointerProbe>());
        return d;
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine.RunFrame(dt);
    }
    // Adding a half rounds to the nearest frame, so 0.55 s gives 33 frames whichever way the
    // product is rounded.
    void Run(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
    int Errors(const std::string& part) const {
        int n = 0;
        for (const auto& l : Log::Captured())
            if (l.level == LogLevel::Error && l.text.find(part) != std::string::npos) ++n;
        return n;
    }

    // Members are destroyed in reverse order, so the engine and its components go while the
    // physics world still exists.
    box2d::Box2DWorld world;
    Engine engine;
    Handle<JournalRules> rules;
    std::vector<Handle<PointerProbe>> pointers;
};

TEST_F(MiniGamesTest, ADiscRestsWithTheChosenSectorsCentreUnderThePointer) {
    SectorDisc& disc = Disc("Disc", 90);
    Frames(1);
    ASSERT_EQ(disc.SectorCount(), 12);
    EXPECT_EQ(disc.SectorTag(3), "S3");
    EXPECT_EQ(disc.SectorTag(12), "");
    // 11 comes twice in a row to cover a spin that must end on the sector already under the
    // pointer.
    for (int k : {0, 1, 5, 6, 11, 11, 3}) {
        ASSERT_EQ(disc.StartSpin(1.0f, k), k);
        // A refused spin returns -1 and must not disturb the running one, which still has to rest
        // on k.
        EXPECT_EQ(disc.StartSpin(1.0f, 0), -1) << "a second spin while one runs";
        Run(0.5);
        EXPECT_TRUE(disc.IsSpinning());
        // Together the two runs make 63 frames, or 1.05 s, just past the one-second spin.
        Run(0.55);
        ASSERT_FALSE(disc.IsSpinning());
        EXPECT_EQ(disc.SectorUnderPointer(), k);
        // The plane the colliders live in agrees: the sector's centre stands at the pointer.
        const float centre = (static_cast<float>(k) + 0.5f) * 30.0f;
        // Sector k has its middle at (k + 0.5) * 30 degrees on the disc. For k = 5 that is 165, so
        // the disc must rest at -75, or a full turn from it, to bring the middle to 90.
        const float planeAngle = PlanePoseOf(disc.Object()).angle + centre;
        EXPECT_NEAR(WrapDegrees(planeAngle), 90.0f, 0.01f) << k;
    }
    EXPECT_NEAR(SectorDisc::EaseOut(0), 0, 1e-6);
    EXPECT_NEAR(SectorDisc::EaseOut(1), 1, 1e-6);
    EXPECT_GT(SectorDisc::EaseOut(0.5f), 0.9f);   // most of the turn early, a slow finish
}

TEST_F(MiniGamesTest, AnUnspunDiscStartsWithASectorsMiddleUnderThePointer) {
    // Unturned, the pointer would stand on the divider of sectors 2 and 3 (90 of 30-degree
    // sectors) and touch both; 45 sits inside sector 1.
    struct Case { float pointer; int sector; };
    // For 90 the disc starts turned by -15, bringing sector 3's middle from 105 to the pointer;
    // for 45 sector 1's middle is already there; for 0 sector 0's middle moves back from 15.
    for (Case c : {Case{90, 3}, Case{45, 1}, Case{0, 0}}) {
        // Centres lie 600 apart, so discs of radius 200 never overlap and each pointer meets its
        // own disc alone.
        SectorDisc& disc = Disc("Disc" + std::to_string(static_cast<int>(c.pointer)), c.pointer,
                                {kCentre.x + 600 * c.pointer / 45, kCentre.y});
        Frames(1);
        EXPECT_EQ(disc.SectorUnderPointer(), c.sector) << c.pointer;
        const float centre = (static_cast<float>(c.sector) + 0.5f) * 30.0f;
        EXPECT_NEAR(WrapDegrees(PlanePoseOf(disc.Object()).angle + centre - c.pointer), 0, 0.01f)
            << c.pointer;
        // Sector colliders are off until asked for, so the contact can only come after this call.
        disc.SetSectorColliders(true);
        Frames(2);
        ASSERT_EQ(pointers.back()->touched.size(), 1u) << c.pointer;
        EXPECT_EQ(pointers.back()->touched[0], "S" + std::to_string(c.sector));
    }
}

TEST_F(MiniGamesTest, SectorCountsOutOfRangeAreRefused) {
    SceneObject& o = engine.CreateObject("Disc");
    auto& d = o.AddComponent<SectorDisc>();
    // Two sectors are too few and 37 too many, and a radius that is not a number is refused as
    // well; none of these attempts leaves sectors behind.
    EXPECT_FALSE(d.BuildSectors({"a", "b"}, 100));
    EXPECT_FALSE(d.BuildSectors(kTags, std::nanf("")));
    EXPECT_FALSE(d.BuildSectors(std::vector<std::string>(37, "x"), 100));
    EXPECT_EQ(d.SectorCount(), 0);
    EXPECT_EQ(d.StartSpin(1), -1);
    // Four errors are the three refused builds plus the spin of a disc without sectors.
    EXPECT_EQ(Errors("SectorDisc"), 4);
}

struct WheelFixture {
    Handle<PrizeWheel> wheel;
    Handle<SectorDisc> disc;
    Handle<SceneObject> panel;
};

class PrizeWheelTest : public MiniGamesTest {
protected:
    WheelFixture Wheel() {
        WheelFixture f;
        f.disc = &Disc("Disc");
        SceneObject& o = engine.CreateObject("PrizeWheel");
        f.wheel = &o.AddComponent<PrizeWheel>();
        f.wheel->disc = f.disc;
        f.panel = &engine.CreateObject("NotEnoughTries");
        f.panel->SetActive(false);
        f.wheel->notEnoughTriesPanel = f.panel;
        // One frame lets the new components start before a test calls Spin.
        Frames(1);
        return f;
    }
};

TEST_F(PrizeWheelTest, OneTurnRestsBeforeItsCollidersReturnAndTouchesOneSectorOnce) {
    WheelFixture f = Wheel();
    Run(1);
    // The pointer already rests on a sector when the scene opens, so colliders that were on from
    // the start would settle a prize nobody turned for.
    EXPECT_TRUE(pointers[0]->touched.empty()) << "a visit settles nothing before a turn";
    for (int turn = 1; turn <= 4; ++turn) {
        f.wheel->Spin();
        // Colliders go off in the same call that starts the turn; otherwise sectors sweeping past
        // the pointer would count as touches.
        EXPECT_FALSE(f.disc->SectorCollidersOn());
        EXPECT_TRUE(f.disc->IsSpinning());
        // -1 stands for "not seen yet", so each moment is recorded on the first frame it holds and
        // not overwritten.
        float restedAt = -1, collidersAt = -1;
        for (int i = 0; i < 200; ++i) {
            Frames(1);
            const float t = static_cast<float>(i + 1) / 60;
            if (restedAt < 0 && !f.disc->IsSpinning()) restedAt = t;
            if (collidersAt < 0 && f.disc->SectorCollidersOn()) collidersAt = t;
        }
        // The tolerance is a little over one frame of 1/60 s, since the delay can only be noticed
        // at the end of a frame.
        EXPECT_NEAR(collidersAt, PrizeWheel::kColliderDelay, 0.02f);
        // This catches a disc that never rested: its -1 would otherwise pass the comparison below.
        EXPECT_GT(restedAt, 0);
        EXPECT_LT(restedAt, collidersAt);
        ASSERT_EQ(pointers[0]->touched.size(), static_cast<std::size_t>(turn));
        EXPECT_EQ(pointers[0]->touched.back(), f.disc->SectorTag(f.disc->SectorUnderPointer()));
    }
    // Four turns with four steps each: coins, tries, charge, started.
    EXPECT_EQ(rules->steps.size(), 16u);
}

TEST_F(PrizeWheelTest, TheGamesStepsRunInOrderAndATapDuringATurnIsIgnored) {
    WheelFixture f = Wheel();
    f.wheel->Spin();
    // Both checks come before the charge, so a refused turn costs nothing, and the start is
    // announced last.
    EXPECT_EQ(rules->steps, (std::vector<std::string>{"coins", "tries", "charge", "started"}));
    Run(1);
    f.wheel->Spin();
    Run(1.3);   // resting, colliders not back yet: still one turn
    // A turn lasts until its colliders are back, not just until the disc rests; a tap at 2.3 s
    // still falls inside it and must not charge again.
    f.wheel->Spin();
    EXPECT_EQ(rules->Count("charge"), 1);
    Run(0.5);
    EXPECT_EQ(pointers[0]->touched.size(), 1u);
}

TEST_F(PrizeWheelTest, RefusalsStopTheTurnWithNothingSwitched) {
    WheelFixture f = Wheel();
    rules->coins = false;
    f.wheel->Spin();
    // Coins are asked first and a refusal ends the matter, so the tries check is not even reached.
    EXPECT_EQ(rules->steps, std::vector<std::string>{"coins"});
    EXPECT_FALSE(f.disc->IsSpinning());
    EXPECT_FALSE(f.panel->ActiveSelf());
    rules->coins = true;
    rules->tries = false;
    f.wheel->Spin();
    // The panel belongs to the tries refusal alone; a coins refusal leaves it hidden.
    EXPECT_TRUE(f.panel->ActiveSelf());
    EXPECT_FALSE(f.disc->IsSpinning());
    EXPECT_EQ(rules->Count("charge"), 0);
    // Three seconds outlast the collider delay, so a return scheduled by mistake would show up as
    // a touch.
    Run(3);
    EXPECT_TRUE(pointers[0]->touched.empty());
}

TEST_F(PrizeWheelTest, WithoutRulesInTheSceneATurnIsRefusedWithOneErrorLine) {
    WheelFixture f = Wheel();
    // Disabled rules count as absent, so the turn is refused and not run without charging.
    rules->SetEnabled(false);
    f.wheel->Spin();
    EXPECT_FALSE(f.disc->IsSpinning());
    EXPECT_EQ(Errors("no turn rules"), 1);
}

TEST_F(PrizeWheelTest, ASpinLongerThanTheColliderDelayIsShortenedAtStart) {
    SectorDisc& disc = Disc("Disc");
    auto& wheel = engine.CreateObject("PrizeWheel").AddComponent<PrizeWheel>();
    wheel.disc = &disc;
    // The overlong spin has to be set before the first frame, when the wheel checks it, which is
    // why the shared Wheel() helper, which runs that frame itself, is not used. A spin of 5 s
    // would still be turning when the colliders returned.
    wheel.spinSeconds = 5;
    Frames(1);
    EXPECT_LT(wheel.spinSeconds, PrizeWheel::kColliderDelay);
    EXPECT_EQ(Errors("spinSeconds"), 1);
}

struct DelayCase {
    bool starwheel;
    float delay;
};

// Joins the shared disc fixture with a test parameter, so the same body runs once for each delay.
class ControllerTest : public MiniGamesTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(ControllerTest, EachSpinRestsBeforeTheCollidersReturnAfterTheGamesDelay) {
    SectorDisc& a = Disc("DiscA", 90);
    SectorDisc& b = Disc("DiscB", 270, {1000, 300});   // a second pointer on its own disc
    auto& c = engine.CreateObject("Controller").AddComponent<FreeTurnController>();
    c.starwheel = GetParam().starwheel;
    c.discs = {&a, &b};
    c.freeTurns = 2;
    // freeTurns is what remains and startTurns is what ResetTurns refills it to; both begin at 2
    // here.
    c.startTurns = 2;
    SceneObject& panel = engine.CreateObject("NoTurns");
    panel.SetActive(false);
    c.notEnoughTriesPanel = &panel;
    Frames(1);
    EXPECT_FLOAT_EQ(c.ColliderDelay(), GetParam().delay);
    for (int turn = 1; turn <= 2; ++turn) {
        c.Turn();
        EXPECT_EQ(c.freeTurns, 2 - turn);
        float restedAt = -1, collidersAt = -1;
        // 330 frames are 5.5 s, enough to see the longer delay of 4.5 s through.
        for (int i = 0; i < 330; ++i) {
            Frames(1);
            const float t = static_cast<float>(i + 1) / 60;
            // The spin counts as rested only when both discs stand still.
            if (restedAt < 0 && !a.IsSpinning() && !b.IsSpinning()) restedAt = t;
            if (collidersAt < 0 && a.SectorCollidersOn()) collidersAt = t;
        }
        EXPECT_NEAR(collidersAt, GetParam().delay, 0.02f);
        EXPECT_LT(restedAt, collidersAt);
        EXPECT_EQ(pointers[0]->touched.size(), static_cast<std::size_t>(turn));
        EXPECT_EQ(pointers[1]->touched.size(), static_cast<std::size_t>(turn));
    }
    // Unlike the prize wheel, the controller keeps its own count of turns, so it neither asks the
    // rules about tries nor announces a start.
    EXPECT_EQ(rules->steps, (std::vector<std::string>{"coins", "charge", "coins", "charge"}));
    // No free turn left: the panel, the colliders off, nothing charged.
    c.Turn();
    EXPECT_TRUE(panel.ActiveSelf());
    // The second turn left the colliders on, so the refused turn has to switch them off itself.
    EXPECT_FALSE(a.SectorCollidersOn());
    EXPECT_EQ(rules->Count("charge"), 2);
    c.ResetTurns();
    EXPECT_EQ(c.freeTurns, 2);
}

// The flag picks the delay: 3 s with starwheel set, 4.5 s without.
INSTANTIATE_TEST_SUITE_P(Delays, ControllerTest,
                         ::testing::Values(DelayCase{true, 3.0f}, DelayCase{false, 4.5f}));

TEST_F(MiniGamesTest, ASlotWithAPrizeHandsOverToTheGameOnceAndEmptySlotsDoNot) {
    auto& hunt = engine.CreateObject("Hunt").AddComponent<TreasureHunt>();
    hunt.picks = 2;
    std::vector<Handle<SceneObject>> shown;
    for (int i = 0; i < 3; ++i) {
        SceneObject& s = hunt.Object().AddChild("Slot" + std::to_string(i));
        auto& slot = s.AddComponent<TreasureSlot>();
        // Slots 0 and 2 hold prizes and slot 1 is empty; with two picks, slot 2 stays closed in
        // spite of its prize.
        slot.hasPrize = i != 1;
        SceneObject& r = s.AddChild("Revealed");
        r.SetActive(false);
        slot.revealed = &r;
        shown.push_back(&r);
        hunt.slots.push_back(&slot);
    }
    Frames(1);
    // Opening through the slot goes by way of the hunt, so it uses up a pick just as OpenSlot
    // does.
    hunt.slots[0]->Open();
    EXPECT_TRUE(shown[0]->ActiveSelf());
    EXPECT_EQ(rules->Count("slot"), 1);
    // A repeated opening costs no pick, or slot 1 could not be opened next.
    EXPECT_FALSE(hunt.OpenSlot(0));   // already open
    // True means the slot was opened, not that it held anything; the game hears of prizes alone,
    // so the count stays at 1.
    EXPECT_TRUE(hunt.OpenSlot(1));    // no prize
    EXPECT_EQ(rules->Count("slot"), 1);
    EXPECT_FALSE(hunt.OpenSlot(2));   // no picks left
    EXPECT_FALSE(shown[2]->ActiveSelf());
    EXPECT_FALSE(hunt.OpenSlot(7));
    EXPECT_FALSE(hunt.OpenSlot(-1));
    EXPECT_EQ(rules->Count("slot"), 1);
}

}  // namespace
}  // namespace stuntway::testing
