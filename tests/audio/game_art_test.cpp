// The picture and clip registries, the game's pictures, and the names between the layers: every
// picture and clip the game's scenes and components name is one the game's art registered.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "app/runtime.h"
#include "art/game_art.h"
#include "art/names.h"
#include "core/log.h"
#include "game_flow/main_menu.h"
#include "platform/audio.h"
#include "platform/audio_clips.h"
#include "platform/pictures.h"
#include "platform/ui.h"
#include "vehicles/vehicle_sound.h"

namespace stuntway {
namespace {

// Clips and pictures are registered as functions and made on the first Find, and these tests pin
// what happens then: one making per name, the first registration kept, and a bad result refused
// with a single error line. The fixture captures the log and clears it before each test, so whole
// line counts can be compared. It does not empty the registries, so the tests' own entries carry a
// "test:" prefix to stay apart from the game's. The last test works from the other end: it loads
// scenes, gathers the names their components use, and asks the registries for each.
struct RegistryTest : ::testing::Test {
    void SetUp() override {
        Log::SetSink(nullptr);
        Log::StartCapture();
        Log::ClearCaptured();
    }
    void TearDown() override { Log::StopCapture(); }
};

TEST_F(RegistryTest, AClipIsMadeOnceOnFirstUseAndTheFirstRegistrationStands) {
    int made = 0;
    auto tone = [&made] {
        ++made;
        AudioClipData c;
        // The length is a marker: the rival registration below would give an empty clip, so 441
        // samples prove which function was run.
        c.samples.assign(441, 0.5f);
        return c;
    };
    ASSERT_TRUE(AudioClips::Register("test:tone", tone));
    EXPECT_FALSE(AudioClips::Register("test:tone", [] { return AudioClipData{}; }));
    EXPECT_TRUE(AudioClips::Has("test:tone"));
    EXPECT_EQ(made, 0) << "nothing is made before it is asked for";
    const AudioClipData* first = AudioClips::Find("test:tone");
    ASSERT_NE(first, nullptr);
    // The same address comes back, so the clip is stored once and not made or copied for each
    // caller.
    EXPECT_EQ(AudioClips::Find("test:tone"), first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(first->name, "test:tone") << "the registry names the clip";
    EXPECT_EQ(first->samples.size(), 441u) << "the first synthesiser stays";
    // A refused second registration is not an error and logs nothing.
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(RegistryTest, UnknownAndUnplayableClipsGiveNothingAndOneErrorLineEach) {
    struct Case {
        const char* name;
        int rate;
        std::vector<float> samples;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case breaks one rule. The NaN sits between two good samples, so looking at the ends
    // alone would miss it; a rate of 0 leaves the clip without a length; the long one has 488,000
    // samples at 8000 Hz, which is 61 seconds.
    const Case cases[] = {{"test:nan", 22050, {0, nan, 0}},
                          {"test:inf", 22050, {std::numeric_limits<float>::infinity()}},
                          {"test:empty", 22050, {}},
                          {"test:rate0", 0, {0.1f, 0.2f}},
                          {"test:long", 8000, std::vector<float>(8000 * 61, 0.1f)}};
    // Each function takes its own copy of the case, because it runs at the first Find, when this
    // loop is over.
    for (const Case& c : cases)
        AudioClips::Register(c.name, [c] {
            AudioClipData d;
            d.sampleRate = c.rate;
            d.samples = c.samples;
            return d;
        });
    for (const Case& c : cases) {
        // Asked twice on purpose: the second Find must give nothing again, and the count below
        // shows that it adds no second error line.
        EXPECT_EQ(AudioClips::Find(c.name), nullptr) << c.name;
        EXPECT_EQ(AudioClips::Find(c.name), nullptr) << c.name;
        EXPECT_EQ(Log::CountCaptured("audio: clip \"" + std::string(c.name) +
                                     "\" cannot be played"),
                  1)
            << c.name;
    }
    EXPECT_EQ(AudioClips::Find("test:nobody"), nullptr);
    EXPECT_EQ(AudioClips::Find("test:nobody"), nullptr);
    EXPECT_EQ(Log::CountCaptured("audio: no clip named \"test:nobody\""), 1);
    // Five unplayable clips and one unknown name make six lines in all, so nothing else was logged
    // on the way.
    EXPECT_EQ(Log::Captured().size(), std::size(cases) + 1);
}

TEST_F(RegistryTest, APictureIsPaintedOnceAndOneThatDoesNotFitItsSizeIsDropped) {
    int painted = 0;
    ASSERT_TRUE(Pictures::Register("test:dot", [&painted] {
        ++painted;
        PictureData p;
        p.width = 2;
        p.height = 1;
        // Two texels of four bytes each, red then blue: 2 * 1 * 4 = 8 bytes, exactly what the size
        // calls for.
        p.rgba = {255, 0, 0, 255, 0, 0, 255, 255};
        return p;
    }));
    EXPECT_FALSE(Pictures::Register("test:dot", [] { return PictureData{}; }));
    const PictureData* dot = Pictures::Find("test:dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(Pictures::Find("test:dot"), dot);
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(dot->width, 2);

    struct Case {
        const char* name;
        int w, h, border;
        std::size_t bytes;
    };
    // Most of these get past a plain byte count. A 4 by 4 picture needs 64 bytes and the short one
    // has 63, but -2 * -2 * 4 is 16, just what the negative one holds, and the empty one agrees
    // with its zero width. The border case has all its bytes, but borders of 5 on both sides need
    // 10 texels out of 8.
    const Case misfits[] = {{"test:short", 4, 4, 0, 4 * 4 * 4 - 1},
                            {"test:zero", 0, 4, 0, 0},
                            {"test:negative", -2, -2, 0, 16},
                            {"test:huge", 1 << 20, 1, 0, 4},
                            {"test:border", 8, 8, 5, 8 * 8 * 4}};
    for (const Case& c : misfits)
        Pictures::Register(c.name, [c] {
            PictureData p;
            p.width = c.w;
            p.height = c.h;
            p.border = c.border;
            p.rgba.assign(c.bytes, 255);
            return p;
        });
    for (const Case& c : misfits) {
        // The second Find must not paint or complain again; the total after the loop allows one
        // line for each misfit.
        EXPECT_EQ(Pictures::Find(c.name), nullptr) << c.name;
        EXPECT_EQ(Pictures::Find(c.name), nullptr) << c.name;
    }
    EXPECT_EQ(Log::Captured().size(), std::size(misfits)) << "one line per misfit";
    // An unknown name is the renderer's to draw plainly: no error.
    EXPECT_EQ(Pictures::Find("test:nobody"), nullptr);
    EXPECT_EQ(Log::Captured().size(), std::size(misfits));
}

TEST_F(RegistryTest, TheGamesPicturesPaintAtTheirSizesWithTheirSlicing) {
    RegisterGameArt();
    RegisterGameArt();   // every start calls it: a second call registers nothing twice
    // The flags are what the picture should carry: cover for the full-screen backgrounds, sliced
    // for pictures whose borders are kept apart when they are stretched.
    struct Case {
        const char* name;
        bool cover, sliced;
    };
    const Case cases[] = {
        {pictures::kButton, false, true},         {pictures::kRounded, false, true},
        {pictures::kLevelTile, false, true},      {pictures::kBar, false, true},
        {Pictures::kSliderFill, false, true},     {pictures::kCoin, false, false},
        {pictures::kLock, false, false},          {pictures::kRing, false, true},
        {pictures::kModeRamps, false, false},
        {pictures::kModeImpossible, false, false}, {pictures::kModeDeadly, false, false},
        {pictures::kBgSplash, true, false},       {pictures::kBgMenu0, true, false},
        {pictures::kBgMenu1, true, false},        {pictures::kBgMenu2, true, false},
        {pictures::kBgMenu3, true, false},        {pictures::kBgModes, true, false},
        {pictures::kBgLevels, true, false},       {pictures::kBgLoading, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureData* p = Pictures::Find(c.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->cover, c.cover);
        // A sliced picture needs both its border in texels and its border in units; for the others
        // at least one of them must be unset.
        EXPECT_EQ(p->border > 0 && p->borderUnits > 0, c.sliced);
        // Something is painted, and not everything is opaque unless it is a background.
        int opaque = 0, clear = 0;
        // Starts at byte 3 and steps by 4, so only alpha is read. Half-transparent texels count as
        // neither opaque nor clear.
        for (std::size_t i = 3; i < p->rgba.size(); i += 4) {
            opaque += p->rgba[i] == 255;
            clear += p->rgba[i] == 0;
        }
        EXPECT_GT(opaque, 0);
        // Works both ways: a background may not have a single fully clear texel, and every other
        // picture must have at least one.
        EXPECT_EQ(clear == 0, c.cover);
    }
    // Compares the painted bytes and not the addresses, since the two names are separate entries.
    EXPECT_EQ(Pictures::Find(Pictures::kSliderFill)->rgba, Pictures::Find(pictures::kBar)->rgba)
        << "slider fills look like the game's bars";
    // The message is built only when the check fails, so front() is not reached on an empty log.
    EXPECT_TRUE(Log::Captured().empty()) << Log::Captured().front().text;
}

// ---- the names between the layers --------------------------------------------------------------

// What the objects of every scene name: images' pictures, buttons' click sounds, sources' clips,
// the car sound's one-shots and the main menu's backgrounds.
struct NamesInUse {
    // Sets, because the same names turn up in scene after scene and each needs checking once.
    std::set<std::string> pictures, clips;

    void Collect(const Engine& engine) {
        // Persistent objects are kept in a list of their own, so walking the scene's roots alone
        // would miss the names they use. The lists are held by address, so neither is copied.
        auto roots = {&engine.PersistentRoots(), &engine.Roots()};
        for (const auto* list : roots)
            for (const auto& root : *list) {
                // The simulated ad networks draw their own panels, not the game's pictures.
                if (root->Name() == "AdCanvas") continue;
                Visit<Image>(*root, [&](Image& i) { AddPicture(i.sprite); });
                Visit<Button>(*root, [&](Button& b) { AddClip(b.clickSound); });
                Visit<AudioSource>(*root, [&](AudioSource& s) { AddClip(s.clip); });
                Visit<VehicleSound>(*root, [&](VehicleSound& v) {
                    for (const std::string& c : {v.startClip, v.gearClip, v.skidClip}) AddClip(c);
                });
                Visit<GCHCI>(*root, [&](GCHCI& m) {
                    for (const std::string& bg : m.bgs) AddPicture(bg);
                });
            }
    }
    template <class T, class F>
    static void Visit(SceneObject& root, F&& f) {
        // Looks for one component type at a time through the whole tree under the root; a new kind
        // of component that names art needs its own Visit line in Collect.
        std::vector<T*> found;
        root.GetComponentsInChildren(found, true);
        for (T* t : found) f(*t);
    }
    void AddPicture(const std::string& name) {
        // A component may name no picture at all. Blank names stay out, because each name in the
        // set is later looked up in the registry.
        if (!name.empty()) pictures.insert(name);
    }
    void AddClip(const std::string& name) {
        if (!name.empty()) clips.insert(name);
    }
};

TEST(GameArtNamesTest, EveryPictureAndClipTheScenesNameIsRegistered) {
    Log::SetSink(nullptr);
    RuntimeOptions o;
    o.memoryStore = true;
    o.seed = 7;
    // With the boot turned off, the test decides which scene is loaded and when.
    o.boot = false;
    Runtime runtime(o);
    Engine& engine = runtime.GetEngine();
    NamesInUse names;
    // The list is written by hand, so a new scene is covered only once it is added here.
    for (const char* scene : {"Bootstrap", "User", "PlayMenu", "ServiceTest", "Rewards",
                              "BikeMenu", "BikeSport"}) {
        engine.LoadScene(scene);
        // One frame runs after the load, so that the scene is active and its objects are in place
        // before the names are gathered.
        runtime.Frame(1.0f / 60.0f);
        // Stops the test at a scene that did not load; otherwise the names of the one before would
        // be gathered again and the gap would go unseen.
        ASSERT_EQ(engine.ActiveSceneName(), scene);
        names.Collect(engine);
    }
    // Enough is seen for the check to mean something: each kind of naming turned up.
    for (const char* expected : {pictures::kButton, pictures::kBgMenu3, pictures::kModeDeadly,
                                 pictures::kBgSplash})
        EXPECT_TRUE(names.pictures.count(expected)) << expected;
    for (const char* expected : {clips::kButtonClick, clips::kEngineIdle, clips::kSkid,
                                 clips::kWin, clips::kExplosion})
        EXPECT_TRUE(names.clips.count(expected)) << expected;

    for (const std::string& p : names.pictures) EXPECT_TRUE(Pictures::Has(p)) << "picture " << p;
    // Has answers from the registration alone, so the clips need not be synthesised for this
    // check.
    for (const std::string& c : names.clips) EXPECT_TRUE(AudioClips::Has(c)) << "clip " << c;
}

}  // namespace
}  // namespace stuntway
