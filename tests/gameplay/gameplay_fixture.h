// A bare engine with a small "PlayMenu": the gameplay controller with three models, fifteen
// plain track objects per mode, the markers, panels and texts it switches, a completion trigger
// and a failure volume. No physics backend: bodies keep their fields. Store in memory.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "game_flow/completion.h"
#include "game_flow/failure.h"
#include "game_flow/gameplay_controller.h"
#include "kits/cameras/chase_camera.h"
#include "kits/vehicle/vehicle_controller.h"
#include "platform/audio.h"
#include "platform/physics3d.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

namespace stuntway::testing {

// Pointers to the parts of the scene that Build made last. They are null until a scene is loaded,
// and Build replaces them on each load, so a test that opens the scene again must fetch them anew
// instead of keeping an old reference.
struct MiniPlayMenu {
    GCPlayUI* ui = nullptr;
    GCParkingbarScrip* finish = nullptr;
    completecash* earned = nullptr;
    GCFailScript* fail = nullptr;
    SceneObject* imp = nullptr;
};

// A test seeds the store, calls Open, then presses buttons as plain calls and lets time pass with
// Frames or Seconds. Nothing moves between those calls, so a result that needs a frame is not
// there until one is run.
class GameplayTest : public ::testing::Test {
protected:
    static constexpr int kModels = 3;
    static constexpr int kLevels = 15;

    // Settings, Log, Audio and the two GCPlayUI flags are shared by the whole process, so they are
    // put back here before each test. The scenes are only registered; their objects come into
    // being when one is loaded.
    void SetUp() override {
        Settings::Use(&store);
        Log::SetSink(nullptr);
        Log::StartCapture();
        Log::ClearCaptured();
        Audio::Reset();
        GCPlayUI::isnextClick = false;
        GCPlayUI::tfunction = false;
        engine.RegisterScene("User", 1, [](Engine& e) { e.CreateObject("MenuStandIn"); });
        // Build runs again on each load. A test may register "PlayMenu" once more before Open to
        // add to the scene.
        engine.RegisterScene("PlayMenu", 2, [this](Engine& e) { Build(e); });
    }
    // Runs before the fixture's members are destroyed, so Settings lets go of the store, or of a
    // derived fixture's own store, while it still exists.
    void TearDown() override {
        Settings::Use(nullptr);
        GCPlayUI::isnextClick = false;
        GCPlayUI::tfunction = false;
    }

