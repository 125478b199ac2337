// Overlay labels fall into lines at newlines and spaces; a word is never cut inside.
#include <gtest/gtest.h>

#include <imgui.h>

#include <string>
#include <vector>

#include "backends/sdl_gl/overlay_lines.h"

namespace stuntway::sdl_gl {
namespace {

// Splits text into overlay lines with ImGui's default font and compares the resulting strings. It
// needs no window, only an ImGui context, which must exist before the font is added; the atlas
// must be built before a width is measured. Width measures text without wrapping, so tests can
// size a box from the font itself.
struct OverlayLinesTest : ::testing::Test {
    ImGuiContext* context = nullptr;
    ImFont* font = nullptr;
    void SetUp() override {
        context = ImGui::CreateContext();
        font = ImGui::GetIO().Fonts->AddFontDefault();
        ImGui::GetIO().Fonts->Build();
    }
    // The context owns the font atlas, so this frees the font as well.
    void TearDown() override { ImGui::DestroyContext(context); }

    float Width(const char* s, float size) const {
        // The huge maximum width and the wrap width of 0 keep the text on one line, so x is its
        // full width.
        return font->CalcTextSizeA(size, 1e9f, 0, s).x;
    }
    std::vector<std::string> Lines(const std::string& text, float size, float wrap) const {
        std::vector<std::string> out;
        // A line is a pair of offsets into the text, with the end just past its last character.
        for (const OverlayLine& l : OverlayLines(*font, size, text, wrap))
            out.push_back(text.substr(l.begin, l.end - l.begin));
        return out;
    }
};

TEST_F(OverlayLinesTest, AWordWiderThanTheBoxStaysWholeOnItsLine) {
    const float size = 40;
    const float box = 100;
    ASSERT_GT(Width("MOTOVRAK", size), box);   // the fixture really is too wide for the box
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // Spaces at a break or at either end of the text belong to no line.
    const Case cases[] = {
        {"MOTOVRAK", {"MOTOVRAK"}},
        {"A MOTOVRAK B", {"A", "MOTOVRAK", "B"}},
        {"MOTOVRAK MOTOVRAK", {"MOTOVRAK", "MOTOVRAK"}},
        {"  MOTOVRAK  ", {"MOTOVRAK"}},
        {"MOTOVRAK\nA", {"MOTOVRAK", "A"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.text, size, box), c.lines) << c.text;
}

TEST_F(OverlayLinesTest, BreaksAtSpacesAndNewlinesOnly) {
    const float size = 13;
    // Room for "aa bb" and not for "aa bb cc".
    const float box = (Width("aa bb", size) + Width("aa bb cc", size)) / 2;
    EXPECT_EQ(Lines("aa bb cc", size, box), (std::vector<std::string>{"aa bb", "cc"}));
    // A wrap width of 0 means no limit, so only newlines split the text.
    EXPECT_EQ(Lines("aa bb cc", size, 0), (std::vector<std::string>{"aa bb cc"}));
    // An empty line between two newlines is kept, but a newline at the very end adds none.
    EXPECT_EQ(Lines("ab\n\ncd", size, 0), (std::vector<std::string>{"ab", "", "cd"}));
    EXPECT_EQ(Lines("ab\n", size, box), (std::vector<std::string>{"ab"}));
    EXPECT_TRUE(Lines("", size, box).empty());
    // Multi-byte letters are never cut either.
    EXPECT_EQ(Lines("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 40, 10).size(), 1u);
}

}  // namespace
}  // namespace stuntway::sdl_gl
