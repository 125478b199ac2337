// The player vehicle's zones and obstacles together with the controllers they report to: stunt
// slow motion, grip zones, the finish zone, obstacle damage and its single revive offer, and a
// revive after two checkpoints.
#include "core/time.h"
#include "gameplay_fixture.h"
#include "kits/cameras/chase_camera.h"
#include "kits/cameras/smooth_follow_camera.h"
#include "track/checkpoint.h"
#include "track/wreck.h"
#include "vehicles/player_car.h"
#include "vehicles/tyre_grip.h"

namespace stuntway::testing {
namespace {

class VehicleTriggersTest : public GameplayTest {
protected:
    void Open() {
        GameplayTest::Open();
        GCPlayUI& ui = *scene.ui;
        ui.rccam->AddComponent<SmoothFollowCamera>().SetEnabled(false);
        SceneObject& bar = engine.CreateObject("carhealth");
        health = &bar.AddComponent<Slider>();
        health->maxValue = 30;
        car = ui.CarModle[0].Get();
        // Wired while the car is inactive, then switched on as the scene start does.
        car->SetActive(false);
        triggers = &car->AddComponent<player_Car>();
        triggers->carhealth = health;
        triggers->Player_Car_Camera = ui.rccam;
        grip = &car->AddComponent<HandleTyreGrip>();
        car->SetActive(true);
        Frames(1);
        ui.ModleSelctionBtn();
    }
    void Enter(const std::string& tag) {
        engine.SendNotice(*car, ContactNotice::TriggerEnter, HitTagged(tag));
    }
    void Hit(const std::string& tag = "hurderl") {
        engine.SendNotice(*car, ContactNotice::Contact, HitTagged(tag));
        Frames(1);
    }
    bool KitCamera() { return scene.ui->rccam->GetComponent<ChaseCamera>()->Enabled(); }
    bool FollowCamera() { return scene.ui->rccam->GetComponent<SmoothFollowCamera>()->Enabled(); }