    // Loads the scene and runs its first frame.
    void Open() {
        engine.LoadScene("PlayMenu");
        // The index is read after the load call: one frame if no scene is active yet, two if one
        // already is, as when a test opens the scene in a loop.
        Frames(engine.ActiveSceneIndex() < 0 ? 1 : 2);
    }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.RunFrame(dt);
    }
    // Runs frames until `seconds` of real time have passed.
    void Seconds(double seconds, float dt = 1.0f / 60.0f) {
        // Rounds to the nearest frame. The float 1/60 is slightly too large, so 1.05 s gives
        // 62.99999 frames; the cast alone would run 62, while adding 0.5 first gives 63.
        Frames(static_cast<int>(seconds / dt + 0.5), dt);
    }
    SceneObject& Obj(const std::string& name) {
        SceneObject* o = engine.FindByName(name, true);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    bool Active(const std::string& name) { return Obj(name).ActiveSelf(); }
    std::string TextOf(const std::string& name) { return Obj(name).GetComponent<Text>()->text; }
    static ColliderHit HitTagged(const std::string& tag) {
        ColliderHit hit;
        hit.tag = tag;
        return hit;
    }

    void Build(Engine& e);

    // Declared before the engine and therefore destroyed after it, so the store outlives the scene
    // objects.
    MemorySettingsStore store;
    Engine engine;
    MiniPlayMenu scene;
};

inline void GameplayTest::Build(Engine& e) {
    // Drops the pointers of the previous load before new ones are filled in.
    scene = {};
    auto object = [&](const std::string& name, SceneObject* parent = nullptr, bool active = true) {
        SceneObject& o = e.CreateObject(name, parent);
        o.SetActive(active);
        return Handle<SceneObject>(&o);
    };
    auto text = [&](const std::string& name) {
        SceneObject& o = e.CreateObject(name);
        return Handle<Text>(&o.AddComponent<Text>());
    };
    auto slider = [&](const std::string& name, float max) {
        SceneObject& o = e.CreateObject(name);
        auto& s = o.AddComponent<Slider>();
        s.maxValue = max;
        return Handle<Slider>(&s);
    };

    SceneObject& controller = e.CreateObject("Controller");
    GCPlayUI& ui = controller.AddComponent<GCPlayUI>();
    scene.ui = &ui;
    ui.RcPanel = object("RcPanel", nullptr, false);
    ui.PausePanel = object("PausePanel", nullptr, false);
    // The position in CarModle is the model number. All cars start hidden, and the controller
    // turns on the one to show.
    for (int m = 0; m < kModels; ++m) {
        SceneObject& car = e.CreateObject("Car" + std::to_string(m));
        car.SetTag("Player");
        car.AddComponent<RigidBody>();
        car.AddComponent<VehicleController>();
        car.SetActive(false);
        ui.CarModle.emplace_back(&car);
    }
    // The order is the mode number: 0, 1, 2. The track lists below use the same order, so
    // "Track1_4" is mode 1, level 4 and hangs under "Impossible".
    Handle<SceneObject> roots[3] = {object("MegaRamps", nullptr, false),
                                    object("Impossible", nullptr, false),
                                    object("Deadly", nullptr, false)};
    ui.MegarmpGO = roots[0];
    ui.imposibleGO = roots[1];
    ui.DeadlyGo = roots[2];
    std::vector<Handle<SceneObject>>* lists[3] = {&ui.levels, &ui.levels2, &ui.levels3};
    for (int mode = 0; mode < 3; ++mode)
        for (int l = 0; l < kLevels; ++l)
            lists[mode]->push_back(object("Track" + std::to_string(mode) + "_" + std::to_string(l),
                                          roots[mode].Get(), false));
    SceneObject& imp = e.CreateObject("DeadlyStart", roots[2].Get());
    imp.SetTag("imp");
    // Away from the origin and turned by 90 degrees, so a car moved here differs in both place and
    // heading from one left at the origin.
    imp.Pose().SetPosition({12, 40, -7});
    imp.Pose().SetEulerAngles({0, 90, 0});
    scene.imp = &imp;
    ui.Endpoint = object("Endpoint");
    ui.bbase = object("bbase");
    ui.dummy = object("SpawnMarker");
    ui.dummy->SetTag("spwan");
    ui.Startpoint = object("Startpoint");
    ui.cash = text("CashText");
    SceneObject& slide = e.CreateObject("SlidePanel");
    ui.uianim = &slide.AddComponent<Animator>();
    ui.CarSelectionPanel = object("CarSelectionPanel");
    ui.carscam = object("carscam");
    // The driving camera starts off and the showroom camera on; choosing a vehicle swaps the two.
    ui.rccam = object("rccam", nullptr, false);
    ui.rccam->AddComponent<ChaseCamera>();
    ui.buybtn = object("buybtn");
    ui.Selectbtn = object("Selectbtn");
    ui.LockImage = object("LockImage");
    ui.CashRequired = text("CashRequired");
    ui.PurchasedText = object("PurchasedText", nullptr, false);
    ui.LowCashText = object("LowCashText", nullptr, false);
    ui.SaveFailedText = text("SaveFailedText");
    // The text helper leaves its object active, so this line has to be hidden separately; a test
    // can then tell that a failed save turned it on.
    ui.SaveFailedText->Object().SetActive(false);

    SceneObject& finishObj = e.CreateObject("FinishTrigger", ui.Endpoint.Get());
    GCParkingbarScrip& finish = finishObj.AddComponent<GCParkingbarScrip>();
    scene.finish = &finish;
    finish.ParkingBar = object("ParkingBar");
    finish.PBar = slider("PBar", 1);
    finish.anim = &object("FinishAnim")->AddComponent<Animator>();
    // The same panel the controller and the failure volume hold, so hiding it through one of them
    // hides it for all three.
    finish.rcpanel = ui.RcPanel;
    finish.PointsPanel = object("PointsPanel");
    finish.CompletePanel = object("CompletePanel", nullptr, false);
    finish.winsound = object("WinSound", nullptr, false);
    // The maxima of the three reward sliders. The reward tests overwrite them with their own
    // figures after the scene is open.
    finish.TimeSlider = slider("TimeSlider", 100);
    finish.StuntsSlider = slider("StuntsSlider", 149);
    finish.BonusSlider = slider("BonusSlider", 49);
    finish.TTimeText = text("TTimeText");
    finish.SStuntsText = text("SStuntsText");
    finish.BBonusText = text("BBonusText");
    finish.cashEarned = text("cashEarned");
    // Shared with the controller: failed purchases and failed rewards speak through one line.
    finish.SaveFailedText = ui.SaveFailedText;
    // A child of the completion panel, which starts hidden, so its cash text comes alive only once
    // that panel is shown.
    SceneObject& earnedObj = e.CreateObject("CompleteCash", finish.CompletePanel.Get());
    completecash& earned = earnedObj.AddComponent<completecash>();
    earned.cashearnd = &earnedObj.AddComponent<Text>();
    scene.earned = &earned;

    SceneObject& failObj = e.CreateObject("FailVolume");
    GCFailScript& fail = failObj.AddComponent<GCFailScript>();
    scene.fail = &fail;
    fail.FailPanel = object("FailPanel", nullptr, false);
    fail.revivePanel = object("revivePanel", nullptr, false);
    fail.rcpanel = ui.RcPanel;
    fail.rccam = ui.rccam;
    SceneObject& fillObj = e.CreateObject("revivefill");
    auto& fill = fillObj.AddComponent<Image>();
    fill.fillAmount = 0;
    fail.revivefill = &fill;
}

}  // namespace stuntway::testing
