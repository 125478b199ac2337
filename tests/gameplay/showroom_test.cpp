/*
 * Checks what the player sees and pays when choosing a vehicle: prices, browsing, buying,
 * selecting, the handling card and the turning camera. The scene tests open the fixture's scene,
 * call the controller's button methods directly and run frames, because a change of model may land
 * only a frame after the press. Cash, owned cars and the chosen model go through Settings into the
 * memory store, so a test writes its starting values before Open and reads the results afterwards.
 * Tests that need more models or a card register the scene again, also before Open.
 */
#include <cmath>

#include "game_flow/saved_keys.h"
#include "game_flow/showroom.h"
#include "gameplay_fixture.h"
#include "vehicles/vehicle_look.h"

namespace stuntway::testing {
namespace {

// The two columns may differ either way: model 3 shows 3000 and charges 2500, model 7 shows 1500
// and charges 4500. The shown price is text and is compared exactly, including the leading space
// that the rows up to model 14 have and those from 15 on lack.
TEST(ShowroomPrices, ShownAndChargedColumnsAreKeptApart) {
    struct Row {
        int model;
        const char* shown;
        int charged;
    };
    const Row rows[] = {{1, " 1500", 1500},  {3, " 3000", 2500},   {7, " 1500", 4500},
                        {9, " 6000", 6000},  {10, " 7000", 15000}, {12, " 10000", 15000},
                        {14, " 14500", 15000}, {15, "15000", 15000}, {26, "15000", 15000}};
    for (const Row& r : rows) {
        EXPECT_EQ(ShownPrice(r.model), r.shown) << r.model;
        EXPECT_EQ(ChargedPrice(r.model), r.charged) << r.model;
    }
    // Prices exist for models 1 to 26. A charge of 0 here means there is no price, which HasPrice
    // tells apart.
    for (int none : {0, 27, -1}) {
        EXPECT_FALSE(HasPrice(none));
        EXPECT_EQ(ChargedPrice(none), 0);
    }
}

// The fixture has three models; a longer list makes the prices of later models reachable.
class ShowroomTest : public GameplayTest {
protected:
    // Shows model `n` as if browsed to it.
    void ShowModel(int n) {
        // Browsing forward wraps, so a lower number is reached too, but a number outside the list
        // would loop forever. The frame lets the pending switch happen before the number is read
        // again.
        while (scene.ui->ShownModel() != n) {
            scene.ui->NextModleBtn();
            Frames(1);
        }
    }
    // Must be called before Open. The count is captured by value because the builder runs later,
    // when the scene loads. The added cars have no body or vehicle controller, so they serve for
    // browsing and buying, not for driving.
    void WithModels(int count) {
        engine.RegisterScene("PlayMenu", 2, [this, count](Engine& e) {
            Build(e);
            for (int m = kModels; m < count; ++m) {
                SceneObject& car = e.CreateObject("Car" + std::to_string(m));
                car.SetTag("Player");
                car.SetActive(false);
                scene.ui->CarModle.emplace_back(&car);
            }
        });
    }
};

TEST_F(ShowroomTest, PurchasesChargeTheChargedPriceAndShowTheShownOne) {
    WithModels(27);
    struct Case {
        int model, cash;
        const char* shown;
        bool bought;
        int left;
    };
    // The cash tells the two columns apart: 2500 buys model 3 although 3000 is shown, and 4499 is
    // one short for model 7 although 1500 is shown. Paying the exact price leaves 0.
    const Case cases[] = {
        {3, 2500, " 3000", true, 0},
        {7, 4499, " 1500", false, 4499},
        {20, 15000, "15000", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model));
        // Cars bought in earlier cases stay owned in the store, so each case uses a different
        // model.
        store.WriteInt(keys::kCashin, c.cash);
        Open();
        ShowModel(c.model);
        GCPlayUI& ui = *scene.ui;
        EXPECT_EQ(ui.CashRequired->text, c.shown);
        EXPECT_TRUE(ui.buybtn->ActiveSelf());
        EXPECT_TRUE(ui.LockImage->ActiveSelf());
        EXPECT_FALSE(ui.Selectbtn->ActiveSelf());
        ui.buyCars();
        EXPECT_EQ(Settings::GetInt(keys::kCashin), c.left);
        EXPECT_EQ(Settings::GetInt(keys::CarKey(c.model)), c.bought ? 1 : 0);
        EXPECT_EQ(ui.PurchasedText->ActiveSelf(), c.bought);
        EXPECT_EQ(ui.LowCashText->ActiveSelf(), !c.bought);
        EXPECT_EQ(ui.Selectbtn->ActiveSelf(), c.bought);
        EXPECT_EQ(ui.LockImage->ActiveSelf(), !c.bought);
        if (c.bought) {
            EXPECT_EQ(ui.cash->text, " " + std::to_string(c.left));
        }
    }
}

TEST_F(ShowroomTest, BrowsingWrapsAtBothEnds) {
    WithModels(27);
    Open();
    GCPlayUI& ui = *scene.ui;
    // Going back from model 0 lands on 26 within the call itself, with no frame in between; going
    // forward from 26 to 0 does the same.
    ui.PreviousModleBtn();
    EXPECT_EQ(ui.ShownModel(), 26);
    EXPECT_TRUE(ui.CarModle[26]->ActiveSelf());
    EXPECT_FALSE(ui.CarModle[0]->ActiveSelf());
    ui.NextModleBtn();
    EXPECT_EQ(ui.ShownModel(), 0);
    EXPECT_TRUE(ui.CarModle[0]->ActiveSelf());
    EXPECT_TRUE(ui.Selectbtn->ActiveSelf()) << "model 0 is always owned";
    // Next in the middle waits a moment before switching; previous hides the shown model at once.
    ui.NextModleBtn();
    EXPECT_EQ(ui.ShownModel(), 0);
    Frames(1);
    EXPECT_EQ(ui.ShownModel(), 1);
    EXPECT_TRUE(ui.CarModle[1]->ActiveSelf());
    ui.PreviousModleBtn();
    // The old car is gone at once, but the number and the new car follow only with the next frame.
    EXPECT_FALSE(ui.CarModle[1]->ActiveSelf());
    Frames(1);
    EXPECT_EQ(ui.ShownModel(), 0);
    EXPECT_TRUE(ui.CarModle[0]->ActiveSelf());
}

TEST_F(ShowroomTest, MessagesDisappearThreeSecondsAfterTheFirstAttempt) {
    Open();
    ShowModel(1);
    GCPlayUI& ui = *scene.ui;
    ui.buyCars();                   // no cash: low-cash message
    Seconds(2);
    // The second attempt, at 2 s, does not restart the three seconds. The line is gone by 3.05 s;
    // had the count begun again it would stay until 5 s.
    ui.buyCars();
    EXPECT_TRUE(ui.LowCashText->ActiveSelf());
    Seconds(1.05);
    EXPECT_FALSE(ui.LowCashText->ActiveSelf());
}

TEST_F(ShowroomTest, SelectSavesTheModelAndSwitchesToDriving) {
    // Marked as owned in advance, so the model can be selected without a purchase.
    store.WriteInt(keys::CarKey(2), 1);
    Open();
    ShowModel(2);
    GCPlayUI& ui = *scene.ui;
    // Kept to show that switching to driving leaves the car where it stood in this mode.
    Vec3 before = ui.CarModle[2]->Pose().Position();
    ui.ModleSelctionBtn();
    EXPECT_EQ(Settings::GetInt(keys::kMNum), 2);
    EXPECT_FALSE(ui.CarSelectionPanel->ActiveSelf());
    EXPECT_TRUE(ui.RcPanel->ActiveSelf());
    EXPECT_TRUE(ui.rccam->ActiveSelf());
    EXPECT_FALSE(ui.carscam->ActiveSelf());
    EXPECT_TRUE(ui.Startpoint->ActiveSelf()) << "only the deadly tracks hide the start marker";
    EXPECT_EQ(ui.CarModle[2]->Pose().Position(), before);
}

}  // namespace
}  // namespace stuntway::testing

