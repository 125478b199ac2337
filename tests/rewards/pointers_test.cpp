// The wheel pointers and the package's turn entry points in the reward scene: the one-pointer
// prize rules and interstitial cadence, the two-pointer report and its settlement a second
// later, the fixed 100-coin check, the treasure hunt's prize, and a whole prize-wheel turn on
// Box2D contacts that settles once.
#include <cmath>

#include "art/reward_wheels.h"
#include "kits/minigames/prize_wheel.h"
#include "kits/minigames/sector_disc.h"
#include "kits/minigames/treasure_hunt.h"
#include "platform/physics2d.h"
#include "rewards/priorities_wheel.h"
#include "rewards/reward_tables.h"
#include "rewards/rewards_fixture.h"
#include "rewards/spin_wheel.h"

namespace stuntway::testing {
namespace {

// Touch sends a contact straight to a pointer, so the rule tests need neither a turning disc nor
// physics. Pointer builds a one-pointer component from its three rule flags and is meant to be
// called from extraObjects, while the scene is being built.
class PointerTest : public RewardsTest {
protected:
    // Delivers a 2D contact from a collider tagged `tag`, as game.contact2d does.
    void Touch(const Handle<SceneObject>& pointer, const std::string& tag) {
        Engine& engine = rt->GetEngine();
        SceneObject& other = engine.CreateObject("Sector");
        other.SetTag(tag);
        ColliderHit hit;
        hit.object = &other;
        hit.root = &other;
        hit.tag = tag;
        engine.SendNotice(*pointer, ContactNotice::Contact2D, hit);
        // The sector serves a single contact; removing it keeps repeated touches from filling the
        // scene.
        engine.Destroy(other);
    }
    Handle<SceneObject> Pointer(bool random, bool diamonds, bool star) {
        SceneObject& p = CreateObject("Pointer");
        auto& s = p.AddComponent<Spin_wheel_1>();
        s.random_spinwheel = random;
        s.diamonds_Spin_wheel = diamonds;
        s.WheelStar = star;
        return &p;
    }
};

// One contact and its expected outcome. The listed lines must each be logged at least once, coins
// tells whether the coin balance may change, and the last two are the exact diamonds and gems won.
struct RuleCase {
    bool random, diamonds, star;
    const char* tag;
    std::vector<const char*> lines;
    bool coins;
    int diamondsWon;
    int gemsWon;
};

class SpinWheelRuleTest : public PointerTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(SpinWheelRuleTest, EachRuleSetPaysByTheTagUnderThePointer) {
    const RuleCase& c = GetParam();
    Returning(1000);
    Handle<SceneObject> pointer;
    extraObjects = [&] { pointer = Pointer(c.random, c.diamonds, c.star); };
    Boot();
    Touch(pointer, c.tag);
    // The running count is logged before it is raised, so the first settlement logs 0 and leaves
    // SpinCount at 1. This also holds for a pointer with no rule set at all.
    EXPECT_EQ(Logged("Spin Count  0"), 1);
    EXPECT_EQ(Logged(c.tag), 1);
    for (const char* line : c.lines) EXPECT_GE(Logged(line), 1) << line;
    if (c.coins) {
        EXPECT_GE(Cm().coins, 1100);
        // One coin prize is 100 to 1499. Two rule sets can both pay on the same contact, so the
        // upper bound allows for two prizes, 3998 in all.
        EXPECT_LE(Cm().coins, 1000 + 2 * 1499);
    } else {
        EXPECT_EQ(Cm().coins, 1000);
    }
    EXPECT_EQ(Cm().diamonds, c.diamondsWon);
    EXPECT_EQ(Cm().Gems, c.gemsWon);
    EXPECT_EQ(Stored(keys::kCoins), Cm().coins);
    EXPECT_EQ(Wheel().SpinCount, 1);
}

// The same tag pays differently by rule set: Jewels gives nothing under the random set, 10 gems
// under the diamond set, and coins, 10 diamonds and 10 gems under the star set. With random and
// star both set, the losing line and the star prizes therefore appear together.
INSTANTIATE_TEST_SUITE_P(
    Rules, SpinWheelRuleTest,
    ::testing::Values(
        RuleCase{true, false, false, "Coins", {"You Won Coins"}, true, 0, 0},
        RuleCase{true, false, false, "Jewels", {"Better Luck Next Time"}, false, 0, 0},
        RuleCase{false, true, false, "10", {"You Won"}, false, 10, 0},
        RuleCase{false, true, false, "Diamonds", {"You Won", "here diamonds"}, false, 1, 0},
        RuleCase{false, true, false, "Jewels", {"You Won", "here gems"}, false, 0, 10},
        RuleCase{false, true, false, "Coins", {"You Won coins"}, true, 0, 0},
        RuleCase{false, true, false, "Empty", {"Better Luck Next Time"}, false, 0, 0},
        RuleCase{false, false, true, "Empty", {"Better Luck Next Time"}, false, 0, 0},
        RuleCase{false, false, true, "Coins", {"You Won coins"}, true, 0, 0},
        RuleCase{false, false, true, "Star", {"You Won coins"}, true, 10, 10},
        // Every set whose flag is set applies, in order.
        RuleCase{true, true, false, "Coins", {"You Won Coins", "You Won coins"}, true, 0, 0},
        RuleCase{true, false, true, "Jewels", {"Better Luck Next Time", "You Won coins"}, true,
                 10, 10},
        RuleCase{false, false, false, "Coins", {}, false, 0, 0}));

TEST(PrizeRules, TheTablesOfTheThreeRuleSetsAndOfTheMatchingGame) {
    using rewards::Prize;
    EXPECT_EQ(rewards::RandomSpinwheelRule("Coins").prizes, std::vector<Prize>{Prize::Coins});
    EXPECT_TRUE(rewards::RandomSpinwheelRule("coins").prizes.empty());   // exact case
    EXPECT_EQ(rewards::WheelStarRule("10").prizes,
              (std::vector<Prize>{Prize::Coins, Prize::TenDiamonds, Prize::Gems}));
    // For a matching pair of Gift tags the third argument picks one prize: 0 coins, 1 gems, 2 a
    // diamond. A pair of X pays all three at once, and unequal tags pay nothing.
    EXPECT_EQ(rewards::MatchingPrizes("Gift", "Gift", 0), std::vector<Prize>{Prize::Coins});
    EXPECT_EQ(rewards::MatchingPrizes("Gift", "Gift", 1), std::vector<Prize>{Prize::Gems});
    EXPECT_EQ(rewards::MatchingPrizes("Gift", "Gift", 2), std::vector<Prize>{Prize::Diamond});
    EXPECT_EQ(rewards::MatchingPrizes("X", "X", 0),
              (std::vector<Prize>{Prize::Coins, Prize::Gems, Prize::Diamond}));
    EXPECT_TRUE(rewards::MatchingPrizes("Coins", "Gift", 0).empty());
}

TEST(PrizeRules, TheMatchGamesOppositeSectorsSometimesMatchAndSometimesNot) {
    // The scene's two pointers stand opposite each other over one disc.
    const art::WheelFace* face = art::MiniFace("match");
    ASSERT_TRUE(face);
    const std::size_t n = face->sectors.size();
    // An even count gives sector i an exact opposite at i + n/2. The loop covers half the disc, as
    // the other half would count the same pairs again.
    ASSERT_EQ(n % 2, 0u);
    std::size_t matching = 0;
    for (std::size_t i = 0; i < n / 2; ++i)
        matching += std::string(face->sectors[i].tag) == face->sectors[i + n / 2].tag;
    // Both bounds matter: with no matching pair the game could not be won, and with every pair
    // matching it could not be lost.
    EXPECT_GT(matching, 0u) << "a turn can win";
    EXPECT_LT(matching, n / 2) << "a turn can miss";
}

struct CadenceCase {
    int game;
    std::vector<int> asked;   // settlements (1-based) after which an interstitial is asked
    int countLines;           // "Count <game>" error lines over nine settlements
};

class OnePointerCadenceTest : public PointerTest,
                              public ::testing::WithParamInterface<CadenceCase> {};

// The game index is static and is set before Boot. Nine contacts on Empty then settle nine turns
// without a prize, so only the interstitials and the log lines differ between games.
TEST_P(OnePointerCadenceTest, InterstitialsFollowTheGamesCadenceOverRepeatedSettlements) {
    Coins_manager::MiniGamesIndex = GetParam().game;
    Returning(1000);
    Handle<SceneObject> pointer;
    extraObjects = [&] { pointer = Pointer(true, false, false); };
    Boot();
    std::vector<int> asked;
    for (int turn = 1; turn <= 9; ++turn) {
        // The counter covers the whole run, so a turn has asked for an interstitial when the count
        // rises across its contact.
        const int before = Interstitials();
        Touch(pointer, "Empty");
        if (Interstitials() > before) asked.push_back(turn);
    }
    EXPECT_EQ(asked, GetParam().asked);
    EXPECT_EQ(Wheel().SpinCount, 9);
    // The count lines of the game index; "Spin Count  " lines carry the running count.
    int countLines = 0;
    // Compared as a whole line, so the running "Spin Count  " lines do not add to this total.
    const std::string countLine = "Count " + std::to_string(GetParam().game);
    for (const auto& l : Log::Captured())
        countLines += l.level == LogLevel::Error && l.text == countLine;
    EXPECT_EQ(countLines, GetParam().countLines);
    EXPECT_EQ(Logged("Spin Count  8"), 1);
}

// Game 2 asks after every third settlement, games 5 and 7 after the odd ones, and games 0, 3 and 4
// not at all through this pointer. Game 7 logs its count line each time it asks, while game 5 asks
// just as often without one.
INSTANTIATE_TEST_SUITE_P(Games, OnePointerCadenceTest,
                         ::testing::Values(CadenceCase{2, {3, 6, 9}, 3},
                                           CadenceCase{5, {1, 3, 5, 7, 9}, 0},
                                           CadenceCase{7, {1, 3, 5, 7, 9}, 5},
                                           CadenceCase{0, {}, 0}, CadenceCase{4, {}, 0},
                                           CadenceCase{3, {}, 0}));

TEST_F(PointerTest, WithoutCoinsManagerOrWheelAContactPaysOrCountsWhatItCan) {
    withWheel = false;
    Returning(1000);
    Handle<SceneObject> pointer;
    extraObjects = [&] { pointer = Pointer(true, false, false); };
    Boot();
    // Drops what start-up logged, so the error counts below belong to the contact alone.
    Log::ClearCaptured();
    Touch(pointer, "Coins");
    EXPECT_EQ(ErrorsContaining("Spin_wheel_1: no FortuneWheelManager"), 1);
    EXPECT_GT(Cm().coins, 1000);
    EXPECT_EQ(Stored(keys::kCoins), Cm().coins);

    // From here on the test looks only at the log, because Cm() dereferences the manager's
    // instance.
    Destroy(Cm().Object());
    Frames(1);
    Log::ClearCaptured();
    Touch(pointer, "Coins");
    EXPECT_EQ(ErrorsContaining("no Coins_manager"), 1);
}

// The first pointer's contact starts the one-second wait and the tags are compared when it ends.
// Both pointers together make a single turn, so SpinCount rises by one for each pair of contacts.
TEST_F(PointerTest, TheTwoPointerGameComparesBothTagsASecondAfterTheFirstPointer) {
    Coins_manager::MiniGamesIndex = 4;
    Returning(1000);
    Handle<SceneObject> first, second;
    extraObjects = [&] {
        first = &CreateObject("First");
        // The flag selects the slot a pointer reports to: true writes the manager's string1, false
        // its string2.
        first->AddComponent<PrioritiesWheel>().string1 = true;
        second = &CreateObject("Second");
        second->AddComponent<PrioritiesWheel>().string1 = false;
    };
    Boot();
    Touch(first, "Jewels");
    Touch(second, "Jewels");
    EXPECT_EQ(Logged("True"), 1);
    EXPECT_EQ(Logged("else  False"), 1);
    EXPECT_EQ(Cm().string1, "Jewels");
    EXPECT_EQ(Cm().string2, "Jewels");
    // 0.9 s is still too early and 1.1 s is past the second, so the two checks enclose the moment
    // of settlement.
    Run(0.9);
    EXPECT_EQ(Cm().Gems, 0);
    Run(0.2);
    EXPECT_EQ(Cm().Gems, 10);
    EXPECT_EQ(Wheel().SpinCount, 1);
    // The second pointer's tag as it stands a second after the first pointer's contact.
    Touch(first, "Coins");
    Touch(second, "Jewels");
    Run(0.5);
    // Replaces Jewels halfway through the wait. Coins are paid and the gems stay at 10, so the
    // second tag is read at settlement and not at its first contact.
    Touch(second, "Coins");
    Run(0.6);
    EXPECT_GT(Cm().coins, 1000);
    EXPECT_EQ(Cm().Gems, 10);
    EXPECT_EQ(Wheel().SpinCount, 2);
}

// ---- the package's turn entry points with the game's rules --------------------------------

class EntryPointTest : public PointerTest {
protected:
    void WithPrizeWheel() {
        extraObjects = [this] {
            SceneObject& discObject = CreateObject("Disc");
            discObject.Pose().SetLocalPosition({400, 300, 0});
            auto& d = discObject.AddComponent<SectorDisc>();
            // Coins and Empty alternate over eight sectors, so a turn can end on either and the
            // tests must accept both.
            d.BuildSectors({"Coins", "Empty", "Coins", "Empty", "Coins", "Empty", "Coins",
                            "Empty"},
                           200);
            disc = &d;
            pointer = &CreateObject("Pointer");
            // The pointer stands 160 from the disc's centre, within the 200 given to BuildSectors,
            // so its box overlaps the sectors and gets real contacts.
            pointer->Pose().SetLocalPosition({400, 460, 0});
            pointer->AddComponent<BoxCollider2D>().size = {10, 30};
            pointer->AddComponent<Spin_wheel_1>().random_spinwheel = true;
            SceneObject& panel = CreateObject("WheelNoTries");
            panel.SetActive(false);
            wheelPanel = &panel;
            auto& w = CreateObject("PrizeWheel").AddComponent<PrizeWheel>();
            w.disc = disc;
            w.notEnoughTriesPanel = wheelPanel;
            prize = &w;
        };
    }
    Handle<SectorDisc> disc;
    Handle<SceneObject> pointer, wheelPanel;
    Handle<PrizeWheel> prize;
};

// A turn takes 300 coins but is refused only below 100. With 150 the turn starts and the balance
// becomes 150 - 300 = -150, in memory and in the store.
TEST_F(EntryPointTest, TheCoinCheckIsAFixedHundredNotTheTurnCost) {
    Returning(150);
    WithPrizeWheel();
    Boot();
    prize->Spin();
    EXPECT_EQ(Cm().coins, -150);
    EXPECT_EQ(Stored(keys::kCoins), -150);
    EXPECT_TRUE(disc->IsSpinning());
    // Lets the first turn come to rest, so that the disc standing still later shows that the
    // second turn was refused.
    Run(3);
    // Below 100 the turn is refused at the coin check: the panel, nothing charged.
    Cm().coins = 99;
    prize->Spin();
    EXPECT_TRUE(noEnoughCoins->ActiveSelf());
    EXPECT_EQ(Cm().coins, 99);
    EXPECT_FALSE(disc->IsSpinning());
    // One of the three starting tries went to the first turn; the refused one took none.
    EXPECT_EQ(Tries().Tries, 2);
}

TEST_F(EntryPointTest, APrizeWheelTurnOnBox2DSettlesOnceAndTakesOneTry) {
    Returning(1000);
    WithPrizeWheel();
    Boot();
    // The pointer already lies on a sector before any turn, and that resting contact must not
    // count as a settlement.
    Run(1);
    EXPECT_EQ(Logged("Spin Count  0"), 0) << "no settlement before a turn";
    prize->Spin();
    EXPECT_EQ(Cm().coins, 700);
    Run(3);
    EXPECT_EQ(Logged("Spin Count  0"), 1);
    // The second settlement would log 1, so its absence shows that passing over several sectors
    // settled just once.
    EXPECT_EQ(Logged("Spin Count  1"), 0);
    EXPECT_EQ(Wheel().SpinCount, 1);
    EXPECT_EQ(Tries().Tries, 2);
    // The expected prize is read from the disc at rest: at least 700 + 100 = 800 coins on Coins,
    // or an unchanged 700 and the losing line on Empty.
    const std::string tag = disc->SectorTag(disc->SectorUnderPointer());
    if (tag == "Coins") {
        EXPECT_GE(Cm().coins, 800);
    } else {
        EXPECT_EQ(Cm().coins, 700);
        EXPECT_EQ(Logged("Better Luck Next Time"), 1);
    }
    // A further three seconds on the same sector must not settle the turn again.
    Run(3);
    EXPECT_EQ(Wheel().SpinCount, 1);
}

TEST_F(EntryPointTest, WithNoTriesThePrizeWheelShowsItsPanelAndChargesNothing) {
    intialTries = 0;
    // 1000 coins would pass the coin check, so the missing tries are what stops this turn.
    Returning(1000);
    WithPrizeWheel();
    Boot();
    prize->Spin();
    EXPECT_TRUE(wheelPanel->ActiveSelf());
    EXPECT_EQ(Cm().coins, 1000);
    EXPECT_FALSE(disc->IsSpinning());
}

TEST_F(EntryPointTest, ATreasureSlotWithAPrizePaysCoinsAndAsksForAnInterstitialInGameThree) {
    for (int game : {3, 1}) {
        Coins_manager::MiniGamesIndex = game;
        // Stored afresh in each round, because the second load would otherwise start from the
        // first round's winnings.
        Returning(1000);
        Handle<TreasureHunt> hunt;
        extraObjects = [&] {
            auto& h = CreateObject("Hunt").AddComponent<TreasureHunt>();
            auto& slot = h.Object().AddChild("Slot").AddComponent<TreasureSlot>();
            slot.hasPrize = true;
            h.slots.push_back(&slot);
            hunt = &h;
        };
        if (game == 3) Boot(); else Reload();
        // Start-up and the earlier round are cleared away, so the line counts belong to this one
        // slot.
        Log::ClearCaptured();
        const int before = Interstitials();
        ASSERT_TRUE(hunt->OpenSlot(0));
        EXPECT_EQ(Logged("Full Reward"), 1);
        EXPECT_EQ(Logged("Count 3"), game == 3 ? 1 : 0);
        EXPECT_EQ(Interstitials() - before, game == 3 ? 1 : 0);
        EXPECT_GE(Cm().coins, 1100);
        EXPECT_EQ(Stored(keys::kCoins), Cm().coins);
    }
}

}  // namespace
}  // namespace stuntway::testing
