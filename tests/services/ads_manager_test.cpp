// The ads manager's start-up, set-up guard, banners and interstitials.
#include "services_fixture.h"

#include "platform/audio.h"
#include "platform/placement_ad_network.h"
#include "platform/screen_cover.h"

namespace stuntway::testing {
namespace {

// Checks the ads manager by its visible effects: the ordered list of network operations, the log
// lines, the alerts and the state of the simulated screen. Tests that need a running manager set
// their hooks and knobs first, call Boot(), act on the manager and let frames or seconds pass
// before counting. The guard tests skip Boot() and call the placeholder that the instance handle
// then refers to. Several timing tests halve the time scale so that waits in real time and waits
// in game time end at different moments.
constexpr const char* kGuardError = "LOAD SPLASH SCREEN ADMANAGER NOT WORKING...";

// The hook sets TestMode before start-up finishes, so the four unit identifiers read after Boot()
// are the test constants and not the ones AddTestAdsManager wrote. REWARDED_ID_ANDROID belongs to
// the placement network and keeps its value in both modes.
TEST_F(ServicesTest, StartUpRunsInOrderAndTestModeSwapsInTheTestIdentifiers) {
    configureAds = [](KarvoAdsManager& ads) { ads.TestMode = true; };
    Boot();
    KarvoAdsManager& ads = Ads();
    EXPECT_TRUE(KarvoAdsManager::instance);
    EXPECT_TRUE(ads.Object().SurvivesLoads());
    EXPECT_EQ(ads.AppIdAndroid, unit_ads::kTestAppId);
    EXPECT_EQ(ads.BannerIDAndroid, unit_ads::kTestBannerId);
    EXPECT_EQ(ads.InterstitialIDAndroid, unit_ads::kTestInterstitialId);
    EXPECT_EQ(ads.RewardedIDAndroid, unit_ads::kTestRewardedId);
    EXPECT_EQ(ads.REWARDED_ID_ANDROID, "1234567");   // not an Android unit identifier
    EXPECT_EQ(Logged("PirexServerValue AdsInitialLized"), 1);
    // Order matters here, not just presence: the placement network is initialized before the unit
    // network, and each unit ad is created before it is loaded.
    const std::vector<std::string> expected = {
        "placement.initialize 1234567 test", "placement.listener",
        std::string("unit.initialize ") + unit_ads::kTestAppId, "unit.banner.create",
        "placement.banner.position", "placement.banner.load bannerPlacement", "unit.banner.load",
        "unit.interstitial.create", "unit.interstitial.load", "unit.rewarded.create",
        "unit.rewarded.load", "review.request"};
    const auto& ops = Sim().Ops().Entries();
    // Without this stop, begin() + expected.size() below would run past the end of a shorter list.
    ASSERT_GE(ops.size(), expected.size());
    // Compares a prefix only, so operations that follow the review request do not break the test.
    EXPECT_EQ(std::vector<std::string>(ops.begin(), ops.begin() + expected.size()), expected);
    for (const char* id : {unit_ads::kTestAppId})
        EXPECT_TRUE(unit_ads::IsAppId(id));
    for (const char* id : {unit_ads::kTestBannerId, unit_ads::kTestInterstitialId, unit_ads::kTestRewardedId})
        EXPECT_TRUE(unit_ads::IsAdUnitId(id)) << id;
}

TEST_F(ServicesTest, WithoutTestModeTheSceneIdentifiersStay) {
    Boot();
    EXPECT_EQ(Ads().AppIdAndroid, "sw-app-pub-1111222233334444~1234567890");
    EXPECT_EQ(Ads().RewardedIDAndroid, "sw-app-pub-1111222233334444/1000000003");
    // Nothing runs between Boot() and this check, so the rewarded ad requested at start-up must
    // already have loaded.
    EXPECT_TRUE(Ads().isUnitRewardedAvailable());
}

// The bad identifier is not caught at set-up: it reaches the load, which reports a failure event
// once and leaves the rewarded ad unavailable.
TEST_F(ServicesTest, MalformedAdUnitIdentifierFailsToLoad) {
    configureAds = [](KarvoAdsManager& ads) { ads.RewardedIDAndroid = "ca-rewarded-42"; };
    Boot();
    EXPECT_EQ(Logged("HandleRewardedAdFailedToLoad event received with message: Invalid ad unit "
                     "identifier ca-rewarded-42"),
              1);
    EXPECT_FALSE(Ads().isUnitRewardedAvailable());
}

// Each guarded operation on the placeholder writes the guard's line once per guard test.
struct GuardCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char* name;
    std::function<void(KarvoAdsManager&)> call;
    // Expected number of kGuardError lines for the whole call. A method that passes two guard
    // tests logs twice, as ShowRewardedVideo does.
    int guardLines;
    int alerts;
};

class PlaceholderGuard : public ServicesTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(PlaceholderGuard, RefusesWithOneLinePerGuardTest) {
    const GuardCase& c = GetParam();
    ASSERT_FALSE(KarvoAdsManager::instance);   // no manager yet: the placeholder
    // The handle is false as a bool but still refers to an object, which is what lets game code
    // call through it without a null check.
    ASSERT_TRUE(KarvoAdsManager::instance.Exists());
    c.call(*KarvoAdsManager::instance);
    // Gives deferred work two frames to appear, so that the counts below also cover what does not
    // happen at once.
    Frames(2);
    EXPECT_EQ(Logged(kGuardError), c.guardLines);
    EXPECT_EQ(static_cast<int>(Sim().Alerts().size()), c.alerts);
    EXPECT_TRUE(Sim().Ops().Entries().empty()) << "the placeholder asked a network";
}

// The counts differ by method. ShowRewardedVideo gives two lines and one alert, the other
// interstitial and rewarded calls one line each, and the banner and review calls return silently.
INSTANTIATE_TEST_SUITE_P(
    Operations, PlaceholderGuard,
    ::testing::Values(
        GuardCase{"ShowInterstitial", [](KarvoAdsManager& a) { a.ShowInterstitial(); }, 1, 0},
        GuardCase{"RequestInterstitial", [](KarvoAdsManager& a) { a.RequestInterstitial(); }, 1, 0},
        GuardCase{"ShowInterstitialWithCallback",
                  [](KarvoAdsManager& a) { a.ShowInterstitial(InterstitialCallBack()); }, 1, 0},
        GuardCase{"showCrossPromoInterstitial",
                  [](KarvoAdsManager& a) { a.showCrossPromoInterstitial(LumoCBLocation::AppExit); }, 1, 0},
        GuardCase{"RequestRewardedVideo", [](KarvoAdsManager& a) { a.RequestRewardedVideo(); }, 1, 0},
        GuardCase{"ShowRewardedVideo",
                  [](KarvoAdsManager& a) { a.ShowRewardedVideo(OnRewardedComplete()); }, 2, 1},
        GuardCase{"isRewardedAvailable", [](KarvoAdsManager& a) { a.isRewardedAvailable(); }, 1, 0},
        GuardCase{"isUnitRewardedAvailable",
                  [](KarvoAdsManager& a) { a.isUnitRewardedAvailable(); }, 1, 0},
        GuardCase{"banners",
                  [](KarvoAdsManager& a) {
                      // Four calls share one case because the expected count is zero: a single
                      // guard line from one of them would fail it.
                      a.showUnitBanner();
                      a.showBanners();
                      a.hideBanner();
                      a.destroyBanner();
                  },
                  0, 0},
        GuardCase{"review", [](KarvoAdsManager& a) { a.CallForReview(); }, 0, 0}),
    [](const auto& c) { return std::string(c.param.name); });

// Once the real manager is gone, the handle must fall back to the placeholder's own address.
// Comparing pointers shows that it neither dangles nor turns null.
TEST_F(ServicesTest, DestroyedManagerLeavesThePlaceholderBehind) {
    Boot();
    ASSERT_TRUE(KarvoAdsManager::instance);
    rt->GetEngine().Destroy(Ads().Object());
    Frames(1);
    ASSERT_TRUE(KarvoAdsManager::instance.Exists());
    EXPECT_EQ(KarvoAdsManager::instance.TryGet(), &KarvoAdsManager::Placeholder());
    EXPECT_FALSE(KarvoAdsManager::instance);
    EXPECT_FALSE(KarvoAdsManager::Placeholder().isFromCreation);
}

TEST_F(ServicesTest, PlaceholderShowsNoBannerEvenWithThePlacementBannerLoaded) {
    Boot();
    rt->GetEngine().Destroy(Ads().Object());
    Frames(1);
    ASSERT_FALSE(KarvoAdsManager::instance);
    // Makes the zeros below mean something: a banner is ready, so only the missing manager can
    // keep it off the screen.
    ASSERT_TRUE(PlacementAds::Network().BannerIsLoaded());
    KarvoAdsManager::instance->showBanners();
    // One second is long enough for the half-second polls of showBanners(), had any been started.
    Run(1);
    EXPECT_EQ(Ops("placement.banner.show bannerPlacement"), 0);
    EXPECT_EQ(Ops("unit.banner.show"), 0);
}

TEST_F(ServicesTest, InterstitialLoadedIsShownWithTheLoadingPanelAndReloadedInGameTime) {
    // An ad of zero length does not hold the game frames for long, so game time can run on in this
    // test.
    Knob("interstitial_duration", "0");
    Boot();
    // At half speed the two waits come apart. The panel goes after 1 s of real time, the reload
    // comes after 1 s of game time, which is 2 s of real time.
    Time::SetTimeScale(0.5f);
    Ads().ShowInterstitial();
    EXPECT_TRUE(Ads()._loadingpanel->ActiveSelf());
    EXPECT_EQ(Ops("unit.interstitial.show"), 1);
    EXPECT_EQ(Ops("placement.show video"), 0);
    // Boot() has already loaded an interstitial, so the test compares with this count and not with
    // zero.
    int loads = Ops("unit.interstitial.load");
    Run(0.9);
    EXPECT_TRUE(Ads()._loadingpanel->ActiveSelf());
    Run(0.25);   // 1 s of real time: the panel goes, whatever the time scale
    EXPECT_FALSE(Ads()._loadingpanel->ActiveSelf());
    EXPECT_EQ(Ops("unit.interstitial.load"), loads);   // only 0.6 s of game time so far
    // Real time is now 0.9 + 0.25 + 1.0 = 2.15 s, or about 1.08 s of game time, just past the
    // reload.
    Run(1.0);
    EXPECT_EQ(Ops("unit.interstitial.load"), loads + 1);
}

TEST_F(ServicesTest, InterstitialNotLoadedFallsBackToThePlacementNetworkAndStillReloads) {
    Knob("unit_interstitial", "none");
    Boot();
    int loads = Ops("unit.interstitial.load");
    Ads().ShowInterstitial();
    Ads().ShowInterstitial();   // twice within a second: two asks, two reloads
    EXPECT_EQ(Ops("unit.interstitial.show"), 0);
    EXPECT_EQ(Ops("placement.show video"), 2);
    Run(1.1);
    EXPECT_EQ(Ops("unit.interstitial.load"), loads + 2);
    // Two asks went to the placement network, but a single finish is reported.
    EXPECT_EQ(Logged("OnPlacementDidFinish: video Finished"), 1);
}

// Remembers what the device was last told about pausing.
struct PauseRecordingDevice : AudioDevice {
    bool paused = false;
    void ApplyMasterVolume(float) override {}
    void ApplyPaused(bool p) override { paused = p; }
    int CreateVoice() override { return 0; }
    void DestroyVoice(int) override {}
    void Play(int, const AudioClipData&, bool, float, float) override {}
    void Stop(int) override {}
    void SetLevels(int, float, float) override {}
    void PlayOneShot(int, const AudioClipData&, float, float) override {}
};

TEST_F(ServicesTest, CoverPausesTheAppAndStopsGameFramesWhileUp) {
    Knob("interstitial_duration", "2");
    PauseRecordingDevice device;
    Audio::Use(&device);
    // Detaches the device even when an ASSERT leaves the test early. It is declared after the
    // device and therefore destroyed before it, so Audio never keeps a pointer to a dead object.
    struct Unplug {
        ~Unplug() { Audio::Use(nullptr); }
    } unplug;
    Boot();
    Ads().ShowInterstitial();
    std::uint64_t frames = Time::FrameCount();
    double gameTime = Time::GameTime();
    Frames(1);
    EXPECT_TRUE(ScreenCover::Up());
    // Stays inside the 2 s ad, so frame count and game time must be exactly what they were.
    Run(1.5);
    EXPECT_EQ(Time::FrameCount(), frames);
    EXPECT_EQ(Time::GameTime(), gameTime);
    const auto& events = Sim().EventNames();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "OnApplicationPause");
    EXPECT_TRUE(Ads()._loadingpanel->ActiveSelf());
    // The device is silent under the ad, even when a notice lifts the game's audio pause.
    EXPECT_TRUE(device.paused);
    // Lifts only the game's own pause. The cover holds the device silent separately, so the device
    // must not hear of it.
    Audio::SetPaused(false);
    EXPECT_TRUE(device.paused);
    Run(1);
    EXPECT_FALSE(ScreenCover::Up());
    EXPECT_GT(Time::FrameCount(), frames);
    EXPECT_EQ(Sim().EventNames().back(), "OnApplicationResume");
    // Real time went on under the ad: the loading panel's second is long over.
    EXPECT_FALSE(Ads()._loadingpanel->ActiveSelf());
    // Game time grew by one step per counted frame and by nothing for the time under the ad. The
    // tolerance covers rounding in the sum.
    EXPECT_NEAR(Time::GameTime(), gameTime + (Time::FrameCount() - frames) * Time::DeltaTime(), 1e-6);
    EXPECT_FALSE(device.paused);
}

