// Rewarded videos: which network is asked, when the caller's callback runs, and what is kept.
#include "services_fixture.h"

#include "platform/audio.h"
#include "platform/placement_ad_network.h"
#include "platform/screen_cover.h"
#include "services/native_alert.h"

namespace stuntway::testing {
namespace {

struct PreferenceCase {
    const char* name;
    const char* unitRewarded;       // knob for the unit network
    const char* placementRewarded;  // knob for the placement network
    int unitShows, placementShows, alerts, callbacks;
};

class RewardedPreference : public ServicesTest,
                           public ::testing::WithParamInterface<PreferenceCase> {};

TEST_P(RewardedPreference, PicksTheFirstNetworkWithAnAdAndPaysOnlyAFinishedOne) {
    const PreferenceCase& c = GetParam();
    Knob("unit_rewarded", c.unitRewarded);
    Knob("placement_rewarded", c.placementRewarded);
    Boot();
    Ads().ShowRewardedVideo(caller->Make());
    Frames(2);
    EXPECT_EQ(Ops("unit.rewarded.show"), c.unitShows);
    EXPECT_EQ(Ops("placement.show rewardedVideo"), c.placementShows);
    EXPECT_EQ(static_cast<int>(Sim().Alerts().size()), c.alerts);
    if (c.alerts) {
        EXPECT_EQ(Sim().Alerts().back(), "Reward Not Available");
    }
    ASSERT_EQ(static_cast<int>(caller->states.size()), c.callbacks);
    for (std::size_t i = 0; i < caller->states.size(); ++i) {
        EXPECT_EQ(caller->states[i], "incentivized_result_complete");
        EXPECT_EQ(caller->tags[i], "Lumo_rewardedReceiveReward");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Networks, RewardedPreference,
    ::testing::Values(PreferenceCase{"both_ready_unit_wins", "complete", "complete", 1, 0, 0, 1},
                      PreferenceCase{"only_placement", "none", "complete", 0, 1, 0, 1},
                      PreferenceCase{"placement_skipped", "none", "skip", 0, 1, 0, 0},
                      PreferenceCase{"placement_failed", "none", "fail", 0, 1, 0, 0},
                      PreferenceCase{"unit_skipped", "skip", "complete", 1, 0, 0, 0},
                      PreferenceCase{"neither", "none", "none", 0, 0, 1, 0}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(ServicesTest, UnitRewardedLogsItsNoticesAndPaysOnTheEarnedRewardNotClose) {
    Knob("rewarded_duration", "2");
    Knob("auto_close", "false");
    Boot();
    Ads().ShowRewardedVideo(caller->Make());
    Frames(1);
    EXPECT_TRUE(ScreenCover::Up());
    EXPECT_EQ(Logged("HandleRewardedAdOpening event received"), 1);
    Run(2.1);
    // The countdown is over: the reward is paid while the ad is still on screen.
    ASSERT_EQ(caller->states.size(), 1u);
    EXPECT_EQ(Logged("HandleRewardedAdRewarded event received for 10 coins"), 1);
    EXPECT_TRUE(ScreenCover::Up());
    EXPECT_EQ(Logged("HandleRewardedAdClosed event received"), 0);
    Sim().Screen().CloseByPlayer();
    EXPECT_EQ(Logged("HandleRewardedAdClosed event received"), 1);
    EXPECT_FALSE(ScreenCover::Up());
    EXPECT_EQ(caller->states.size(), 1u);
}

TEST_F(ServicesTest, ClosingARewardedVideoEarlyIsASkipWithoutReward) {
    Knob("rewarded_duration", "5");
    Knob("auto_close", "false");
    Boot();
    Ads().ShowRewardedVideo(caller->Make());
    Run(1);
    ASSERT_TRUE(ScreenCover::Up());
    EXPECT_TRUE(rt->GetEngine().FindByName("AdCloseButton"));
    Sim().Screen().CloseByPlayer();
    EXPECT_FALSE(ScreenCover::Up());
    EXPECT_TRUE(caller->states.empty());
    EXPECT_EQ(Logged("HandleRewardedAdClosed event received"), 1);
}

TEST_F(ServicesTest, SecondShowBeforeTheRewardReplacesTheCallback) {
    Knob("rewarded_duration", "1");
    Boot();
    Handle<RewardCaller> second = &callerObject->AddComponent<RewardCaller>();
    Ads().ShowRewardedVideo(caller->Make());
    // The unit ad is on its way; the placement network is still ready, so this one is shown
    // (and fails: another ad is up), and its callback replaces the first.
    Ads().ShowRewardedVideo(second->Make());
    Run(1.5);
    EXPECT_TRUE(caller->states.empty());
    EXPECT_EQ(second->states.size(), 1u);
}

TEST_F(ServicesTest, RewardNotAvailableKeepsTheStoredCallback) {
    Knob("placement_rewarded", "none");
    Boot();
    Ads().ShowRewardedVideo(caller->Make());
    Frames(2);
    ASSERT_EQ(caller->states.size(), 1u);
    Knob("rewarded", "none");
    Run(1.5);   // the next unit ad is requested 1 s later, and finds no fill
    EXPECT_EQ(Logged("HandleRewardedAdFailedToLoad event received with message: No fill"), 1);
    Handle<RewardCaller> second = &callerObject->AddComponent<RewardCaller>();
    Ads().ShowRewardedVideo(second->Make());
    ASSERT_EQ(Sim().Alerts().size(), 1u);
    EXPECT_EQ(Sim().Alerts().back(), "Reward Not Available");
    // A late finished notice still reaches the first caller: its callback was kept.
    Ads().OnPlacementDidFinish("rewardedVideo", ShowResult::Finished);
    EXPECT_EQ(caller->states.size(), 2u);
    EXPECT_TRUE(second->states.empty());
}

TEST_F(ServicesTest, FinishedPlacementVideoOfAnotherPlacementResumesAudioWithoutCallback) {
    Boot();
    Knob("unit_rewarded", "none");
    Ads().ShowRewardedVideo(caller->Make());   // the unit ad loaded at start: paid once
    Frames(2);
    ASSERT_EQ(caller->states.size(), 1u);
    Audio::SetPaused(true);
    Ads().OnPlacementDidFinish("video", ShowResult::Finished);
    EXPECT_FALSE(Audio::Paused());
    EXPECT_EQ(caller->states.size(), 1u);
    Audio::SetPaused(true);
    Ads().OnPlacementDidFinish("rewardedVideo", ShowResult::Skipped);
    EXPECT_TRUE(Audio::Paused());
    EXPECT_EQ(caller->states.size(), 1u);
}

TEST_F(ServicesTest, NextUnitRewardedIsRequestedOneSecondOfGameTimeAfterClose) {
    Boot();
    Ads().ShowRewardedVideo(caller->Make());
    Frames(1);
    int created = Ops("unit.rewarded.create");
    Time::SetTimeScale(0.001f);   // a failed level slows the game down
    Run(3);
    EXPECT_EQ(Ops("unit.rewarded.create"), created);
    Time::SetTimeScale(1);
    Run(1.1);
    EXPECT_EQ(Ops("unit.rewarded.create"), created + 1);
    Frames(1);
    EXPECT_TRUE(Ads().isUnitRewardedAvailable());
}

TEST_F(ServicesTest, RewardedCallbackWhoseOwnerLeftWithItsSceneIsDropped) {
    Boot();
    caller->leaveTo = kEmptyScene;
    caller->showAndLeave = true;
    Frames(1);   // the caller asks for the video and its scene is unloaded at the frame's end
    EXPECT_FALSE(caller.Exists());
    Frames(2);   // the ad is shown and pays
    EXPECT_EQ(Logged("HandleRewardedAdRewarded event received for 10 coins"), 1);
    EXPECT_EQ(Logged("HandleUserEarnedReward: callback of RewardCaller dropped, its owner no "
                     "longer exists"),
              1);
    EXPECT_EQ(rt->GetEngine().ActiveSceneName(), "Empty");
}

}  // namespace
}  // namespace stuntway::testing
