// The fortune wheel: the prize by stop angle, the quintic spin in scaled time, the counters, the
// cost and prize notice, the button, the tries, the interstitial cadence, and a second tap
// during a spin.
#include <cmath>
#include <regex>

#include "core/math.h"
#include "rewards/reward_tables.h"
#include "rewards/rewards_fixture.h"

namespace stuntway::testing {
namespace {

// Rebuilds each stop angle the way a spin does. For i = 2 the draw is 90, the final angle -1890
// and the remainder after whole turns -90, which pays 700. The last draw, 360, leaves a remainder
// of zero and pays 1000.
TEST(FortunePrizeTable, EverySectorPaysByItsWholeDegreeStopAngle) {
    const int expected[12] = {100, 300, 700, 100, 200, 900, 100, 300, 500, 100, 200, 1000};
    for (int i = 0; i < 12; ++i) {
        const float drawn = 30.0f * static_cast<float>(i + 1);
        const float finalAngle = -(drawn + 1800.0f);
        const float stop = std::fmod(finalAngle, 360.0f);
        EXPECT_EQ(rewards::FortunePrize(rewards::WholeDegrees(stop)), expected[i]) << drawn;
    }
    // Fractions are cut toward zero; anything off the table pays 300.
    EXPECT_EQ(rewards::FortunePrize(rewards::WholeDegrees(-90.7f)), 700);
    // Cut toward zero this is 0, the 1000 sector; rounding down would give -1, which is off the
    // table.
    EXPECT_EQ(rewards::FortunePrize(rewards::WholeDegrees(-0.9f)), 1000);
    EXPECT_EQ(rewards::FortunePrize(rewards::WholeDegrees(-45.0f)), 300);
    // The table holds zero and negative angles only, so a positive 30 finds no sector.
    EXPECT_EQ(rewards::FortunePrize(rewards::WholeDegrees(30.0f)), 300);
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the cast.
    EXPECT_EQ(rewards::WholeDegrees(std::nanf("")), 0);
}

// The curve is 6t^5 - 15t^4 + 10t^3. At t = 0.25 that is 0.005859375 - 0.05859375 + 0.15625 =
// 0.103515625. Past t = 1 the result stays at 1, so a frame that overshoots the end cannot turn
// the disc too far.
TEST(FortuneEasing, QuinticStepAtOneAndTwoSecondsOfFour) {
    EXPECT_FLOAT_EQ(rewards::QuinticStep(1.0f / 4), 0.103515625f);
    EXPECT_FLOAT_EQ(rewards::QuinticStep(2.0f / 4), 0.5f);
    EXPECT_FLOAT_EQ(rewards::QuinticStep(0), 0);
    EXPECT_FLOAT_EQ(rewards::QuinticStep(1), 1);
    EXPECT_FLOAT_EQ(rewards::QuinticStep(1.5f), 1);
}

// The count is complete at 0.5: at 0.25 half of the 300 is added, giving 1150, at 0.4 four fifths,
// giving 1240, and at 0.9 it rests on the target.
TEST(CounterText, GeneralFormatWhileCountingWholeNumbersOfSmallBalances) {
    EXPECT_EQ(rewards::CountingText(1000, 1300, 0), "1000");
    EXPECT_EQ(rewards::CountingText(1000, 1300, 0.25f), "1150");
    EXPECT_EQ(rewards::CountingText(1000, 1300, 0.4f), "1240");
    EXPECT_EQ(rewards::CountingText(1000, 1300, 0.9f), "1300");
    EXPECT_EQ(rewards::CountingText(300, -150, 0.25f), "75");
    EXPECT_EQ(rewards::CountingText(10000000, 12345678, 0), "1E+07");
    // Seven significant digits are kept, so 12345678 is rounded even when the count has finished.
    EXPECT_EQ(rewards::CountingText(12345678, 12345678, 1), "1.234568E+07");
    // A span wider than 32 bits does not wrap.
    EXPECT_EQ(rewards::CountingText(INT_MIN, INT_MAX, 1), "2.147484E+09");
    // A NaN time counts as the start, so the first amount is shown.
    EXPECT_EQ(rewards::CountingText(0, 10, std::nanf("")), "0");
}

// Used on both sides of a comparison, so that angles a whole number of turns apart come out equal.
float Wrapped(float a) { return WrapDegrees(a); }

TEST_F(RewardsTest, ASpinFollowsTheQuinticStepInScaledTimeAndPaysItsStopAngle) {
    wheelCoins = 1000;
    Boot();
    Time::SetTimeScale(0.5f);   // 0.25 s frames of real time: 0.125 s of game time each
    Wheel().TurnWheel();
    ASSERT_TRUE(Wheel().IsSpinning());
    EXPECT_EQ(Wheel().CurrentCoinsAmount, 700);
    EXPECT_EQ(Wheel().PreviousCoinsAmount, 1000);
    const float finalAngle = Wheel().FinalAngle();
    // Undoes the five whole turns and the sign to get back the drawn angle, a multiple of 30 from
    // 30 to 360.
    const float drawn = -finalAngle - 1800;
    EXPECT_EQ(std::fmod(drawn, 30.0f), 0.0f);
    EXPECT_GE(drawn, 30);
    EXPECT_LE(drawn, 360);
    EXPECT_EQ(deltaText->text, "-300");
    EXPECT_TRUE(deltaText->Object().ActiveSelf());

    Frames(8, 0.25f);   // 1 s of game time
    // The field is private, so it is read by name through the field table. Eight frames of 0.25 s
    // at half scale must add up to 1 s.
    EXPECT_FLOAT_EQ(Wheel().Fields().FindField("_currentLerpRotationTime")->get(Wheel()).AsDouble(), 1.0);
    EXPECT_NEAR(Wrapped(circle->Pose().EulerAngles().z), Wrapped(finalAngle * 0.103515625f), 0.05f);
    Frames(8, 0.25f);   // 2 s
    EXPECT_NEAR(Wrapped(circle->Pose().EulerAngles().z), Wrapped(finalAngle * 0.5f), 0.05f);
    EXPECT_TRUE(Wheel().IsSpinning());
    EXPECT_FALSE(turnButton->interactable);

    // Makes 33 frames in all, or 33 * 0.125 = 4.125 s of game time.
    Frames(17, 0.25f);   // past 4 s
    EXPECT_FALSE(Wheel().IsSpinning());
    // The resting angle is reduced to less than one turn, and the prize is looked up from this
    // reduced value.
    EXPECT_FLOAT_EQ(Wheel().StartAngle(), std::fmod(finalAngle, 360.0f));
    EXPECT_NEAR(Wrapped(circle->Pose().EulerAngles().z), Wrapped(finalAngle), 0.01f);
    const int prize = rewards::FortunePrize(rewards::WholeDegrees(Wheel().StartAngle()));
    EXPECT_EQ(Wheel().CurrentCoinsAmount, 700 + prize);
    EXPECT_EQ(deltaText->text, "+" + std::to_string(prize));
    EXPECT_EQ(Wheel().SpinCount, 1);
    // The wheel's own amount is never stored: the store still holds the first-visit credit.
    EXPECT_EQ(Stored(keys::kCoins), 2000);
    EXPECT_EQ(Cm().coins, 2000);
}

TEST_F(RewardsTest, TheCostNoticeHidesASecondLaterWhileTheDiscStillTurns) {
    Boot();
    Wheel().TurnWheel();
    // This check and the next, at 0.9 s and 1.1 s, lie on either side of the one-second limit.
    Run(0.9);
    EXPECT_TRUE(deltaText->Object().ActiveSelf());
    Run(0.2);
    EXPECT_FALSE(deltaText->Object().ActiveSelf());
    EXPECT_TRUE(Wheel().IsSpinning());
    Run(3.0);   // stopped: the prize notice, hidden a second later
    EXPECT_FALSE(Wheel().IsSpinning());
    EXPECT_TRUE(deltaText->Object().ActiveSelf());
    Run(1.1);
    EXPECT_FALSE(deltaText->Object().ActiveSelf());
}

TEST_F(RewardsTest, ACounterShowsWholeNumbersFromTheOldToTheNewAmount) {
    Boot();
    Wheel().PreviousCoinsAmount = 1000;
    Wheel().CurrentCoinsAmount = 1300;
    std::vector<std::string> shown;
    // The sequence writes its first text at once, before a frame has passed, so 1000 is already
    // there to be recorded.
    Wheel().StartSequence("UpdateCoinsAmount");
    shown.push_back(coinsText->text);
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        if (shown.back() != coinsText->text) shown.push_back(coinsText->text);
    }
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.front(), "1000");
    EXPECT_EQ(shown.back(), "1300");
    const std::regex whole("-?[0-9]+");
    // One below the first amount, so that 1000 passes the strict comparison. Repeated texts were
    // skipped while recording, so every entry must be greater than the one before.
    int last = 999;
    for (const auto& s : shown) {
        ASSERT_TRUE(std::regex_match(s, whole)) << s;
        EXPECT_GT(std::stoi(s), last);
        last = std::stoi(s);
    }
    // When the count ends, the previous amount catches up with the current one, and the next count
    // starts from there.
    EXPECT_EQ(Wheel().PreviousCoinsAmount, 1300);
}