    SceneObject* car = nullptr;
    Slider* health = nullptr;
    player_Car* triggers = nullptr;
    HandleTyreGrip* grip = nullptr;
};

TEST_F(VehicleTriggersTest, StuntStretchSlowsTimeAndSwapsTheCameras) {
    Open();
    ASSERT_TRUE(scene.ui->rccam->ActiveSelf());
    Enter("End_stunt");   // without a stretch: still the kit camera at full speed
    EXPECT_TRUE(KitCamera());
    EXPECT_EQ(Time::TimeScale(), 1);
    Enter("start_stunt");
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    EXPECT_FALSE(KitCamera());
    EXPECT_TRUE(FollowCamera());
    EXPECT_TRUE(triggers->InStuntStretch());
    Enter("start_stunt");
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    // The finish inside a stretch leaves the slow motion and the stretch as they are.
    int cash = Settings::GetInt("cashin");
    Enter("finish2");
    EXPECT_EQ(Settings::GetInt("cashin"), cash + 300);
    EXPECT_TRUE(triggers->InStuntStretch());
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    EXPECT_FALSE(KitCamera());
    Enter("End_stunt");
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_TRUE(KitCamera());
    EXPECT_FALSE(FollowCamera());
    EXPECT_EQ(Log::CountCaptured("tag   End_stunt"), 2);
}

TEST_F(VehicleTriggersTest, GripZonesSwitchTheTyreGripOffAndOn) {
    Open();
    EXPECT_TRUE(grip->Enabled());
    Enter("lose");
    EXPECT_FALSE(grip->Enabled());
    Enter("lose");
    EXPECT_FALSE(grip->Enabled());
    Enter("grip");
    EXPECT_TRUE(grip->Enabled());
}

TEST_F(VehicleTriggersTest, ThreeObstacleHitsMakeExactlyOneReviveOffer) {
    Open();
    GCFailScript& fail = *scene.fail;
    Enter("hurderl");   // a trigger of that tag is only logged
    Frames(1);
    EXPECT_EQ(health->Value(), 30);
    const float expected[] = {20, 10, 0, 0};
    for (float value : expected) {
        Hit();
        EXPECT_EQ(health->Value(), value);
    }
    EXPECT_FALSE(triggers->OTP) << "the offer was made";
    Seconds(0.6);
    EXPECT_TRUE(fail.revivePanel->ActiveSelf());
    EXPECT_TRUE(fail.OfferRunning());
    // Declined: the indicator fills, the failure panel shows, and no second offer follows.
    Seconds(6.5);
    EXPECT_TRUE(fail.FailPanel->ActiveSelf());
    EXPECT_FALSE(fail.revivePanel->ActiveSelf());
    Hit();
    Seconds(2);
    EXPECT_FALSE(fail.revivePanel->ActiveSelf());
    EXPECT_FALSE(fail.OfferRunning());
}

TEST_F(VehicleTriggersTest, ReviveAfterTwoCheckpointsPutsTheCarOnTheSecondAndRearmsTheOffer) {
    Open();
    GCPlayUI& ui = *scene.ui;
    auto checkpoint = [&](const char* name, Vec3 p, float yaw) -> SceneObject& {
        SceneObject& o = engine.CreateObject(name);
        o.Pose().SetPosition(p);
        o.Pose().SetEulerAngles({0, yaw, 0});
        o.AddComponent<cpgetter>().thiscp = Handle<SceneObject>(&o);
        return o;
    };
    SceneObject& a = checkpoint("CheckpointA", {0, 50, 120}, 10);
    SceneObject& b = checkpoint("CheckpointB", {30, 42, 260}, 35);
    a.GetComponent<cpgetter>()->NExtcp = Handle<SceneObject>(&b);
    b.SetActive(false);
    engine.SendNotice(a, ContactNotice::TriggerEnter, HitTagged("Player"));
    ASSERT_TRUE(b.ActiveSelf());
    engine.SendNotice(b, ContactNotice::TriggerEnter, HitTagged("Player"));
    Seconds(0.6);
    EXPECT_EQ(ui.dummy->Pose().Position(), (Vec3{30, 42, 260}));

    for (int i = 0; i < 3; ++i) Hit();
    Seconds(1);
    ASSERT_TRUE(scene.fail->OfferRunning());
    scene.fail->RewardedVideoComplete();
    EXPECT_LT(Distance(car->Pose().Position(), Vec3(30, 42, 260)), 1e-4f);
    EXPECT_NEAR(car->Pose().EulerAngles().y, 35, 1e-3f);
    EXPECT_EQ(health->Value(), 30);
    EXPECT_TRUE(triggers->OTP);
    // The same three-hit rule holds again.
    for (int i = 0; i < 3; ++i) Hit();
    Seconds(1);
    EXPECT_TRUE(scene.fail->OfferRunning());
}

TEST_F(VehicleTriggersTest, CameraSwitchCycleTakesThreeStepsOfGameTime) {
    Open();
    triggers->StartSequence("Onesec");
    Time::SetTimeScale(0.5f);
    Seconds(1.25);   // 0.625 s of game time
    EXPECT_EQ(triggers->Switcher(), 0);
    Seconds(0.1);
    EXPECT_EQ(triggers->Switcher(), 1);
    Seconds(1.3);
    EXPECT_EQ(triggers->Switcher(), 2);
    Seconds(1.3);
    EXPECT_EQ(triggers->Switcher(), 0);
    triggers->changeCameraPosition();
    EXPECT_EQ(Log::CountCaptured("value0"), 1);
}

TEST_F(VehicleTriggersTest, AWreckedCarTakesNoFinishAndNoReviveOffer) {
    Open();
    MarkWrecked(*car);
    int cash = Settings::GetInt("cashin");
    Enter("finish2");
    ColliderHit hit = HitTagged("Player");
    hit.object = car;
    hit.root = car;
    engine.SendNotice(scene.finish->Object(), ContactNotice::TriggerEnter, hit);
    engine.SendNotice(scene.fail->Object(), ContactNotice::TriggerEnter, hit);
    Seconds(1);
    EXPECT_EQ(Settings::GetInt("cashin"), cash);
    EXPECT_FALSE(scene.fail->OfferRunning());
    EXPECT_TRUE(scene.ui->RcPanel->ActiveSelf());
}

// The stunt viewpoint 235 m away: the camera glides toward it at 3 x the (halved) frame time,
// with the smooth follow switched on and following the car, and the follow takes over again
// once the camera-switch cycle suspends the glide.
TEST_F(VehicleTriggersTest, StuntCameraGlidesToItsViewpointPastTheSmoothFollow) {
    Open();
    Transform& cam = scene.ui->rccam->Pose();
    auto* follow = scene.ui->rccam->GetComponent<SmoothFollowCamera>();
    follow->target = car;
    SceneObject& point = engine.CreateObject("StuntPoint");
    point.Pose().SetPosition(cam.Position() + Vec3{0, 0, 235});
    triggers->stunt_point_One = &point;
    Enter("start_stunt");
    ASSERT_TRUE(follow->Enabled());
    auto distance = [&] { return (cam.Position() - point.Pose().Position()).Length(); };
    for (float expected : {110.0f, 52.0f, 24.0f, 11.0f}) {
        Frames(30);
        EXPECT_NEAR(distance(), expected, 1.0f);
    }
    // Looking at the car all the way.
    Vec3 toCar = (car->Pose().Position() - cam.Position()).Normalized();
    EXPECT_GT(Dot(cam.Forward(), toCar), 0.999f);
    triggers->StartSequence("Onesec");
    Seconds(1.4);   // 0.7 s of game time: the cycle suspends the glide
    EXPECT_GT(distance(), 20.0f) << "the smooth follow has the camera again";
}

}  // namespace
}  // namespace stuntway::testing
