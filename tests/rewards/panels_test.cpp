// The reward scene's panels and helpers: the coin exchange, the pop-up, the light sweep, the
// frame-rate label, the free-turn video (also when its answer comes after the scene is gone),
// GiveReward and GetFreeTurn.
#include <climits>
#include <cmath>

#include "platform/overlay.h"
#include "rewards/exchange_coins.h"
#include "rewards/fps_display.h"
#include "rewards/get_free_turn.h"
#include "rewards/give_reward.h"
#include "rewards/pop_up.h"
#include "rewards/rewarded_video.h"
#include "rewards/rewards_fixture.h"
#include "rewards/shining_item.h"

namespace stuntway::testing {
namespace {

// The handles stay empty until the scene is built. A test calls WithExchange before Boot, because
// it only stores a builder in extraObjects; the objects are created and the handles filled when
// the scene loads.
class PanelsTest : public RewardsTest {
protected:
    void WithExchange(bool withVideo) {
        extraObjects = [this, withVideo] {
            SceneObject& panel = CreateObject("ExchangePanel");
            // The panel is inactive while its component and texts are wired, so ExchangeCoins
            // first becomes active when a test calls SetActive(true) after Boot.
            panel.SetActive(false);
            auto& ex = panel.AddComponent<ExchangeCoins>();
            ex.Diamonds = &panel.AddChild("Diamonds").AddComponent<Text>();
            ex.Crystals = &panel.AddChild("Crystals").AddComponent<Text>();
            ex.showed_text = &panel.AddChild("Message").AddComponent<Text>();
            exchange = &ex;
            // The video and its button are optional, so the exchange can also be tried with
            // nothing to reload or disable.
            if (withVideo) {
                SceneObject& v = CreateObject("FreeTurn");
                auto& rv = v.AddComponent<RewardedVideo>();
                exchangeButton = &CreateObject("ExchangeButton").AddComponent<Button>();
                rv.ExchnageCoinsButton = exchangeButton;
                video = &rv;
            }
        };
    }
    Handle<ExchangeCoins> exchange;
    Handle<RewardedVideo> video;
    Handle<Button> exchangeButton;
};

// Three diamonds and five gems are worth 250 coins here, so 1000 becomes 1250 and the other two
// balances drop to zero, alike in memory, in the store and in the texts.
TEST_F(PanelsTest, ExchangingThreeDiamondsAndFiveGemsWithAThousandCoinsGivesTwelveFifty) {
    Returning(1000, 3, 5);
    WithExchange(true);
    Boot();
    exchange->Object().SetActive(true);
    EXPECT_EQ(exchange->Diamonds->text, "3");
    EXPECT_EQ(exchange->Crystals->text, "5");
    EXPECT_TRUE(ExchangeCoins::IsExchangeCoins);
    EXPECT_EQ(Logged("IsExchangeCoins Enabled  True"), 1);
    // Read before the exchange, because the wheel's pair of amounts is compared with its own
    // earlier values and not with fixed numbers.
    const int previous = Wheel().PreviousCoinsAmount, current = Wheel().CurrentCoinsAmount;
    exchange->onExchange();
    EXPECT_EQ(Cm().coins, 1250);
    EXPECT_EQ(Cm().diamonds, 0);
    EXPECT_EQ(Cm().Gems, 0);
    EXPECT_EQ(Stored(keys::kCoins), 1250);
    EXPECT_EQ(Stored(keys::kDiamonds), 0);
    EXPECT_EQ(Stored(keys::kGems), 0);
    EXPECT_EQ(exchange->showed_text->text, "1250 Coins You Get After Exchanging");
    EXPECT_EQ(coinsText->text, "1250");
    EXPECT_EQ(gemsText->text, "0");
    EXPECT_EQ(diamondsText->text, "0");
    EXPECT_EQ(Wheel().PreviousCoinsAmount, previous);   // set at once, no counting
    EXPECT_EQ(Wheel().CurrentCoinsAmount, current);
    // The component's field table gives access to total_coins. It holds just the 250 gained, while
    // the message shows the new balance of 1250.
    EXPECT_EQ(exchange->Fields().FindField("total_coins")->get(*exchange).AsInt(), 250);
    EXPECT_EQ(Logged("Reload RewardedVideo Exchange"), 1);
    EXPECT_EQ(Logged("Rewarded"), 1);
    // A stored exchange disables the button. The failing-store test below checks the opposite
    // outcome, where it stays interactable.
    EXPECT_FALSE(exchangeButton->interactable);
    // IsExchangeCoins is static and so outlives the panel's activity; deactivation has to clear it
    // or it would go on reporting an open panel.
    exchange->Object().SetActive(false);
    EXPECT_FALSE(ExchangeCoins::IsExchangeCoins);
    EXPECT_EQ(Logged("IsExchangeCoins   False"), 1);
}

// Returning(400) leaves diamonds and gems at zero, so the gain is zero and both the balance and
// the message stay at 400. No RewardedVideo is in the scene, so its reload line must not appear.
TEST_F(PanelsTest, AnExchangeOfNothingStillStoresAndWorksWithoutTheVideoButton) {
    Returning(400);
    WithExchange(false);
    Boot();
    exchange->Object().SetActive(true);
    exchange->onExchange();
    EXPECT_EQ(Stored(keys::kCoins), 400);
    EXPECT_TRUE(Settings::HasKey(keys::kGems));
    EXPECT_EQ(exchange->showed_text->text, "400 Coins You Get After Exchanging");
    EXPECT_EQ(Logged("Reload RewardedVideo Exchange"), 0);
}

// This many diamonds and gems are worth more coins than an int can hold. The balance must stop at
// INT_MAX instead of wrapping, while the diamonds are still used up and an error is logged.
TEST_F(PanelsTest, AnExchangeBeyondThirtyTwoBitsIsClampedAndLogged) {
    Returning(1000, INT_MAX, INT_MAX);
    WithExchange(false);
    Boot();
    exchange->Object().SetActive(true);
    exchange->onExchange();
    EXPECT_EQ(Cm().coins, INT_MAX);
    EXPECT_EQ(Stored(keys::kCoins), INT_MAX);
    EXPECT_EQ(Stored(keys::kDiamonds), 0);
    EXPECT_GE(ErrorsContaining("ExchangeCoins"), 1);
}

TEST_F(PanelsTest, AnExchangeThatCannotBeStoredChangesNothingAndSaysSo) {
    FailingStore store;
    // The store is switched before Returning writes, so the balances land in this one. It starts
    // to fail only after Boot, once the scene has loaded them.
    Settings::Use(&store);
    Returning(1000, 3, 5);
    WithExchange(true);
    Boot();
    exchange->Object().SetActive(true);
    Handle<Text> notice = &CreateObject("SaveFailedText").AddComponent<Text>();
    // Hidden first, so that finding it active later shows the failed exchange turned it on.
    notice->Object().SetActive(false);
    exchange->SaveFailedText = notice;
    store.fail = true;
    exchange->onExchange();
    EXPECT_TRUE(notice->Object().ActiveSelf()) << "the player is told";
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check.
    EXPECT_EQ(notice->text.rfind("NOT SAVED: ", 0), 0u) << notice->text;
    // A failed exchange is all or nothing: the balances in memory, the message and the button all
    // stay as they were.
    EXPECT_EQ(Cm().coins, 1000);
    EXPECT_EQ(Cm().diamonds, 3);
    EXPECT_EQ(Cm().Gems, 5);
    EXPECT_EQ(exchange->showed_text->text, "");
    EXPECT_TRUE(exchangeButton->interactable);
    EXPECT_EQ(ErrorsContaining("the exchange could not be stored"), 1);
    store.fail = false;
    EXPECT_EQ(Stored(keys::kCoins), 1000);
    EXPECT_EQ(Stored(keys::kDiamonds), 3);
    // The store is a local of this body and is destroyed before TearDown runs, so the runtime has
    // to go here; the reset in TearDown then acts on an empty pointer.
    rt.reset();   // before the store goes
}

TEST_F(PanelsTest, APopUpShowsItsPanelAndTextOnEveryActivation) {
    Handle<PopUp> pop;
    extraObjects = [&] {
        SceneObject& o = CreateObject("PopUp");
        o.SetActive(false);
        auto& p = o.AddComponent<PopUp>();
        p.pop_up_panel = &CreateObject("Panel");
        p.pop_up_panel->SetActive(false);
        p.pop_up_text = &CreateObject("PopText").AddComponent<Text>();
        p.text_to_show = "Come back tomorrow";
        pop = &p;
    };
    Boot();
    // The second round matters as much as the first. Panel and text are wiped each time, so a
    // component that filled them just once would fail on the second activation.
    for (int i = 0; i < 2; ++i) {
        pop->pop_up_panel->SetActive(false);
        pop->pop_up_text->text.clear();
        pop->Object().SetActive(true);
        EXPECT_TRUE(pop->pop_up_panel->ActiveSelf());
        EXPECT_EQ(pop->pop_up_text->text, "Come back tomorrow");
        pop->Object().SetActive(false);
    }
}

TEST(ShineSweep, ThePositionIsCappedAtMaxAndStaysFiniteForAnyDuration) {
    // The sweep runs from -1 to 2 in one second, so half a second gives -1 + 3 * 0.5 = 0.5. Three
    // seconds would give 8, which the next line expects capped at 2.
    EXPECT_FLOAT_EQ(ShiningItem::SweepPosition(-1, 2, 1, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ShiningItem::SweepPosition(-1, 2, 1, 3), 2);
    // -0 passes the sweep's loop test (0 <= -0) with a speed of -inf.
    for (float t : {0.0f, -0.0f, -1.0f, std::nanf(""), INFINITY}) {
        // Zero elapsed time is the harder case: an infinite speed times 0 is NaN, which a plain
        // cap at Max need not remove, while 0.1 gives an infinity.
        for (float elapsed : {0.0f, 0.1f}) {
            const float p = ShiningItem::SweepPosition(-1, 2, t, elapsed);
            EXPECT_TRUE(std::isfinite(p)) << t << " " << elapsed;
        }
    }
    // A sweep without duration is already at its end, so the position is Max even at elapsed 0.
    EXPECT_FLOAT_EQ(ShiningItem::SweepPosition(-1, 2, 0, 0), 2);
}

// Each round assigns a new builder before loading, because the lambda refers to that round's own
// locals. The first round boots the scene and the second reloads it within the same run.
TEST_F(PanelsTest, ASweepEndsAtMaxHidesTheBandAndStartsAgain) {
    for (float shiningTime : {0.5f, 0.0f}) {
        Handle<Image> image;
        extraObjects = [&] {
            SceneObject& o = CreateObject("Shiny");
            image = &o.AddComponent<Image>();
            auto& s = o.AddComponent<ShiningItem>();
            s.shiningTime = shiningTime;
            s.Min = -0.5f;
            s.Max = 1.5f;
        };
        if (shiningTime > 0) Boot(); else Reload();
        bool sawBand = false, sawMax = false;
        // Below Min, so a band that vanished before any position was recorded would fail the
        // comparison with Max.
        float lastPosition = -1;
        int hides = 0;
        for (int i = 0; i < 90; ++i) {
            // The width is taken before and after the frame, so a hide is seen as a change from
            // positive to zero within one frame. The position to check is then the one left by the
            // frame before.
            const bool band = image->GetFloat("_Width") > 0;
            Frames(1);
            const float p = image->GetFloat("_TimeController");
            ASSERT_TRUE(std::isfinite(p));
            if (image->GetFloat("_Width") > 0) {
                EXPECT_FLOAT_EQ(image->GetFloat("_Width"), 0.2f);
                sawBand = true;
            }
            if (band && image->GetFloat("_Width") == 0) {
                ++hides;
                EXPECT_FLOAT_EQ(lastPosition, 1.5f);   // the band stood at Max when it went
            }
            if (p == 1.5f) sawMax = true;
            lastPosition = p;
        }
        EXPECT_TRUE(sawBand);
        EXPECT_TRUE(sawMax);
        // The 90 frames cover 1.5 seconds. A sweep of zero duration ends sooner than one of half a
        // second, so at least two hides are expected, which also proves that it restarts.
        EXPECT_GE(hides, shiningTime > 0 ? 1 : 2) << shiningTime;
    }
}

TEST(FpsLabel, TheFormatAndNoInfinityOrNaNWithoutFrameTime) {
    // The rate is rounded: 1 / 0.016 falls just under 62.5 and shows as 62, and 1 / 0.0016667 is
    // about 599.99 and shows as 600.
    EXPECT_EQ(fpsDisplay::Label(0.016f), "16.0 ms (62 fps)");
    EXPECT_EQ(fpsDisplay::Label(0.0016667f), "1.7 ms (600 fps)");
    EXPECT_EQ(fpsDisplay::Label(0), "0.0 ms (0 fps)");
    EXPECT_EQ(fpsDisplay::Label(std::nanf("")), "0.0 ms (0 fps)");
}

TEST_F(PanelsTest, TheFrameTimeStartsAtATenthAndConverges) {
    Handle<fpsDisplay> fps;
    extraObjects = [&] { fps = &CreateObject("Fps").AddComponent<fpsDisplay>(); };
    Boot();
    // Boot runs one frame, which brings the value from zero to a tenth of 1/60 s. If every frame
    // closes a tenth of the gap, 200 more leave far less than the tolerance below.
    EXPECT_NEAR(fps->Smoothed(), 0.1f / 60, 1e-6);
    Frames(200);
    EXPECT_NEAR(fps->Smoothed(), 1.0f / 60, 1e-5);
}

TEST_F(PanelsTest, ACompletedFreeTurnVideoRestoresTheTries) {
    intialTries = 2;
    extraObjects = [this] {
        auto& rv = CreateObject("FreeTurn").AddComponent<RewardedVideo>();
        // The tries are built before extraObjects runs, so the handle is already filled here.
        rv.AddResetAllthings(tries, "ResetTries");
        video = &rv;
    };
    // Set to a stale value before the scene loads, so that the 0 found afterwards must come from
    // the component's start-up.
    RewardedVideo::RewardNo = 5;
    Boot();
    Frames(2);
    EXPECT_EQ(RewardedVideo::RewardNo, 0);
    // Emptied so that the refill to the starting 2 can be seen; the second of run time lets the ad
    // show and pay.
    Tries().Tries = 0;
    video->OnShowRewardedVideo();
    Run(1);
    EXPECT_EQ(Tries().Tries, 2);
    // Any other state grants nothing; the tag is never read.
    Tries().Tries = 0;
    video->OnRewarded("incentivized_result_skipped", "Lumo_rewardedReceiveReward");
    EXPECT_EQ(Tries().Tries, 0);
    video->OnRewarded("incentivized_result_complete", "anything");
    EXPECT_EQ(Tries().Tries, 2);
}

// Taps the free-turn button and leaves the scene in the same frame, before the ad covers it.
class TapAndLeave : public Component {
    SW_COMPONENT(TapAndLeave)
public:
    static void Describe(Describer<TapAndLeave>&) {}
    Handle<RewardedVideo> video;
    int leaveTo = -1;
    // Acts once. The test fills the handle when the ads are ready, and it is emptied before the
    // scene change so that a later frame does not tap again.
    void OnFrame() override {
        if (!video) return;
        video->OnShowRewardedVideo();
        video.Reset();
        LoadScene(leaveTo);
    }
};

TEST_F(PanelsTest, AFreeTurnVideoAnsweredAfterTheSceneIsGoneIsDropped) {
    Handle<TapAndLeave> tapper;
    extraObjects = [&] {
        auto& rv = CreateObject("FreeTurn").AddComponent<RewardedVideo>();
        rv.AddResetAllthings(tries, "ResetTries");
        video = &rv;
        tapper = &CreateObject("Tapper").AddComponent<TapAndLeave>();
        tapper->leaveTo = kEmptyScene;
    };
    Boot();
    Frames(2);   // the ads are loaded
    tapper->video = video;
    Frames(1);   // the tap, and the scene unloaded at the frame's end
    // The component that asked for the video is gone while the ad is still to come. The ad must
    // still pay and log its reward, but the callback is dropped with one error and the empty scene
    // stays active.
    EXPECT_FALSE(video.Exists());
    Run(2);      // the ad is shown and pays
    EXPECT_EQ(Logged("HandleRewardedAdRewarded event received for 10 coins"), 1);
    EXPECT_EQ(ErrorsContaining("callback of RewardedVideo dropped"), 1);
    EXPECT_EQ(rt->GetEngine().ActiveSceneIndex(), kEmptyScene);
}

TEST_F(PanelsTest, WithoutTheLiveAdsManagerTheFreeTurnButtonGetsTheUnavailableAlert) {
    withAdsManager = false;
    extraObjects = [this] { video = &CreateObject("FreeTurn").AddComponent<RewardedVideo>(); };
    Boot();
    video->OnShowRewardedVideo();
    Frames(1);
    // An assertion, because back() on an empty list is undefined.
    ASSERT_FALSE(rt->Services().Alerts().empty());
    EXPECT_EQ(rt->Services().Alerts().back(), "Reward Not Available");
}

TEST_F(PanelsTest, GiveRewardPaysCoinsOnEveryActivation) {
    Returning(1000);
    Handle<SceneObject> giver;
    extraObjects = [&] {
        giver = &CreateObject("Giver");
        // Inactive until after Boot, so no payment falls into the starting value of last.
        giver->SetActive(false);
        giver->AddComponent<GiveReward>();
    };
    Boot();
    int last = Cm().coins;
    for (int i = 0; i < 2; ++i) {
        giver->SetActive(true);
        // Each activation pays between 100 and 1499 coins, measured from the previous total so
        // that the second payment is checked by itself.
        EXPECT_GE(Cm().coins - last, 100);
        EXPECT_LE(Cm().coins - last, 1499);
        last = Cm().coins;
        giver->SetActive(false);
    }
    EXPECT_EQ(Stored(keys::kCoins), last);
}

TEST_F(PanelsTest, GetFreeTurnMarksItsPresenceAndLoadsByBuildIndex) {
    Handle<GetFreeTurn> offer;
    extraObjects = [&] { offer = &CreateObject("Offer").AddComponent<GetFreeTurn>(); };
    Boot();
    EXPECT_TRUE(GetFreeTurn::IsGetFreeTurn);
    offer->Object().SetActive(false);
    EXPECT_FALSE(GetFreeTurn::IsGetFreeTurn);
    // The call works with the offer's object inactive, and the scene index is checked after a
    // frame because the load is not carried out on the spot.
    offer->LoadScene(kEmptyScene);
    Frames(1);
    EXPECT_EQ(rt->GetEngine().ActiveSceneIndex(), kEmptyScene);
}

TEST_F(PanelsTest, TheAdsForwarderDrawsBelowAndHidesItsLoadingPanel) {
    Boot();
    auto* hook = rt->GetEngine().FindByName("MiniGamesAds");
    // Stops the test here when the object is not found, since the next lines dereference the
    // pointer.
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(hook->GetComponent<Canvas>()->sortingOrder, -1);
    EXPECT_FALSE(hook->GetComponent<MiniGamesAds>()->loadingPanal->ActiveSelf());
}

}  // namespace
}  // namespace stuntway::testing
