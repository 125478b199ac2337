// The driving screen's layout at every window size the menu layout test knows: the readouts,
// the touch pads, the top buttons, the settings panel and the banner strip never overlap, all
// lie on screen, and no text sits under the banner (STUNTWAY_SHOTS_DIR keeps the pictures).
#include <map>

#include "core/time.h"
#include "game_flow/gameplay_controller.h"
#include "services/ads_manager.h"
#include "vehicles/driving_controls.h"
#include "vehicles/driving_hud.h"
#include "window/window_fixture.h"

namespace stuntway::testing {
namespace {

// What must never overlap while driving: every touch pad and button of the driving panel and
// every readout, each by its object's name.
const char* const kDrivingPieces[] = {
    "PauseButton", "SlowButton", "FastButton", "ReverseCamera", "SettingsToggle",  // buttons
    "Left", "Right", "Throttle", "Brake", "Handbrake", "Nitro",                       // pads
    "HealthLabel", "carhealth", "NitroLamp", "SignBadge", "Speedometer", "TimeText",  // readouts
    "CheckpointText", "CheckpointBar"};

bool Overlap(const Rect& a, const Rect& b) {
    const float e = 0.5f;   // shared edges are not an overlap
    return a.x + a.width > b.x + e && b.x + b.width > a.x + e && a.y + a.height > b.y + e &&
           b.y + b.height > a.y + e;
}

class DrivingLayoutTest : public WindowTest,
                          public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        auto [w, h] = GetParam();
        size = std::to_string(w) + "x" + std::to_string(h);
        ASSERT_NO_FATAL_FAILURE(OpenFirstLevel(11, "interstitial=none,review_request=error", w, h));
        Engine& engine = runtime->GetEngine();
        ASSERT_TRUE(FramesUntil([&] { return engine.ActiveSceneName() == "PlayMenu"; }, 20));
        ASSERT_TRUE(KarvoAdsManager::instance);
        // As the main menu does; the strip stays up into the gameplay scene.
        KarvoAdsManager::instance->showBanners();
        ASSERT_TRUE(FramesUntil([&] { return !Banners().empty(); }, 10)) << "the banner is up";
    }
    void TearDown() override {
        DrivingControls::scripted = {};
        Time::SetTimeScale(1);
        WindowTest::TearDown();
    }
    std::vector<UiElement> Elements() {
        return ResolveUi(float(Screen::Width()), float(Screen::Height()));
    }
    std::vector<Rect> Banners() {
        std::vector<Rect> out;
        for (const UiElement& e : Elements())
            if (e.object->Root().Name() == "AdCanvas" && e.object->Name().ends_with("Banner"))
                out.push_back(e.rect);
        return out;
    }
    // Every text of the game drawn now lies clear of the banner strips, at its font's height.
    void ExpectTextsClearOfBanners(const std::string& shot) {
        std::vector<Rect> banners = Banners();
        for (const UiElement& e : Elements()) {
            if (!e.text || e.text->text.empty() || e.object->Root().Name() == "AdCanvas") continue;
            float lineH = e.text->fontSize * e.scale, midY = e.rect.y + e.rect.height / 2;
            Rect line{e.rect.x, midY - lineH / 2, e.rect.width, lineH};
            for (const Rect& b : banners)
                EXPECT_FALSE(Overlap(line, b))
                    << shot << ": " << e.object->Name() << " under a banner";
        }
    }
    // The pieces (plus `extra`) are drawn, on screen, apart from each other and from the banner.
    void ExpectDrivingLaidOut(const std::string& shot, std::vector<std::string> extra = {}) {
        FramesUntil([] { return false; }, 0.6);   // the settings panel slides
        CaptureFrame<VarietyShot>(shot.c_str());
        std::map<std::string, Rect> drawn;
        for (const UiElement& e : Elements())
            if (e.object->Root().Name() == "PlayCanvas") drawn.emplace(e.object->Name(), e.rect);
        std::vector<std::string> names(std::begin(kDrivingPieces), std::end(kDrivingPieces));
        names.insert(names.end(), extra.begin(), extra.end());
        std::vector<std::pair<std::string, Rect>> pieces;
        for (const std::string& n : names) {
            auto it = drawn.find(n);
            if (it == drawn.end()) {
                ADD_FAILURE() << shot << ": " << n << " is not drawn";
                continue;
            }
            const Rect& r = it->second;
            EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= Screen::Width() + 0.5f &&
                        r.y + r.height <= Screen::Height() + 0.5f)
                << shot << ": " << n << " lies off screen";
            pieces.emplace_back(n, r);
        }
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            for (std::size_t j = i + 1; j < pieces.size(); ++j)
                EXPECT_FALSE(Overlap(pieces[i].second, pieces[j].second))
                    << shot << ": " << pieces[i].first << " overlaps " << pieces[j].first;
            for (const Rect& b : Banners())
                EXPECT_FALSE(Overlap(pieces[i].second, b)) << shot << ": " << pieces[i].first
                                                            << " lies under the banner";
        }
        ExpectTextsClearOfBanners(shot);
    }
    std::string size;
};

TEST_P(DrivingLayoutTest, ReadoutsPadsPanelAndBannerStayApart) {
    ExpectTextsClearOfBanners("showroom_" + size);
    ASSERT_TRUE(GCPlayUI::inst);
    GCPlayUI::inst->ModleSelctionBtn();
    DrivingControls::scripted.throttle = 1;
    DrivingControls::scripted.nitro = true;
    FramesUntil([] { return false; }, 1.0);
    // In a slow-motion stretch with the SLOW setting on, so that the sign is up too.
    Time::SetTimeScale(0.5f);
    GCPlayUI::inst->speedresuce();
    FramesUntil([] { return false; }, 0.2);
    ASSERT_NO_FATAL_FAILURE(ExpectDrivingLaidOut("hud_drive_" + size + ".png"));
    Handle<DrivingHud> hud = FindObjectOfType<DrivingHud>();
    EXPECT_TRUE(hud && (hud->Signs() & DrivingHud::SlowMotion));
    EXPECT_TRUE(hud && hud->nitroText && hud->nitroText->text == "NITRO ON");

    // The settings panel open: clear of the pedals (GAS and NITRO) and the top buttons.
    GCPlayUI::inst->toglee();
    ASSERT_NO_FATAL_FAILURE(ExpectDrivingLaidOut("hud_settings_" + size + ".png",
                                                 {"SettingsPanel"}));

    // The mirrored scheme: pedals left, steering right.
    Handle<DrivingControls> controls = FindObjectOfType<DrivingControls>();
    ASSERT_TRUE(controls);
    controls->SetControlScheme(1);
    GCPlayUI::inst->toglee();
    ASSERT_NO_FATAL_FAILURE(ExpectDrivingLaidOut("hud_mirrored_" + size + ".png",
                                                 {"SettingsPanel"}));
}

INSTANTIATE_TEST_SUITE_P(Sizes, DrivingLayoutTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080},
                                           std::pair{720, 1280}),
                         [](const auto& c) {
                             return std::to_string(c.param.first) + "x" +
                                    std::to_string(c.param.second);
                         });

}  // namespace
}  // namespace stuntway::testing
