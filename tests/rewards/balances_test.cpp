// Coins_manager: the first visit, the mini-game of the visit, turn costs, prizes, the matching
// game's settlement, and its faults: a bad game index, a missing wheel, 32-bit overflow, a
// store that refuses a write.
#include <climits>

#include "rewards/rewards_fixture.h"

namespace stuntway::testing {
namespace {

// Starting values are set before Boot(), which starts the scene that uses them; Reload() then
// stands for the next visit. The first visit adds 2000 to the scene's 0 coins and sets the
// kFirstTime flag, and that flag keeps the second visit from crediting again.
TEST_F(RewardsTest, FirstVisitCreditsTwoThousandOnceAndTheNextVisitLoadsTheStore) {
    sceneCoins = 0;
    Boot();
    EXPECT_EQ(Cm().coins, 2000);
    EXPECT_EQ(Stored(keys::kCoins), 2000);
    EXPECT_EQ(Stored(keys::kFirstTime), 1);
    EXPECT_EQ(coinsText->text, "2000");
    EXPECT_EQ(gemsText->text, "scene gems");   // the other texts keep their scene content
    // Written straight to the store, past the running component, so only a load on the next visit
    // can bring 4 and 30 into memory and onto the texts.
    Settings::SetInt(keys::kDiamonds, 4);
    Settings::SetInt(keys::kGems, 30);

    Reload();
    EXPECT_EQ(Cm().coins, 2000);
    EXPECT_EQ(Stored(keys::kCoins), 2000);
    EXPECT_EQ(Cm().diamonds, 4);
    EXPECT_EQ(Cm().Gems, 30);
    EXPECT_EQ(coinsText->text, "2000");
    EXPECT_EQ(diamondsText->text, "4");
    EXPECT_EQ(gemsText->text, "30");
}

// The credit is added to what the scene holds, 150 + 2000 = 2150, and the store receives the sum
// rather than the bare credit.
TEST_F(RewardsTest, FirstVisitAddsToTheSceneBalance) {
    sceneCoins = 150;
    Boot();
    EXPECT_EQ(Cm().coins, 2150);
    EXPECT_EQ(Stored(keys::kCoins), 2150);
}

TEST_F(RewardsTest, TheChosenGameIsTheOnlyOneSwitchedOn) {
    Coins_manager::MiniGamesIndex = 5;
    Boot();
    EXPECT_EQ(Cm().no, 5);
    for (int i = 0; i < gameCount; ++i) EXPECT_EQ(games[i]->ActiveSelf(), i == 5) << i;

    Coins_manager::MiniGamesIndex = -1;   // drawn at random, still exactly one
    Reload();
    // These two are ASSERTs because the drawn number indexes games below; a value out of range has
    // to end the test here.
    ASSERT_GE(Cm().no, 0);
    ASSERT_LT(Cm().no, gameCount);
    // Counting the active games catches a second one left on, which a look at the chosen game
    // alone would miss.
    int active = 0;
    for (auto& g : games) active += g->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(active, 1);
    EXPECT_TRUE(games[Cm().no]->ActiveSelf());
}

// The two numbers only mean something together: index 0 is bad here because the scene then holds
// no games at all.
struct BadIndex {
    int preset;
    int games;
};

class GameIndexTest : public RewardsTest, public ::testing::WithParamInterface<BadIndex> {};

TEST_P(GameIndexTest, AnEmptyOrOutOfRangeIndexShowsNoGameAndStillLoadsTheBalances) {
    gameCount = GetParam().games;
    Coins_manager::MiniGamesIndex = GetParam().preset;
    Returning(777, 3, 9);
    Boot();
    EXPECT_EQ(ErrorsContaining("no mini-game at index"), 1);
    for (auto& g : games) EXPECT_FALSE(g->ActiveSelf());
    EXPECT_EQ(Cm().coins, 777);
    EXPECT_EQ(Cm().diamonds, 3);
    EXPECT_EQ(Cm().Gems, 9);
    EXPECT_EQ(coinsText->text, "777");
}

// -1 asks for a random draw, so it fails only when there are 0 games to draw from. With 8 games
// the last valid index is 7, which makes 8 the first one past the end, and -3 shows that other
// negative numbers are not taken as a request to draw.
INSTANTIATE_TEST_SUITE_P(Indices, GameIndexTest,
                         ::testing::Values(BadIndex{-1, 0}, BadIndex{8, 8}, BadIndex{-3, 8},
                                           BadIndex{INT_MAX, 8}, BadIndex{0, 0}));

struct CostCase {
    int game;
    int turnCost;
    int expected;        // coins after one TaptoSpin from 1000
};

class TurnCostTest : public RewardsTest, public ::testing::WithParamInterface<CostCase> {};

TEST_P(TurnCostTest, GameFourCostsFiftyEveryOtherGameTheWheelsTurnCost) {
    Coins_manager::MiniGamesIndex = GetParam().game;
    Returning(1000);
    Boot();
    Wheel().TurnCost = GetParam().turnCost;
    Cm().TaptoSpin();
    EXPECT_EQ(Cm().coins, GetParam().expected);
    EXPECT_EQ(Stored(keys::kCoins), GetParam().expected);
    // The wheel keeps the two ends of the running counter: the amount before the charge and the
    // amount after it.
    EXPECT_EQ(Wheel().PreviousCoinsAmount, 1000);
    EXPECT_EQ(Wheel().CurrentCoinsAmount, GetParam().expected);
    // Long enough for the counter to finish, since the text passes through amounts in between
    // before it settles.
    Run(0.6);
    EXPECT_EQ(coinsText->text, std::to_string(GetParam().expected));
}

// Game 4 ignores the wheel's TurnCost, so both 300 and 10 leave 1000 - 50 = 950. The other games
// subtract it, as game 6 does with 1000 - 120 = 880.
INSTANTIATE_TEST_SUITE_P(Games, TurnCostTest,
                         ::testing::Values(CostCase{0, 300, 700}, CostCase{1, 300, 700},
                                           CostCase{2, 300, 700}, CostCase{3, 300, 700},
                                           CostCase{4, 300, 950}, CostCase{4, 10, 950},
                                           CostCase{5, 300, 700}, CostCase{6, 120, 880},
                                           CostCase{7, 300, 700}));

// TaptoSpin does not check that the turn can be paid for: 100 - 300 is kept and stored as -200.
TEST_F(RewardsTest, BalancesMayGoNegative) {
    Returning(100);
    Boot();
    Cm().TaptoSpin();
    EXPECT_EQ(Cm().coins, -200);
    EXPECT_EQ(Stored(keys::kCoins), -200);
}

// Starts with 2 diamonds and 5 gems. The diamond prizes add 1 and then 10, giving 3 and 13, and
// the gem prize adds 10, giving 15.
TEST_F(RewardsTest, PrizesChangeMemoryStoreAndCounterAlike) {
    Returning(1000, 2, 5);
    Boot();
    Cm().OnWinDiamonds();
    Cm().OnWin10Diamonds();
    Cm().OnWinGems();
    EXPECT_EQ(Logged("here diamonds"), 1);
    EXPECT_EQ(Logged("here 10 diamonds"), 1);
    EXPECT_EQ(Logged("here gems"), 1);
    EXPECT_EQ(Cm().diamonds, 13);
    EXPECT_EQ(Stored(keys::kDiamonds), 13);
    EXPECT_EQ(Cm().Gems, 15);
    EXPECT_EQ(Stored(keys::kGems), 15);
    // The previous amount is 3, not the 2 loaded at the start, because it moves along with each
    // prize.
    EXPECT_EQ(Wheel().PreviousAmountDiamonds, 3);
    EXPECT_EQ(Wheel().CurrentAmountDiamonds, 13);
    Cm().OnWinCoins();
    // The coin prize is drawn at random, so only its range can be checked, and later lines compare
    // with the live balance.
    const int won = Cm().coins - 1000;
    EXPECT_GE(won, 100);
    EXPECT_LE(won, 1499);
    EXPECT_EQ(Stored(keys::kCoins), Cm().coins);
    Run(0.6);
    EXPECT_EQ(diamondsText->text, "13");
    EXPECT_EQ(gemsText->text, "15");
    EXPECT_EQ(coinsText->text, std::to_string(Cm().coins));
}

TEST_F(RewardsTest, WithoutTheWheelABalanceChangeIsStoredWithOneErrorLine) {
    withWheel = false;
    Returning(1000);
    Boot();
    Cm().TaptoSpin();   // the default turn cost without a wheel to ask
    Cm().OnWinGems();
    // Unequal tags pay nothing, so this settlement leaves the balances alone. With a wheel it
    // would raise SpinCount, which makes it one more path that must cope without one and still add
    // no second error line.
    Cm().string1 = "Coins";
    Cm().string2 = "Jewels";
    Cm().compare();
    EXPECT_EQ(Cm().coins, 700);
    EXPECT_EQ(Stored(keys::kCoins), 700);
    EXPECT_EQ(Stored(keys::kGems), 10);
    EXPECT_EQ(ErrorsContaining("no FortuneWheelManager"), 1);
}

struct OverflowCase {
    int start;
    int turnCost;        // a negative cost credits
    int expected;
};

class OverflowTest : public RewardsTest, public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(OverflowTest, BalanceArithmeticIsWideAndClampedWithALogLine) {
    Returning(GetParam().start);
    Boot();
    Wheel().TurnCost = GetParam().turnCost;
    Cm().TaptoSpin();
    EXPECT_EQ(Cm().coins, GetParam().expected);
    EXPECT_EQ(Stored(keys::kCoins), GetParam().expected);
    EXPECT_EQ(ErrorsContaining("out of range"), 1);
}

// Each sum leaves the 32-bit range, so it must be formed in a wider type before it is clamped. In
// the last case 0 - INT_MIN is 2147483648, one more than INT_MAX.
INSTANTIATE_TEST_SUITE_P(Limits, OverflowTest,
                         ::testing::Values(OverflowCase{INT_MIN + 10, 300, INT_MIN},
                                           OverflowCase{INT_MAX - 10, -300, INT_MAX},
                                           OverflowCase{0, INT_MIN, INT_MAX}));

// The smallest coin prize is 100 and only 50 coins of room are left, so the balance hits the limit
// whatever is drawn.
TEST_F(RewardsTest, WinningCoinsAtTheTopOfTheRangeStaysThere) {
    Returning(INT_MAX - 50);
    Boot();
    Cm().OnWinCoins();
    EXPECT_EQ(Cm().coins, INT_MAX);
    EXPECT_EQ(Stored(keys::kCoins), INT_MAX);
    Run(0.6);
    // The settled text has all ten digits, not the rounded exponent form that the counting text
    // gives for numbers this large.
    EXPECT_EQ(coinsText->text, "2147483647");
}

// ---- the matching game -------------------------------------------------------------------------

struct MatchCase {
    const char* tag1;
    const char* tag2;
    // Whether a coin prize is expected; gems and diamonds are exact totals, as both start from 0.
    bool coins;
    int gems;
    int diamonds;
};

class CompareTest : public RewardsTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(CompareTest, EqualTagsPayByTagAndEveryOutcomeLogsBetterLuck) {
    Coins_manager::MiniGamesIndex = 4;
    Returning(1000);
    Boot();
    Cm().string1 = GetParam().tag1;
    Cm().string2 = GetParam().tag2;
    Cm().compare();
    // The logged count is SpinCount before this settlement, which then raises it to 1 whether or
    // not the tags matched.
    EXPECT_EQ(Logged("Count 0"), 1);
    EXPECT_EQ(Logged("Better Luck Next Time"), 1);
    EXPECT_EQ(Wheel().SpinCount, 1);
    if (GetParam().coins) {
        // The starting 1000 plus a drawn prize of 100 to 1499.
        EXPECT_GE(Cm().coins, 1100);
        EXPECT_LE(Cm().coins, 2499);
    } else {
        EXPECT_EQ(Cm().coins, 1000);
    }
    EXPECT_EQ(Cm().Gems, GetParam().gems);
    EXPECT_EQ(Cm().diamonds, GetParam().diamonds);
    EXPECT_EQ(Stored(keys::kCoins), Cm().coins);
    EXPECT_EQ(Stored(keys::kGems), Cm().Gems);
    EXPECT_EQ(Stored(keys::kDiamonds), Cm().diamonds);
}

// Equal tags without a prize of their own, such as Star, pay all three currencies: a coin prize,
// 10 gems and 1 diamond. Unequal tags pay nothing, even when one of them is Coins.
INSTANTIATE_TEST_SUITE_P(Tags, CompareTest,
                         ::testing::Values(MatchCase{"Coins", "Coins", true, 0, 0},
                                           MatchCase{"Jewels", "Jewels", false, 10, 0},
                                           MatchCase{"Star", "Star", true, 10, 1},
                                           MatchCase{"", "", true, 10, 1},
                                           MatchCase{"Coins", "Jewels", false, 0, 0},
                                           MatchCase{"Gift", "Coins", false, 0, 0}));

TEST_F(RewardsTest, TwoGiftTagsPayExactlyOneOfTheThreeCurrencies) {
    Coins_manager::MiniGamesIndex = 4;
    Returning(1000);
    Boot();
    Cm().string1 = Cm().string2 = "Gift";
    // The currency is drawn on each settlement, so several turns are played to give different
    // outcomes a chance to come up.
    for (int turn = 0; turn < 12; ++turn) {
        const int coins = Cm().coins, gems = Cm().Gems, diamonds = Cm().diamonds;
        Cm().compare();
        // Each comparison counts as 0 or 1, so a sum of 1 means that one currency moved and the
        // other two stood still.
        const int changed =
            (Cm().coins != coins) + (Cm().Gems != gems) + (Cm().diamonds != diamonds);
        EXPECT_EQ(changed, 1) << "turn " << turn;
    }
}

TEST_F(RewardsTest, TheMatchingGameAsksForAnInterstitialOnlyWhenSpinCountIsOne) {
    Coins_manager::MiniGamesIndex = 4;
    Returning(1000);
    Boot();
    std::vector<int> asked;
    for (int turn = 1; turn <= 4; ++turn) {   // SpinCount 0 to 3 before each settlement
        const int before = Interstitials();
        Cm().compare();
        if (Interstitials() > before) asked.push_back(turn);
    }
    EXPECT_EQ(asked, std::vector<int>{2});
    EXPECT_EQ(Logged("Count 1"), 1);   // the second settlement's count
    // SpinCount is only 0 to 3 before these settlements, so this line cannot come from the count
    // itself.
    EXPECT_EQ(Logged("Count 4"), 1);   // and the game index before its advertisement

    // Another game never asks here.
    Coins_manager::MiniGamesIndex = 2;
    // The game is chosen at start-up, so the new index needs a reload to take effect.
    Reload();
    const int before = Interstitials();
    for (int turn = 0; turn < 3; ++turn) Cm().compare();
    EXPECT_EQ(Interstitials(), before);
}

class RefusedStoreTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        // Settings keeps using the store it is given, so the store has to outlive everything that
        // may still write through it.
        Settings::Use(&store);
        // Runs as part of Boot(), so the notice is in place before the start-up credit can be
        // refused.
        extraObjects = [this] {
            notice = &CreateObject("SaveFailedText").AddComponent<Text>();
            // Hidden at first, so that finding it active later proves the refusal switched it on.
            notice->Object().SetActive(false);
            FindObjectOfType<Coins_manager>()->SaveFailedText = notice;
        };
    }
    void TearDown() override {
        // Members of a derived class are destroyed before those of its base, so leaving the
        // runtime to the destructor would let it outlive the store.
        rt.reset();   // before the store goes
        RewardsTest::TearDown();
    }
    bool Told() const {
        // rfind with position 0 can match only at the very start, which makes this a test for the
        // prefix.
        return notice->Object().ActiveSelf() && notice->text.rfind("NOT SAVED: ", 0) == 0;
    }
    FailingStore store;
    Handle<Text> notice;
};

