// The driving-controls panel (scheme and camera buttons, what reaches the car) and the two scene
// helpers, Handling and GCnewone.
#include "game_flow/saved_keys.h"
#include "game_flow/scene_helpers.h"
#include "game_flow/scene_wiring.h"
#include "gameplay_fixture.h"
#include "platform/input.h"
#include "vehicles/driving_bindings.h"
#include "vehicles/driving_controls.h"

namespace stuntway::testing {
namespace {

// Adds a controls panel and an input system to the gameplay scene. The panel is a child of
// RcPanel, so the driving panel's visibility decides whether the controls are live.
class ControlsTest : public GameplayTest {
protected:
    // Hides the base Open rather than overriding it, so tests of this fixture get the version with
    // controls. The input system joins the engine before the scene opens.
    void Open() {
        BindDrivingControls();   // as the game does at start
        engine.AddSystem(&input);
        GameplayTest::Open();
        SceneObject& panel = engine.CreateObject("DrivingControls", scene.ui->RcPanel.Get());
        controls = &panel.AddComponent<DrivingControls>();
        controls->uianim = scene.ui->uianim;
        controls->rccam = scene.ui->rccam;
        car = scene.ui->CarModle[0]->GetComponent<VehicleController>();
    }
    // The scripted input and the key state are shared rather than owned by one panel, so a
    // throttle or key left on would drive the car of the next test. The engine holds a pointer to
    // this fixture's input member, which has to be taken out before the fixture is destroyed.
    void TearDown() override {
        DrivingControls::scripted = {};
        Input::FeedKey(Key::Left, false);
        Input::CommitFrame();
        engine.RemoveSystem(&input);
        GameplayTest::TearDown();
    }
    InputSystem input;
    DrivingControls* controls = nullptr;
    VehicleController* car = nullptr;
};

TEST_F(ControlsTest, SchemeAndCameraButtonsSaveTheChoiceAndCloseTheSlidingPanel) {
    Open();
    scene.ui->ModleSelctionBtn();
    Frames(1);
    EXPECT_EQ(Settings::GetInt(keys::kFirstController), 1) << "the first drive applies scheme 0";
    struct Case {
        const char* what;
        std::function<void()> press;
    } cases[] = {{"scheme", [&] { controls->SetControlScheme(1); }},
                 {"camera", [&] { controls->SwitchCamera(); }}};
    for (const Case& c : cases) {
        // The first drive has already set this key to 1; clearing it lets the scheme press prove
        // that it saves the choice itself.
        Settings::SetInt(keys::kFirstController, 0);
        // Each press needs an open sliding panel to close. The animator flag and the static
        // tfunction are checked together because they have to agree on whether it is open.
        scene.ui->toglee();
        ASSERT_TRUE(GCPlayUI::tfunction);
        ASSERT_TRUE(scene.ui->uianim->GetBool("Open"));
        c.press();
        EXPECT_FALSE(scene.ui->uianim->GetBool("Open")) << c.what;
        EXPECT_FALSE(GCPlayUI::tfunction) << c.what;
        if (std::string(c.what) == "scheme") {
            EXPECT_EQ(Settings::GetInt(keys::kFirstController), 1);
        }
    }
    // The camera button cycles the chase views.
    float distance = scene.ui->rccam->GetComponent<ChaseCamera>()->distance;
    // The loop has pressed the camera button once already, so this is a further step through the
    // views; it shows only if neighbouring views differ in distance.
    controls->SwitchCamera();
    EXPECT_NE(scene.ui->rccam->GetComponent<ChaseCamera>()->distance, distance);
}

TEST_F(ControlsTest, KeysScriptsAndButtonsDriveOnlyWhileThePanelShows) {
    Open();
    // The scripted throttle stays at 1 from the showroom into the drive, so the change from 0 to 1
    // comes from the panel showing and not from new input.
    DrivingControls::scripted.throttle = 1;
    Frames(1);
    EXPECT_EQ(car->throttleInput, 0) << "the showroom gives the car no input";
    scene.ui->ModleSelctionBtn();
    Frames(1);
    EXPECT_EQ(car->throttleInput, 1);
    // With the script cleared, the next frame has to bring the throttle back to 0 while the key
    // steers; a value left over from the frame before would show here.
    DrivingControls::scripted = {};
    Input::FeedKey(Key::Left, true);
    Frames(1);
    EXPECT_EQ(car->steerInput, -1);
    EXPECT_EQ(car->throttleInput, 0);
    Input::FeedKey(Key::Left, false);
    controls->RightPress();   // a tap holds its control for a moment
    Frames(1);
    EXPECT_EQ(car->steerInput, 1);
    Seconds(0.5);
    EXPECT_EQ(car->steerInput, 0);
    // Hiding the panel (finish, failure) releases everything at once.
    DrivingControls::scripted.throttle = 1;
    Frames(1);
    // No frame runs between hiding the panel and reading the car, so the release has to happen as
    // the panel is switched off. The script still asks for full throttle at that point.
    scene.ui->RcPanel->SetActive(false);
    EXPECT_EQ(car->throttleInput, 0);
}

TEST_F(ControlsTest, ControlsAndCameraFollowWhicheverCarIsTheActivePlayer) {
    Open();
    SceneObject& cam = engine.CreateObject("DriveCam");
    auto& chase = cam.AddComponent<ChaseCamera>();
    // Nothing here sets a target on the camera; this component has to find the active player and
    // hand it over.
    cam.AddComponent<PlayerCameraTarget>();
    scene.ui->ModleSelctionBtn();
    DrivingControls::scripted.throttle = 1;
    // A separate list of handles outlives the changes below: a destroyed car's handle tests false
    // and is skipped, and the spawned car can be appended without touching the UI's own list.
    std::vector<Handle<SceneObject>> cars(scene.ui->CarModle.begin(), scene.ui->CarModle.end());
    auto carAt = [&](int m) -> SceneObject& { return *cars[static_cast<std::size_t>(m)]; };
    // After each change, exactly the car in front drives and the camera follows it.
    struct Case {
        const char* what;
        std::function<void()> change;
        int driven;
    };
    // The cases build on one another. Car 0 drives, then car 1, which keeps control when car 2
    // comes on; car 0 takes over when it returns; with 0 off and 1 destroyed, car 2 is next. At
    // the end car 0 still exists but is off, so the spawned car, index 3, drives.
    const Case cases[] = {
        {"the showroom's car", [] {}, 0},
        {"switched to the next model", [&] {
             carAt(0).SetActive(false);
             carAt(1).SetActive(true);
         }, 1},
        {"a later one also on: the first in the scene still drives",
         [&] { carAt(2).SetActive(true); }, 1},
        {"an earlier one back on comes first", [&] { carAt(0).SetActive(true); }, 0},
        {"the driven one switched off", [&] { carAt(0).SetActive(false); }, 1},
        {"the driven one destroyed", [&] { engine.Destroy(carAt(1)); }, 2},
        {"a new car spawned once the old are gone", [&] {
             engine.Destroy(carAt(2));
             SceneObject& spawned = engine.CreateObject("Spawned");
             spawned.AddComponent<VehicleController>();
             spawned.SetTag("Player");
             cars.emplace_back(&spawned);
         }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        Frames(1);   // destroys happen at the end of the frame
        // Every remaining car is zeroed before one more frame, so a throttle of 1 afterwards was
        // written in that frame and is not left from the previous driver.
        for (auto& h : cars)
            if (h) h->GetComponent<VehicleController>()->throttleInput = 0;
        Frames(1);
        // Checks the case's own premise first: if the tag lookup found another car, the camera and
        // throttle checks below would say nothing about the controls.
        ASSERT_EQ(engine.FindWithTag("Player"), &carAt(c.driven)) << "the case sets up that car";
        EXPECT_EQ(chase.target.TryGet(), &carAt(c.driven));
        for (std::size_t m = 0; m < cars.size(); ++m) {
            if (!cars[m]) continue;
            EXPECT_EQ(cars[m]->GetComponent<VehicleController>()->throttleInput,
                      static_cast<int>(m) == c.driven ? 1.0f : 0.0f)
                << "car " << m;
        }
    }
}

TEST_F(GameplayTest, HandlingLoadsByBuildIndexAndClosesItsPanel) {
    Open();
    SceneObject& o = engine.CreateObject("Buttons");
    auto& h = o.AddComponent<Handling>();
    SceneObject& panel = engine.CreateObject("Panel");
    h.panel = &panel;
    SceneObject& fade = engine.CreateObject("Fade");
    auto& anim = fade.AddComponent<Animator>();
    // Starts disabled so that swtichCancel can be seen to enable it.
    anim.SetEnabled(false);
    h.anim = &anim;
    h.on_go();
    EXPECT_FALSE(panel.ActiveSelf());
    // Build index 1 is the "User" scene. The animator is on at once, while the scene change is
    // checked after a frame.
    h.swtichCancel(1);
    EXPECT_TRUE(anim.Enabled());
    Frames(1);
    EXPECT_EQ(engine.ActiveSceneName(), "User");
}

TEST_F(GameplayTest, BoostMarkerLightsTheFirstChildOfTheBoostObjectOnly) {
    Open();
    SceneObject& boost = engine.CreateObject("Boost");
    // The marker finds its object by this tag, so the spelling has to match the one the component
    // looks up.
    boost.SetTag("booost");
    SceneObject& first = engine.CreateObject("Marker", &boost);
    SceneObject& second = engine.CreateObject("Other", &boost);
    first.SetActive(false);
    second.SetActive(false);
    SceneObject& bare = engine.CreateObject("Helper");
    auto& marker = bare.AddComponent<GCnewone>();
    Frames(1);
    EXPECT_EQ(marker.Bostshashka.Get(), &boost);
    EXPECT_TRUE(first.ActiveSelf());
    EXPECT_FALSE(second.ActiveSelf());
    // Without a boost object it does nothing.
    engine.Destroy(boost);
    // The destroy takes effect at the end of a frame; without this step the second helper could
    // still find the old boost object.
    Frames(1);
    SceneObject& later = engine.CreateObject("Helper2");
    later.AddComponent<GCnewone>();
    Frames(1);
    EXPECT_FALSE(later.GetComponent<GCnewone>()->Bostshashka);
}

}  // namespace
}  // namespace stuntway::testing
