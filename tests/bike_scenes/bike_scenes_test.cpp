// The bike menu and the four demo scenes as the game builds them: what each holds, the ways in
// and out (the main menu's button, Escape, the back button), and the names they give the art.
#include <gtest/gtest.h>

#include <string>

#include "bike/bike_audio.h"
#include "bike/bike_controller.h"
#include "bike/control_hub.h"
#include "bike/control_hub_touch.h"
#include "bike/start_script.h"
#include "bike_scenes/bike_scene_fixture.h"
#include "kits/cameras/smooth_follow_camera.h"
#include "platform/audio_clips.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace stuntway::testing {
namespace {

// Runs the game's own scenes, so `build` stays unset. A test loads a scene by index or name, lets
// frames pass so that the load and the first frames happen, then looks up objects by name and
// components by class. Click and TapEscape act as the player would, and the active scene's name
// shows where that led. ExpectNoErrors looks at the log since it was last cleared, so where the
// clearing happens decides what it covers.
class BikeScenesTest : public BikeSceneTest {
protected:
    // False when the object is missing, has no Button, or the button's own Click returns false;
    // the order of the tests keeps a null pointer from being used.
    bool Click(const std::string& button) {
        SceneObject* o = runtime->GetEngine().FindByName(button);
        return o && o->GetComponent<Button>() && o->GetComponent<Button>()->Click();
    }
    // The first frame sees the key and ends with the load it asked for; the second is the new
    // scene's first frame.
    void TapEscape() {
        Input::FeedKey(Key::Escape, true);
        Input::FeedKey(Key::Escape, false);
        Frames(2);
    }
    // Lines of other levels pass. Each error fails separately and shows its text.
    void ExpectNoErrors() {
        for (const LogLine& l : Log::Captured())
            EXPECT_NE(l.level, LogLevel::Error) << l.text;
    }
};

TEST_F(BikeScenesTest, EachDemoSceneHoldsItsBikeWithSoundHubAndFollowingCameraAndEscapesToTheMenu) {
    struct Case {
        const char* scene;
        int index;
        bool touchPads;
    };
    // Loading by index and then comparing the name ties each pair together, so renumbering the
    // scenes fails here.
    const Case cases[] = {{"BikeSport", 5, false},
                          {"BikeChopper", 7, false},
                          {"BikeMotard", 8, false},
                          {"BikeMobile", 9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Cleared for each case, so an error is blamed on the scene that logged it.
        Log::ClearCaptured();
        runtime->GetEngine().LoadScene(c.index);
        Frames(2);
        ASSERT_EQ(Scene(), c.scene);
        // Gives the bike a second of physics; one that falls over on its own should have done so
        // before `crashed` is read.
        Frames(60);
        Engine& engine = runtime->GetEngine();
        SceneObject* hub = engine.FindByName("gameScenario");
        ASSERT_TRUE(hub);
        EXPECT_TRUE(hub->GetComponent<controlHub>());
        EXPECT_EQ(hub->GetComponent<BikeTouchControls>() != nullptr, c.touchPads);
        // The cast gives null both when nothing is found and when the type is wrong, so the one
        // assertion below covers both.
        auto* bike = dynamic_cast<BikeController*>(engine.FindComponentByClass("BikeController"));
        ASSERT_TRUE(bike);
        EXPECT_TRUE(bike->HasHub());
        EXPECT_FALSE(bike->crashed) << "stands on its wheels";
        auto* sound = bike->Object().GetComponent<BikeAudio>();
        ASSERT_TRUE(sound);
        EXPECT_TRUE(sound->linkToBike == bike);
        for (const std::string& clip : {sound->engineStartSound, sound->gearingSound,
                                        sound->IdleRPM, sound->highRPM, sound->skid})
            EXPECT_TRUE(AudioClips::Has(clip)) << clip;
        // The source is tested first, so a missing one fails the check instead of crashing the
        // test.
        EXPECT_TRUE(sound->engineSource && sound->engineSource->loop);
        Camera* cam = Camera::Main();
        ASSERT_TRUE(cam);
        auto* follow = cam->Object().GetComponent<SmoothFollowCamera>();
        ASSERT_TRUE(follow);
        EXPECT_TRUE(follow->target == &bike->Object());
        EXPECT_LT(Distance(cam->Object().Pose().Position(), bike->Object().Pose().Position()), 12);
        ExpectNoErrors();
        TapEscape();
        EXPECT_EQ(Scene(), "BikeMenu");
    }
}

TEST_F(BikeScenesTest, TheMenuIsReachedFromTheMainMenuAndLeftByEscapeOrItsBackButton) {
    Load("User");
    Frames(2);
    ASSERT_TRUE(Click("BikesButton"));
    Frames(2);
    ASSERT_EQ(Scene(), "BikeMenu");
    // The bikes on show stand still, each under the name a press looks for.
    Engine& engine = runtime->GetEngine();
    for (const char* name : {"bikeSport", "bikeChop", "bikeMotard", "mobDevice"}) {
        SceneObject* o = engine.FindByName(name);
        ASSERT_TRUE(o) << name;
        EXPECT_TRUE(o->GetComponent<BoxCollider>()) << name;
        EXPECT_TRUE(startScript::DemoSceneFor(name)) << name;
    }
    // The position is compared again after two seconds of frames, long enough for a bike left to
    // physics to roll or sink.
    Vec3 at = engine.FindByName("bikeSport")->Pose().Position();
    Frames(120);
    EXPECT_LT(Distance(engine.FindByName("bikeSport")->Pose().Position(), at), 1e-4f);
    auto* menu = dynamic_cast<startScript*>(engine.FindComponentByClass("startScript"));
    ASSERT_TRUE(menu && menu->menuCam && menu->mobileDevice);
    EXPECT_TRUE(menu->menuCam->GetComponent<Camera>() == Camera::Main());
    ExpectNoErrors();

    TapEscape();
    EXPECT_EQ(Scene(), "User");
    // Escape has left the menu, so it is loaded again to try the second way out.
    Load("BikeMenu");
    Frames(2);
    ASSERT_TRUE(Click("BikeMenuBack"));
    Frames(2);
    EXPECT_EQ(Scene(), "User");
    ExpectNoErrors();
}

}  // namespace
}  // namespace stuntway::testing