// The overload with a callback stores it and shows no ad. The callback runs when the shown and
// dismissed events arrive, which also pause and resume the audio.
TEST_F(ServicesTest, InterstitialCallbackIsStoredButOnlyTheEntryPointsCallIt) {
    Boot();
    Ads().ShowInterstitial(caller->Make());
    Frames(2);
    EXPECT_EQ(Ops("unit.interstitial.show"), 0);
    EXPECT_TRUE(caller->states.empty());
    Ads().OnInterstitialShownEvent("x");
    EXPECT_TRUE(Audio::Paused());
    Ads().OnInterstitialDismissedEvent("x");
    EXPECT_FALSE(Audio::Paused());
    EXPECT_EQ(caller->states, (std::vector<std::string>{"show", "hide"}));
    EXPECT_EQ(caller->tags, (std::vector<std::string>{"Lumo_interstitialshown", "Lumo_interstitialdismissed"}));
    Ads().showCrossPromoInterstitial(LumoCBLocation::OnPause);
    EXPECT_EQ(Logged("KarvoAdsManager: showCrossPromoInterstitial()"), 1);
}

TEST_F(ServicesTest, ShowBannersPrefersALoadedPlacementBannerElseTheUnitBanner) {
    // No placement banner loads, so showBanners() takes its second choice, the unit banner.
    Knob("placement_banner", "none");
    Boot();
    Ads().showBanners();
    EXPECT_EQ(Ops("unit.banner.show"), 1);
    EXPECT_TRUE(Sim().Screen().BannerVisible(sim::BannerSlot::Unit));
    Ads().hideBanner();
    EXPECT_FALSE(Sim().Screen().BannerVisible(sim::BannerSlot::Unit));
    Ads().showBanners();
    EXPECT_TRUE(Sim().Screen().BannerVisible(sim::BannerSlot::Unit));
    // Hiding can be undone by another show, destroying cannot: the next showBanners() leaves the
    // slot empty.
    Ads().destroyBanner();
    Ads().showBanners();
    EXPECT_FALSE(Sim().Screen().BannerVisible(sim::BannerSlot::Unit));
}

TEST_F(ServicesTest, PlacementBannerWaitsForTheNetworkInHalfSecondPollsOfGameTime) {
    Knob("placement_init_delay", "1.2");
    Boot();
    ASSERT_TRUE(PlacementAds::Network().BannerIsLoaded());
    ASSERT_FALSE(PlacementAds::Network().IsInitialized());
    Time::SetTimeScale(0.5f);
    Ads().showBanners();
    Ads().showBanners();   // two polls under way: the banner is shown twice
    Run(1.3);
    EXPECT_TRUE(PlacementAds::Network().IsInitialized());
    // Polls at 0, 0.5, 1.0 s of game time: the third is 2 s of real time away.
    EXPECT_EQ(Ops("placement.banner.show bannerPlacement"), 0);
    // Real time reaches 2.1 s, game time 1.05 s, so the poll at 1.0 s has run and finds the
    // network initialized.
    Run(0.8);
    EXPECT_EQ(Ops("placement.banner.show bannerPlacement"), 2);
    EXPECT_TRUE(Sim().Screen().BannerVisible(sim::BannerSlot::Placement));
    EXPECT_EQ(Ops("unit.banner.show"), 0);
}

}  // namespace
}  // namespace stuntway::testing