TEST_F(RewardsTest, ATapDuringASpinIsIgnoredTheFirstSpinIsChargedAndPaidOnce) {
    wheelCoins = 1000;
    Boot();
    Wheel().TurnWheel();
    const float finalAngle = Wheel().FinalAngle();
    Run(1.5);   // the first try has been taken
    EXPECT_EQ(Tries().Tries, 2);
    Wheel().TurnWheel();
    EXPECT_EQ(Wheel().CurrentCoinsAmount, 700);
    EXPECT_EQ(Wheel().FinalAngle(), finalAngle);
    // Now 1.5 s after the second tap; had that tap spent a try, it would have been taken by now.
    Run(1.5);
    EXPECT_EQ(Tries().Tries, 2);
    Run(1.5);
    EXPECT_FALSE(Wheel().IsSpinning());
    EXPECT_EQ(Wheel().SpinCount, 1);
    // The prize is worked out from the angle saved before the second tap, so a new draw would show
    // up here.
    EXPECT_EQ(Wheel().CurrentCoinsAmount,
              700 + rewards::FortunePrize(rewards::WholeDegrees(std::fmod(finalAngle, 360.0f))));
}

TEST_F(RewardsTest, ARefusedTurnStillSpendsItsTryAndTwoQuickTapsCostOne) {
    wheelCoins = 200;   // below the turn cost
    Boot();
    Frames(1);
    EXPECT_FALSE(turnButton->interactable);
    Wheel().TurnWheel();
    Run(0.5);
    // Falls inside the second before the first tap's try is taken, and the two taps together cost
    // one.
    Wheel().TurnWheel();
    EXPECT_FALSE(Wheel().IsSpinning());
    EXPECT_EQ(Wheel().CurrentCoinsAmount, 200);
    Run(0.7);
    EXPECT_EQ(Tries().Tries, 2);
    Run(2);
    EXPECT_EQ(Tries().Tries, 2);
}

