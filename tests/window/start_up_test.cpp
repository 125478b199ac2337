// The start of a windowed run: the game set up beside the window, the overlay's GL side made
// with the first frame that draws on it, the environment left as it was, font files read whole.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "backends/sdl_gl/font_cache.h"
#include "backends/sdl_gl/sdl_window.h"
#include "platform/overlay.h"
#include "window/window_fixture.h"

namespace stuntway {
namespace {

// Draws a white label over the top-left quarter once `from` frames have gone by.
class LabelProbe : public Component {
    SW_COMPONENT(LabelProbe)
public:
    static void Describe(Describer<LabelProbe>&) {}
    int from = 0;
    // Counts the OnOverlay calls so far. The test below puts up `from` on the fresh component
    // before the first frame, so the count starts at 0.
    int frames = 0;
    void OnOverlay() override {
        // The increment happens after the compare: with `from` 0 the first call draws, and with
        // `from` 3 the calls that see 0, 1 and 2 return and the fourth draws.
        if (frames++ < from) return;
        OverlayStyle style;
        style.fontSize = 64;
        style.wordWrap = false;
        // This box (x 4 to 303, y 4 to 83) is the one WhiteInLabel scans, so the two must change
        // together.
        Overlay::Label({4, 4, 300, 80}, "MMMM", style);
    }
};

class StartUpTest : public testing::WindowTest {
protected:
    // A failed ASSERT in a helper returns from the helper only, which is why callers wrap this in
    // ASSERT_NO_FATAL_FAILURE too.
    void OpenSmall() {
        RuntimeOptions o;
        o.boot = false;
        WindowLoopOptions wo;
        wo.width = 320;
        wo.height = 180;
        ASSERT_NO_FATAL_FAILURE(OpenWindow(o, wo));
    }
    // Near-white pixels in the label's box (top-left origin).
    static int WhiteInLabel(const testing::VarietyShot& s) {
        int n = 0;
        // Both loops also stop at the picture's own edge, so a capture smaller than the label's
        // box is not read past its end.
        for (int y = 4; y < 84 && y < s.h; ++y)
            for (int x = 4; x < 304 && x < s.w; ++x) {
                const std::uint8_t* c = &s.px[(static_cast<std::size_t>(y) * s.w + x) * 4];
                if (c[0] > 200 && c[1] > 200 && c[2] > 200) ++n;
            }
        return n;
    }
};

TEST_F(StartUpTest, OverlayTextShowsOnTheFirstFrameThatDrawsAny) {
    // From the window's first frame, and after frames that drew nothing on the overlay.
    for (int from : {0, 3}) {
        SCOPED_TRACE("label from frame " + std::to_string(from));
        ASSERT_NO_FATAL_FAILURE(OpenSmall());
        CreateObject("Label").AddComponent<LabelProbe>().from = from;
        // These captures use up the calls that draw nothing, so the one after the loop is the
        // first with text. With `from` 0 the loop is skipped and that capture is the window's
        // first.
        for (int i = 0; i < from; ++i) {
            auto before = CaptureFrame<testing::VarietyShot>(nullptr);
            EXPECT_EQ(WhiteInLabel(before), 0) << "nothing is drawn yet";
        }
        auto shot = CaptureFrame<testing::VarietyShot>("start_up_overlay.png");
        EXPECT_GT(WhiteInLabel(shot), 400) << "the label's letters are white, not blank or black";
        // Called by hand so that the next round opens a window anew. The framework calls it again
        // after the test body, so it has to bear a second call.
        TearDown();
    }
}

TEST_F(StartUpTest, GameSetUpBesideTheWindowRunsOnAWorkerAndFailsTheOpeningWithoutARuntime) {
    RuntimeOptions o;
    o.boot = false;
    o.memoryStore = true;
    WindowLoopOptions wo;
    wo.width = 320;
    wo.height = 180;
    wo.vsync = false;
    // Empty until the set-up has run, which tells "never called" apart from "called on the wrong
    // thread".
    std::optional<std::thread::id> setUpOn;
    std::string error;
    // The callback keeps the Runtime in the fixture's `runtime` and hands back a bare pointer, so
    // ownership stays with the fixture. It writes locals by reference, and they are read once Open
    // has returned.
    loop = WindowLoop::Open(
        [&] {
            setUpOn = std::this_thread::get_id();
            runtime = std::make_unique<Runtime>(o);
            return runtime.get();
        },
        wo, &error);
    ASSERT_TRUE(loop) << error;
    ASSERT_TRUE(setUpOn);
    EXPECT_NE(*setUpOn, std::this_thread::get_id());
    EXPECT_TRUE(loop->Frame());
    EXPECT_GT(Screen::Width(), 0) << "the window set the screen size";
    TearDown();

    // Emptied so that the text compared below can only come from the second opening.
    error.clear();
    // The cast gives the lambda the return type Runtime*; a bare nullptr would make it
    // std::nullptr_t.
    loop = WindowLoop::Open([] { return static_cast<Runtime*>(nullptr); }, wo, &error);
    EXPECT_FALSE(loop);
    EXPECT_EQ(error, "the game could not be set up");
}

TEST_F(StartUpTest, StartingTheVideoLeavesTheComposeChoiceAsItWas) {
    const char* kept = std::getenv("XCOMPOSEFILE");
    // Copied because setenv may invalidate the text getenv points to. After this `kept` only tells
    // whether the variable was set at all, since unset and empty are restored differently.
    const std::string saved = kept ? kept : "";
    for (const char* chosen : {static_cast<const char*>(nullptr), "/usr/share/compose-of-mine"}) {
        SCOPED_TRACE(chosen ? chosen : "none chosen");
        if (chosen) setenv("XCOMPOSEFILE", chosen, 1);
        else unsetenv("XCOMPOSEFILE");
        std::string error;
        ASSERT_TRUE(sdl_gl::SdlWindow::StartVideo(&error)) << error;
        ASSERT_TRUE(sdl_gl::SdlWindow::StartVideo(&error)) << "a second start is harmless";
        const char* after = std::getenv("XCOMPOSEFILE");
        if (chosen) {
            ASSERT_NE(after, nullptr);
            EXPECT_STREQ(after, chosen);
        } else {
            EXPECT_EQ(after, nullptr);
        }
        // Shuts SDL down so that the next round's first StartVideo really starts the video again.
        SDL_Quit();
    }
    if (kept) setenv("XCOMPOSEFILE", saved.c_str(), 1);
    else unsetenv("XCOMPOSEFILE");
}

TEST_F(StartUpTest, FontFilesThatAreNoFontAreRefusedAndARealOneLoads) {
    ASSERT_NO_FATAL_FAILURE(OpenSmall());   // the atlas texture needs a context
    // The process id keeps test runs going on side by side out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("stuntway-fonts-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string empty = (dir / "empty.ttf").string();
    const std::string junk = (dir / "junk.ttf").string();
    std::ofstream(empty, std::ios::binary).flush();
    std::ofstream(junk, std::ios::binary) << std::string(4096, 'x');
    const std::string real = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // A real face cut short: its table directory points past the end.
    const std::string cut = (dir / "cut.ttf").string();
    {
        std::ifstream in(real, std::ios::binary);
        std::string head(2000, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        // gcount is what was really read, so a source shorter than 2000 bytes adds no zero padding
        // to the cut file.
        std::ofstream(cut, std::ios::binary) << head.substr(0, static_cast<std::size_t>(in.gcount()));
    }
    struct Case {
        std::string path;
        bool loads;
    };
    for (const Case& c : {Case{(dir / "missing.ttf").string(), false}, Case{empty, false},
                          Case{dir.string(), false}, Case{junk, false}, Case{cut, false},
                          Case{real, true}}) {
        SCOPED_TRACE(c.path);
        // A fresh cache for each case, so Loaded() tells of this file alone.
        sdl_gl::FontCache fonts;
        EXPECT_EQ(fonts.Load(c.path, c.path), c.loads);
        EXPECT_EQ(fonts.Loaded(), c.loads);
        if (c.loads) {
            EXPECT_GT(fonts.Width(false, 20, "Stuntway"), 20);
        }
    }
    std::filesystem::remove_all(dir);
}

// The atlas starts small and doubles when a frame's text overflows it; each glyph reaches the
// texture with a clear border, so filtering at a quad's edge never picks up a neighbour.
TEST_F(StartUpTest, TheFontAtlasGrowsOnceFullAndGlyphsLandWithClearBorders) {
    ASSERT_NO_FATAL_FAILURE(OpenSmall());
    sdl_gl::FontCache fonts;
    ASSERT_TRUE(fonts.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    const int first = fonts.AtlasSize();
    sdl_gl::GlyphQuad q{};
    // Large glyphs until the small atlas is full.
    int size = 120;
    bool full = false;
    // The size grows by one each round (120, 121, ...), so no pair of size and letter comes up
    // twice and no request can be met by an earlier glyph. The 400 rounds bound the search.
    for (int round = 0; round < 400 && !full; ++round, ++size)
        for (std::uint32_t cp = 'A'; cp <= 'Z' && !full; ++cp)
            full = !fonts.Glyph(false, size, cp, q);
    ASSERT_TRUE(full) << "the small atlas never filled";
    // Growth is looked for only after a new frame begins, not at the request that found no room.
    fonts.BeginFrame();
    EXPECT_EQ(fonts.AtlasSize(), 2 * first);

    ASSERT_TRUE(fonts.Glyph(true, 64, 'W', q)) << "room again after growing";
    // Overwrites W's quad: every check below is about the M, with W's ink already in the atlas.
    ASSERT_TRUE(fonts.Glyph(true, 64, 'M', q));
    fonts.Upload();
    const int n = fonts.AtlasSize();
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(n) * n, 0);
    glBindTexture(GL_TEXTURE_2D, fonts.Texture());
    // Rows are packed tight to match the n * n buffer; the default alignment of 4 would pad them
    // whenever n is no multiple of 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Rounds to the nearest texel, since a float product just under a whole number would lose one
    // if cut off.
    auto texel = [n](float uv) { return static_cast<int>(std::lround(uv * n)); };
    const int x0 = texel(q.u0), x1 = texel(q.u1), y0 = texel(q.v0), y1 = texel(q.v1);
    // The border check reads column x0 - 1 and column x1, and the same for rows, so the glyph may
    // not touch the atlas's edge.
    ASSERT_GT(x0, 0);
    ASSERT_GT(y0, 0);
    ASSERT_LT(x1, n);
    ASSERT_LT(y1, n);
    EXPECT_EQ(x1 - x0, static_cast<int>(q.x1 - q.x0)) << "the quad's texels are the glyph's";
    auto at = [&](int x, int y) { return texels[static_cast<std::size_t>(y) * n + x]; };
    int inked = 0, border = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) inked += at(x, y) > 0;
    // The rows above and below take in the corners, and the next loop adds the sides without them.
    // A 10 by 10 glyph gives 2 * 12 + 2 * 10 = 44 texels, each counted once; as none is negative,
    // a sum of 0 means all are clear.
    for (int x = x0 - 1; x <= x1; ++x) border += at(x, y0 - 1) + at(x, y1);
    for (int y = y0; y < y1; ++y) border += at(x0 - 1, y) + at(x1, y);
    EXPECT_GT(inked, (x1 - x0) * (y1 - y0) / 4) << "the M is drawn";
    EXPECT_EQ(border, 0) << "the texels around the M are clear";
}

}  // namespace
}  // namespace stuntway