TEST_F(RefusedStoreTest, AChangeTheStoreRefusesIsNotMadeNorShownAndThePlayerIsTold) {
    Returning(1000, 2, 5);
    Boot();
    // Lets the start-up texts settle, so the text remembered below is a final one.
    Run(1);
    const std::string shownGems = gemsText->text;
    store.fail = true;
    Cm().OnWinGems();
    Cm().OnWinDiamonds();
    Cm().TaptoSpin();
    Run(1);
    EXPECT_EQ(Cm().Gems, 5);
    EXPECT_EQ(Cm().diamonds, 2);
    EXPECT_EQ(Cm().coins, 1000);
    EXPECT_EQ(Wheel().CurrentAmountGems, 0) << "the counter was not moved";
    EXPECT_EQ(gemsText->text, shownGems);
    EXPECT_TRUE(Told()) << notice->text;
    EXPECT_EQ(ErrorsContaining("Gems could not be stored"), 1);
    // Once the store works again, one gem prize gives 5 + 10 = 15 and not 25: the refused prize is
    // dropped, not saved up.
    store.fail = false;
    Cm().OnWinGems();
    EXPECT_EQ(Cm().Gems, 15);
    EXPECT_EQ(Stored(keys::kGems), 15);
    EXPECT_EQ(Stored(keys::kDiamonds), 2);
    EXPECT_EQ(Stored(keys::kCoins), 1000);
}

TEST_F(RefusedStoreTest, AFirstVisitCreditTheStoreRefusesIsNotShownAndComesNextVisit) {
    sceneCoins = 0;
    store.fail = true;
    Boot();
    EXPECT_EQ(Cm().coins, 0);
    EXPECT_EQ(coinsText->text, "0");
    EXPECT_TRUE(Told()) << notice->text;
    store.fail = false;
    // The flag was not set either, and that is why the next visit still counts as the first and
    // gives the credit.
    EXPECT_EQ(Stored(keys::kFirstTime), 0);
    Reload();
    EXPECT_EQ(Cm().coins, 2000);
    EXPECT_EQ(Stored(keys::kCoins), 2000);
    EXPECT_EQ(Stored(keys::kFirstTime), 1);
}

TEST_F(RewardsTest, NotEnoughCoinsShowsItsPanel) {
    Boot();
    Cm().NotEnoughCoins();
    EXPECT_TRUE(noEnoughCoins->ActiveSelf());
}

}  // namespace
}  // namespace stuntway::testing
