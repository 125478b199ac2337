// What the interface pass reads from a picture before upload: a centre of one colour is drawn
// without its texture, and opaque texels without blending, so a wrong answer shows on screen.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "backends/sdl_gl/sprites.h"
#include "platform/pictures.h"

namespace stuntway {
namespace {

using Texel = std::array<std::uint8_t, 4>;

// A 16 x 16 nine-sliced picture with a 4-texel border: transparent border, `centre` inside.
PictureData Framed(Texel centre) {
    PictureData p;
    p.width = p.height = 16;
    p.border = 4;
    p.rgba.assign(16 * 16 * 4, 0);
    // Texels 4 to 11 each way get the colour, an 8 x 8 centre; the rest keeps the zeros, alpha
    // included.
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            for (int k = 0; k < 4; ++k) p.rgba[(y * 16 + x) * 4 + k] = centre[k];
    return p;
}

// Rows follow one another with four bytes a texel. There is no range check: x and y must lie
// inside the picture.
void Set(PictureData& p, int x, int y, Texel t) {
    for (int k = 0; k < 4; ++k) p.rgba[(y * p.width + x) * 4 + k] = t[k];
}

TEST(CentreLookTest, OneColourOnlyWhenEveryTexelTheFilterReadsIsEqual) {
    const Texel red{200, 30, 30, 255};
    struct Case {
        const char* what;
        PictureData picture;
        bool solid, opaque;
    };
    // The border texels next to the centre are read by filtering, so they count as centre.
    PictureData ringed = Framed(red);
    // Paints the two border texels on each side of the centre, so red covers 2 to 13 each way, 12
    // x 12 texels. The cases below are copies of this picture with one thing changed.
    for (int i = 2; i < 14; ++i)
        for (int j : {2, 3, 12, 13}) {
            Set(ringed, i, j, red);
            Set(ringed, j, i, red);
        }
    PictureData oddTexel = ringed;
    // Blue is 31 instead of 30: the comparison has no tolerance. Alpha stays 255, so the centre is
    // still opaque though not solid.
    Set(oddTexel, 9, 6, {200, 30, 31, 255});
    PictureData oddAtEdge = ringed;
    // Column 2 is the outermost one the filter reads, so this texel must count.
    Set(oddAtEdge, 2, 8, {0, 0, 0, 255});
    PictureData oddInBorder = ringed;
    // Column 1 is one step beyond what is read, so a transparent texel there changes neither
    // answer.
    Set(oddInBorder, 1, 8, {0, 0, 0, 0});
    PictureData gradient = ringed;
    // Red runs from 20 to 130 by row, within a byte, and alpha stays full.
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x)
            Set(gradient, x, y, {static_cast<std::uint8_t>(y * 10), 0, 0, 255});
    PictureData translucent = ringed;
    // The alpha is the same everywhere, so this is one colour and yet needs blending.
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x) Set(translucent, x, y, {200, 30, 30, 128});
    PictureData whole;
    whole.width = 3;
    whole.height = 2;
    for (int i = 0; i < 6; ++i) whole.rgba.insert(whole.rgba.end(), {9, 8, 7, 255});
    PictureData wholeOdd = whole;
    // Byte 23 is the alpha of the sixth and last texel, so a scan that stops early would miss it.
    // One step below 255 already ends both answers.
    wholeOdd.rgba[4 * 5 + 3] = 254;
    PictureData negativeBorder = whole;
    negativeBorder.border = -5;
    PictureData noCentre = ringed;
    // Two borders of 8 use up all 16 texels.
    noCentre.border = 8;
    PictureData hugeBorder = ringed;
    // Twice this border is 2^31, one more than a 32-bit int holds, so a centre size worked out
    // carelessly in int would overflow.
    hugeBorder.border = 1 << 30;
    PictureData shortPixels = ringed;
    // One texel is missing, 1020 bytes for 1024; the size has to be checked before the pixels are
    // read.
    shortPixels.rgba.resize(shortPixels.rgba.size() - 4);
    const Case cases[] = {
        {"uniform centre and ring", ringed, true, true},
        {"one texel off by one", oddTexel, false, true},
        {"odd texel the filter reads at the edge", oddAtEdge, false, true},
        {"odd texel deeper in the border", oddInBorder, true, true},
        {"transparent border next to the centre", Framed(red), false, false},
        {"gradient", gradient, false, true},
        {"translucent centre", translucent, true, false},
        {"no border: the whole picture", whole, true, true},
        {"no border, one texel differs", wholeOdd, false, false},
        {"negative border counts as none", negativeBorder, true, true},
        {"border leaves no centre", noCentre, false, false},
        {"huge border", hugeBorder, false, false},
        {"pixels short of the size", shortPixels, false, false},
    };
    for (const Case& c : cases) {
        const sdl_gl::CentreLook look = sdl_gl::LookOfCentre(c.picture);
        EXPECT_EQ(look.solid, c.solid) << c.what;
        EXPECT_EQ(look.opaque, c.opaque) << c.what;
        // Without a single colour the result must be all zeros, not the first texel's colour.
        if (!look.solid) {
            EXPECT_EQ(look.rgba, (Texel{0, 0, 0, 0})) << c.what;
        }
    }
    EXPECT_EQ(sdl_gl::LookOfCentre(ringed).rgba, red);
    EXPECT_EQ(sdl_gl::LookOfCentre(translucent).rgba, (Texel{200, 30, 30, 128}));
    EXPECT_EQ(sdl_gl::LookOfCentre(whole).rgba, (Texel{9, 8, 7, 255}));

    // The renderer's own stand-in: rounded, so not opaque, but its centre is plain white.
    const PictureData fallback = sdl_gl::RoundedFallback();
    const sdl_gl::CentreLook look = sdl_gl::LookOfCentre(fallback);
    EXPECT_TRUE(look.solid);
    // This is about the centre alone; IsOpaque looks at the whole picture and says no to the same
    // fallback in the next test.
    EXPECT_TRUE(look.opaque);
    EXPECT_EQ(look.rgba, (Texel{255, 255, 255, 255}));
}

TEST(CentreLookTest, OpaqueOnlyWhenEveryTexelIsAndThePixelsFit) {
    PictureData whole;
    whole.width = 2;
    whole.height = 1;
    whole.rgba = {1, 2, 3, 255, 4, 5, 6, 255};
    EXPECT_TRUE(sdl_gl::IsOpaque(whole));
    // The last byte is the second texel's alpha.
    whole.rgba[7] = 254;
    EXPECT_FALSE(sdl_gl::IsOpaque(whole));
    whole.rgba.push_back(255);
    EXPECT_FALSE(sdl_gl::IsOpaque(whole));
    // A picture without pixels must not pass just because no translucent texel was found.
    EXPECT_FALSE(sdl_gl::IsOpaque(PictureData{}));
    EXPECT_FALSE(sdl_gl::IsOpaque(sdl_gl::RoundedFallback()));
}

}  // namespace
}  // namespace stuntway
