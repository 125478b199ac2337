// The canvas's quick painting (shapes bounded to their areas, rows split over threads) against
// the plain way (every shape over the whole canvas on one thread): the same bytes for every
// picture the art registers, whatever the thread count; and areas taken from hostile bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "art/canvas.h"
#include "art/game_art.h"
#include "core/log.h"
#include "platform/pictures.h"

namespace stuntway {
namespace {

struct PlainGuard {
    explicit PlainGuard(bool plain) { art::Canvas::PaintPlainly(plain); }
    ~PlainGuard() { art::Canvas::PaintPlainly(false); }
};

void ExpectSame(const PictureData& a, const PictureData& b, const std::string& what) {
    EXPECT_EQ(a.width, b.width) << what;
    EXPECT_EQ(a.height, b.height) << what;
    EXPECT_EQ(a.border, b.border) << what;
    EXPECT_EQ(a.borderUnits, b.borderUnits) << what;
    EXPECT_EQ(a.cover, b.cover) << what;
    ASSERT_EQ(a.rgba.size(), b.rgba.size()) << what;
    std::size_t differ = 0, first = a.rgba.size();
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        if (a.rgba[i] != b.rgba[i] && differ++ == 0) first = i;
    EXPECT_EQ(differ, 0u) << what << ": first differing byte " << first << " (texel "
                          << first / 4 % std::max(a.width, 1) << ", "
                          << first / 4 / std::max(a.width, 1) << ")";
}

TEST(CanvasTest, EveryArtPicturePaintsTheSameBytesQuickAndPlain) {
    Log::SetSink(nullptr);
    RegisterGameArt();
    EXPECT_EQ(art::ArtPainter("no such picture"), nullptr);
    int compared = 0;
    for (const std::string& name : Pictures::Names()) {
        const PicturePainter* paint = art::ArtPainter(name);
        if (!paint) continue;
        PictureData plain, quick;
        {
            PlainGuard guard(true);
            plain = (*paint)();
        }
        quick = (*paint)();
        ExpectSame(plain, quick, name);
        ++compared;
    }
    EXPECT_GT(compared, 0) << "art registered no picture to compare";
}

// Overlapping translucent shapes on a canvas big enough to be split into many bands.
PictureData Layers(int threads) {
    art::Canvas c(640, 480);
    c.SetThreads(threads);
    c.Fill([](float x, float y) { return art::Rgba{x / 640, y / 480, 0.3f, 0.8f}; });
    c.Shape([](float x, float y) { return art::Circle(x, y, 300, 200, 170); },
            [](float x, float) {
                return art::Rgba{1, 0.5f, std::sin(x * 0.1f) * 0.5f + 0.5f, 0.6f};
            },
            c.Around(130, 30, 470, 370));
    c.Shape([](float x, float y) { return art::RoundedBox(x, y, 420, 300, 200, 120, 30); },
            [](float, float y) { return art::Rgba{0.1f, y / 480, 0.9f, 0.5f}; },
            c.Around(220, 180, 620, 420));
    c.Shape([](float, float y) { return 240.3f - y; },
            [](float x, float y) { return art::Rgba{art::Hash(int(x), int(y)), 0.2f, 0.1f, 0.4f}; },
            c.Around(0, 240.3f, 640, 480));
    return c.Finish();
}

TEST(CanvasTest, TheBytesDoNotDependOnTheThreadCount) {
    PictureData plain;
    {
        PlainGuard guard(true);
        plain = Layers(8);
    }
    for (int threads : {1, 2, 3, 7, 16, 64, 0, -5})
        ExpectSame(plain, Layers(threads), "threads " + std::to_string(threads));
}

TEST(CanvasTest, AShapeLeavesTexelsOutsideItsAreaAlone) {
    art::Canvas c(32, 16);
    // The shape would cover the whole canvas; its area holds it to columns 4..9, rows 2..5.
    c.Shape([](float, float) { return -1.0f; }, [](float, float) { return art::Hex(0xff0000); },
            art::Area{4, 2, 10, 6});
    PictureData p = c.Finish();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            bool inside = x >= 4 && x < 10 && y >= 2 && y < 6;
            EXPECT_EQ(p.rgba[(y * 32 + x) * 4 + 3], inside ? 255 : 0) << x << ", " << y;
        }
}

TEST(CanvasTest, AreasAroundHostileBoundsStayOnTheCanvas) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float l, t, r, b;
        art::Area want;
    };
    const Case cases[] = {
        {10, 5, 20, 8, {8, 3, 22, 10}},          // two texels of margin
        {-50, -50, 500, 500, {0, 0, 100, 50}},   // clipped to the canvas
        {nan, nan, nan, nan, {0, 0, 100, 50}},   // unknown bounds: the whole canvas
        {-inf, -inf, inf, inf, {0, 0, 100, 50}},
        {200, 80, 300, 90, {100, 50, 100, 50}},  // off the canvas: nothing
        {30, 20, 10, 5, {28, 18, 12, 7}},        // reversed: empty
    };
    art::Canvas c(100, 50);
    for (const Case& k : cases) {
        art::Area a = c.Around(k.l, k.t, k.r, k.b);
        EXPECT_EQ(a.x0, k.want.x0) << k.l;
        EXPECT_EQ(a.y0, k.want.y0) << k.t;
        EXPECT_EQ(a.x1, k.want.x1) << k.r;
        EXPECT_EQ(a.y1, k.want.y1) << k.b;
        // Painting an empty or clipped area never touches memory outside the canvas.
        c.Shape([](float, float) { return -1.0f; }, [](float, float) { return art::Hex(0xffffff); },
                a);
    }
    c.Shape([](float, float) { return -1.0f; }, [](float, float) { return art::Hex(0xffffff); },
            art::Area{-1000, -1000, 1000, 1000});
    EXPECT_EQ(c.Finish().rgba.size(), 100u * 50u * 4u);
}

}  // namespace
}  // namespace stuntway
