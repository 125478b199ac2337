// The gameplay scene's end panels in a real window: the completion panel after a doubled reward,
// and the failure panel after a spike hit (STUNTWAY_SHOTS_DIR keeps the pictures).
#include "core/time.h"
#include "game_flow/completion.h"
#include "game_flow/gameplay_controller.h"
#include "game_flow/saved_keys.h"
#include "platform/settings_store.h"
#include "vehicles/spike_reaction.h"
#include "window_fixture.h"

namespace stuntway::testing {
namespace {

// Both tests start from the state SetUp leaves: the first level loaded, the car selection
// confirmed and time at normal speed. Each then triggers its ending by a direct call or notice, so
// nothing has to be driven.
class GameplayPanelsTest : public WindowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenFirstLevel(
            11, "interstitial=none,review_request=error,rewarded=complete,rewarded_duration=0.5"));
        ASSERT_TRUE(FramesUntil([&] { return runtime->GetEngine().ActiveSceneName() == "PlayMenu"; },
                                20));
        // A predicate that is never true makes FramesUntil run frames for the whole time given;
        // its false result is expected and ignored.
        FramesUntil([] { return false; }, 0.5);
        ASSERT_TRUE(GCPlayUI::inst);
        GCPlayUI::inst->ModleSelctionBtn();
        FramesUntil([] { return false; }, 0.3);
    }
};

TEST_F(GameplayPanelsTest, CompletionPanelAfterADoubledReward) {
    ASSERT_TRUE(GCParkingbarScrip::inst);
    GCParkingbarScrip::inst->completecond();
    // At scale 8 the 5 s wait takes about 0.6 s, well inside the 10 s limit below.
    Time::SetTimeScale(8);   // the 5 s wait and the count-ups run on game time
    ASSERT_TRUE(FramesUntil([&] { return Visible("CompletePanel"); }, 10));
    Time::SetTimeScale(1);
    FramesUntil([] { return false; }, 2);
    // Read before the doubling, as the base for the balance check: with 1000 here and a final num
    // of 400, the store must hold 1400.
    int cash = Settings::GetInt(keys::kCashin);
    ASSERT_TRUE(completecash::inst);
    ASSERT_TRUE(completecash::inst->doubleButton);
    GCPlayUI::inst->doubleupCoin();
    ASSERT_TRUE(FramesUntil([] { return completecash::inst->Granted(); }, 10));
    // The player closes the finished video.
    FramesUntil([] { return false; }, 0.3);
    if (std::optional<Rect> close = RectOf("AdCloseButton")) ClickAt(*close);
    ASSERT_TRUE(FramesUntil([&] { return !Visible("AdCover"); }, 5));
    FramesUntil([] { return false; }, 1);
    // Taken once, after the last wait, so the label and the saved balance are checked against the
    // same number.
    const int shown = completecash::inst->num;
    EXPECT_EQ(completecash::inst->cashearnd->text, "cash Doubled  " + std::to_string(shown));
    EXPECT_EQ(Settings::GetInt(keys::kCashin), cash + shown);
    EXPECT_FALSE(completecash::inst->doubleButton->interactable);
    CaptureFrame<VarietyShot>("completion_doubled.png");
}

TEST_F(GameplayPanelsTest, FailurePanelAfterASpikeHitCoversTheCaptionAndTheBlast) {
    SceneObject& car = *GCPlayUI::inst->CarModle[0];
    ColliderHit hit;
    hit.tag = "Sspikes";
    runtime->GetEngine().SendNotice(car, ContactNotice::TriggerEnter, hit);
    // Still at normal speed, so the caption can be pictured before the failure panel replaces it.
    FramesUntil([] { return false; }, 0.4);
    EXPECT_TRUE(Visible("FailText"));
    CaptureFrame<VarietyShot>("spike_hit.png");
    Time::SetTimeScale(8);
    ASSERT_TRUE(FramesUntil([&] { return Visible("FailPanel"); }, 10));
    FramesUntil([] { return false; }, 0.5);
    // FailText was seen up earlier, so this shows it was taken down, not that it never appeared.
    EXPECT_FALSE(Visible("FailText"));
    EXPECT_FALSE(Visible("Blast"));
    CaptureFrame<VarietyShot>("failure_spikes.png");
}

}  // namespace
}  // namespace stuntway::testing
