// A picture whose pixels went to a renderer keeps its size and layout, and is painted again for
// the next renderer that asks.
#include <gtest/gtest.h>

#include "platform/pictures.h"

namespace stuntway::testing {
namespace {

int gPainted = 0;

PictureData Striped() {
    ++gPainted;
    PictureData p;
    p.width = 4;
    p.height = 2;
    p.border = 1;
    p.borderUnits = 6;
    for (int i = 0; i < 4 * 2 * 4; ++i) p.rgba.push_back(static_cast<std::uint8_t>(i * 7));
    return p;
}

TEST(PicturesRelease, PixelsGoAfterUploadAndComeBackOnTheNextFind) {
    gPainted = 0;
    ASSERT_TRUE(Pictures::Register("test:release", Striped));
    // Not found yet: nothing to let go, and the first find paints once.
    Pictures::ReleasePixels("test:release");
    Pictures::ReleasePixels("test:no such picture");
    const PictureData* p = Pictures::Find("test:release");
    ASSERT_TRUE(p);
    EXPECT_EQ(gPainted, 1);
    ASSERT_EQ(p->rgba, Striped().rgba);
    gPainted = 1;

    Pictures::ReleasePixels("test:release");
    EXPECT_TRUE(p->rgba.empty());
    EXPECT_EQ(p->rgba.capacity(), 0u) << "the memory itself goes";
    EXPECT_EQ(p->width, 4);
    EXPECT_EQ(p->height, 2);
    EXPECT_EQ(p->border, 1);
    EXPECT_EQ(p->borderUnits, 6);
    Pictures::ReleasePixels("test:release");  // twice is once

    const PictureData* again = Pictures::Find("test:release");
    EXPECT_EQ(again, p) << "the same picture, still valid";
    EXPECT_EQ(gPainted, 2);
    EXPECT_EQ(p->rgba, Striped().rgba);
    gPainted = 2;
    EXPECT_EQ(Pictures::Find("test:release"), p);
    EXPECT_EQ(gPainted, 2) << "kept again until let go again";
}

// A painter that paints a bad picture on the second go: no read past its pixels.
TEST(PicturesRelease, ABadRepaintIsTurnedDown) {
    static int calls = 0;
    ASSERT_TRUE(Pictures::Register("test:release bad", [] {
        PictureData p;
        p.width = p.height = 2;
        p.rgba.assign(++calls == 1 ? 16 : 3, 9);
        return p;
    }));
    ASSERT_TRUE(Pictures::Find("test:release bad"));
    Pictures::ReleasePixels("test:release bad");
    EXPECT_EQ(Pictures::Find("test:release bad"), nullptr);
}

// Only a registered picture can be marked as shown briefly, and marking one marks no other.
TEST(PicturesRelease, OnlyMarkedPicturesAreShownBriefly) {
    ASSERT_TRUE(Pictures::Register("test:brief", Striped));
    ASSERT_TRUE(Pictures::Register("test:brief other", Striped));
    EXPECT_FALSE(Pictures::ShownBriefly("test:brief"));
    Pictures::MarkShownBriefly("test:brief");
    Pictures::MarkShownBriefly("test:brief no such picture");
    Pictures::MarkShownBriefly("test:brief");  // twice is once
    struct Case {
        const char* name;
        bool brief;
    } cases[] = {{"test:brief", true},
                 {"test:brief other", false},
                 {"test:brief no such picture", false},
                 {"test:brie", false},
                 {"", false}};
    for (const Case& c : cases) EXPECT_EQ(Pictures::ShownBriefly(c.name), c.brief) << c.name;
}

}  // namespace
}  // namespace stuntway::testing