namespace stuntway::testing {
namespace {

// The force is torque over wheel radius: 3500 / 0.35 = 10000 N. With the drag factor 0.42 that
// would hold about 154 m/s, or 555 km/h, so the governed 250 is the lower and counts. With a
// torque of 100 the drag limit is about 94 km/h and wins.
TEST(ShowroomFigures, HandlingFiguresComeFromTorqueMassDragAndGrip) {
    VehicleSpec quick;
    quick.engineTorque = 3500;
    quick.wheelRadius = 0.35f;
    quick.mass = 1000;
    quick.topSpeed = 250;
    quick.sidewaysGrip = 1.2f;
    const HandlingFigures q = FiguresOf(quick);
    EXPECT_FLOAT_EQ(q.topSpeed, 250);            // governed well before drag holds it
    EXPECT_FLOAT_EQ(q.acceleration, 10);         // 10000 N on 1000 kg
    EXPECT_FLOAT_EQ(q.grip, 1.2f);
    VehicleSpec weak = quick;
    weak.engineTorque = 100;                     // 285.7 N: drag holds it at 26.1 m/s
    EXPECT_NEAR(FiguresOf(weak).topSpeed, std::sqrt(100 / 0.35f / 0.42f) * 3.6f, 1e-3f);
    EXPECT_LT(FiguresOf(weak).acceleration, q.acceleration);
}

// The card follows the shown model: from the stored one at the start, through browsing.
TEST_F(ShowroomTest, TheCardNamesTheShownModelItsPlaceAndItsHandling) {
    engine.RegisterScene("PlayMenu", 2, [this](Engine& e) {
        Build(e);
        for (int m = 0; m < kModels; ++m) {
            auto& info = scene.ui->CarModle[m]->AddComponent<VehicleModelInfo>();
            info.displayName = "Model " + std::to_string(m);
            // 150, 160 and 170 for models 0 to 2, so the bar alone tells which model the card is
            // showing.
            scene.ui->CarModle[m]->GetComponent<VehicleController>()->spec.topSpeed = 150.0f + 10 * m;
        }
        SceneObject& card = e.CreateObject("Card", scene.ui->CarSelectionPanel.Get());
        auto& c = card.AddComponent<ShowroomCard>();
        c.modelName = &card.AddChild("Name").AddComponent<Text>();
        c.modelPlace = &card.AddChild("Place").AddComponent<Text>();
        for (Handle<Slider>* bar : {&c.topSpeedBar, &c.accelerationBar, &c.gripBar}) {
            auto& s = card.AddChild("Bar").AddComponent<Slider>();
            // Far above the figures shown, so the end of the bar does not cut them off.
            s.maxValue = 1000;
            *bar = &s;
        }
    });
    // Stored before Open, so the scene starts on model 2. The place on the card counts from one,
    // which makes it "3/3".
    Settings::SetInt(keys::kMNum, 2);
    Open();
    auto* card = engine.FindByName("Card")->GetComponent<ShowroomCard>();
    EXPECT_EQ(card->modelName->text, "Model 2");
    EXPECT_EQ(card->modelPlace->text, "3/3");
    EXPECT_FLOAT_EQ(card->topSpeedBar->Value(), 170);
    ShowModel(0);
    Frames(1);
    EXPECT_EQ(card->modelName->text, "Model 0");
    EXPECT_EQ(card->modelPlace->text, "1/3");
    EXPECT_FLOAT_EQ(card->topSpeedBar->Value(), 150);
    // Only the top speed was changed on the cars, so the other two bars must match the figures of
    // a default spec.
    VehicleSpec plain;
    EXPECT_FLOAT_EQ(card->accelerationBar->Value(), FiguresOf(plain).acceleration);
    EXPECT_FLOAT_EQ(card->gripBar->Value(), FiguresOf(plain).grip);
}

TEST_F(ShowroomTest, TheTurntableCirclesThePivotAtItsDistanceAndHeightLookingAtIt) {
    Open();
    SceneObject& cam = engine.CreateObject("TurnCam");
    // Ten units from the pivot along the ground and at height 2; the turntable has to keep both.
    cam.Pose().SetPosition({10, 2, 0});
    auto& turn = cam.AddComponent<ShowroomTurntable>();
    turn.pivot = {0, 0.5f, 0};
    turn.degreesPerSecond = 9;
    Seconds(2);
    const Vec3 p = cam.Pose().Position();
    EXPECT_NEAR(std::hypot(p.x, p.z), 10, 1e-3f);
    EXPECT_NEAR(p.y, 2, 1e-4f);
    // Two seconds at 9 degrees make 18. The absolute value accepts a turn in either direction, and
    // the half degree allows for about three frames of 0.15 degrees.
    EXPECT_NEAR(std::atan2(std::abs(p.z), p.x) * kRad2Deg, 18, 0.5f);   // 9 degrees a second
    const Vec3 toPivot = (turn.pivot - p).Normalized();
    // A dot product of 0.9999 leaves less than one degree between the view and the pivot.
    EXPECT_GT(Dot(cam.Pose().Rotation() * Vec3::Forward(), toPivot), 0.9999f);
}

}  // namespace
}  // namespace stuntway::testing
