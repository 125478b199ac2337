// The gameplay scene's levels: every level root is listed and named, only the chosen track is
// built with the scene, and a level switched on later is built then, with its failure volume
// wired to the scene's revive offer.
#include "core/engine.h"
#include "game_flow/failure.h"
#include "game_flow/saved_keys.h"
#include "menu_fixture.h"
#include "track/track_builder.h"

namespace stuntway::testing {
namespace {

class PlayMenuLevelsTest : public MenuTest {
protected:
    GCPlayUI& Open(int mode, int level) {
        Settings::SetInt(keys::kMode, mode);
        Settings::SetInt(keys::kLevelNumber, level);
        runtime->GetEngine().LoadScene("PlayMenu");
        Run(3.0 / 60.0);
        EXPECT_EQ(Scene(), "PlayMenu");
        return *GCPlayUI::inst;
    }
    static GCFailScript* FailOf(SceneObject& track) {
        SceneObject* volume = track.FindChild("FailVolume");
        return volume ? volume->GetComponent<GCFailScript>() : nullptr;
    }
};

TEST_F(PlayMenuLevelsTest, OnlyTheChosenTrackIsBuiltWithTheScene) {
    struct Case {
        int mode, level;
    };
    for (const Case c : {Case{0, 3}, Case{1, 0}, Case{2, 14}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        GCPlayUI& ui = Open(c.mode, c.level);
        const std::vector<Handle<SceneObject>>* lists[3] = {&ui.levels, &ui.levels2, &ui.levels3};
        for (int m = 0; m < 3; ++m) {
            ASSERT_EQ(lists[m]->size(), static_cast<std::size_t>(kLevelsPerMode));
            for (int k = 0; k < kLevelsPerMode; ++k) {
                SceneObject& track = *(*lists[m])[static_cast<std::size_t>(k)];
                char name[32];
                std::snprintf(name, sizeof name, "Level %d-%02d", m, k);
                EXPECT_EQ(track.Name(), name);
                const bool chosen = m == c.mode && k == c.level;
                EXPECT_EQ(track.ChildCount() > 0, chosen) << name;
                EXPECT_EQ(track.ActiveSelf(), chosen) << name;
            }
        }
        SceneObject& chosen = *(*lists[c.mode])[static_cast<std::size_t>(c.level)];
        GCFailScript* fail = FailOf(chosen);
        ASSERT_NE(fail, nullptr);
        EXPECT_EQ(GCFailScript::inst.TryGet(), fail);
        if (c.mode == 2) {
            // The deadly start marker of the chosen level places the respawn point.
            SceneObject* imp = chosen.FindChild("imp");
            ASSERT_NE(imp, nullptr);
            EXPECT_EQ(ui.dummy->Pose().Position(), imp->Pose().Position());
        }
    }
}

TEST_F(PlayMenuLevelsTest, ALevelSwitchedOnLaterIsBuiltAndItsFailureVolumeOffersTheRevive) {
    GCPlayUI& ui = Open(1, 2);
    ui.ModleSelctionBtn();   // driving: the controls and the chase camera are up
    Run(1.0 / 60.0);
    GCFailScript* chosenFail = FailOf(*ui.levels2[2]);
    ASSERT_NE(chosenFail, nullptr);

    SceneObject& later = *ui.levels2[9];
    ASSERT_EQ(later.ChildCount(), 0u);
    ui.levels2[2]->SetActive(false);
    later.SetActive(true);
    ASSERT_GT(later.ChildCount(), 0u);
    GCFailScript* fail = FailOf(later);
    ASSERT_NE(fail, nullptr);
    EXPECT_EQ(GCFailScript::inst.TryGet(), fail);
    EXPECT_EQ(fail->FailPanel, chosenFail->FailPanel);
    EXPECT_EQ(fail->revivePanel, chosenFail->revivePanel);
    EXPECT_EQ(fail->rcpanel, ui.RcPanel);
    EXPECT_EQ(fail->rccam, ui.rccam);
    EXPECT_EQ(fail->revivefill, chosenFail->revivefill);
    EXPECT_TRUE(fail->FailPanel && fail->revivePanel && fail->revivefill && ui.rccam);

    // A car falling into it: the controls go and the offer comes up.
    Log::ClearCaptured();
    ColliderHit hit;
    hit.tag = "Player";
    runtime->GetEngine().SendNotice(fail->Object(), ContactNotice::TriggerEnter, hit);
    Run(0.6);
    EXPECT_FALSE(ui.RcPanel->ActiveSelf());
    EXPECT_TRUE(fail->OfferRunning());
    EXPECT_TRUE(fail->revivePanel->ActiveSelf());
}

}  // namespace
}  // namespace stuntway::testing