TEST_F(RewardsTest, WithNoTriesLeftThePanelShowsAndNothingIsSpent) {
    intialTries = 1;
    Boot();
    Wheel().TurnWheel();
    Run(1.1);
    EXPECT_EQ(Tries().Tries, 0);
    // Lets the first spin finish and pay, so the amount saved below is final and a wheel still
    // turning cannot be mistaken for a new spin.
    Run(4);
    const int coins = Wheel().CurrentCoinsAmount;
    Wheel().TurnWheel();
    EXPECT_TRUE(notEnoughTries->ActiveSelf());
    EXPECT_FALSE(Wheel().IsSpinning());
    EXPECT_EQ(Wheel().CurrentCoinsAmount, coins);
    EXPECT_TRUE(Tries().Once());
}

TEST_F(RewardsTest, WithoutATryManagerTheTurnIsRefusedWithOneErrorLine) {
    withTries = false;
    Boot();
    Wheel().TurnWheel();
    EXPECT_FALSE(Wheel().IsSpinning());
    // The refusal comes before the charge, so the amount is untouched.
    EXPECT_EQ(Wheel().CurrentCoinsAmount, 1000);
    EXPECT_EQ(ErrorsContaining("no TryManager"), 1);
}

TEST_F(RewardsTest, TheFortuneWheelAsksForAnInterstitialWhileSpinCountIsEven) {
    // Coins and tries are plentiful, so none of the five turns is refused and the cadence depends
    // on SpinCount alone.
    wheelCoins = 100000;
    intialTries = 10;
    Boot();
    std::vector<int> asked;
    for (int turn = 1; turn <= 5; ++turn) {
        const int before = Interstitials();
        Wheel().TurnWheel();
        Run(4.2);
        ASSERT_FALSE(Wheel().IsSpinning());
        if (Interstitials() > before) asked.push_back(turn);
    }
    // SpinCount is 0 to 4 when turns 1 to 5 begin, so the even values fall on turns 1, 3 and 5.
    EXPECT_EQ(asked, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(Logged("SpinCount   0"), 1);
    EXPECT_EQ(Logged("SpinCount   2"), 1);
    // The count is logged only on turns that ask, so an odd one never appears.
    EXPECT_EQ(Logged("SpinCount   1"), 0);
    EXPECT_EQ(Wheel().SpinCount, 5);
}

TEST_F(RewardsTest, TheWheelSetsTheTimeScaleAndShowsItsAmountOnCreation) {
    Time::SetTimeScale(0.25f);
    wheelCoins = 640;
    sceneCoins = 0;
    withTries = true;
    Returning(50);
    Boot();
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    // The wheel keeps its own 640 although 50 coins are stored; the two amounts are separate.
    EXPECT_EQ(Wheel().PreviousCoinsAmount, 640);
    // The balances' start-up then shows the stored coins in the same text.
    EXPECT_EQ(coinsText->text, "50");
}

}  // namespace
}  // namespace stuntway::testing
