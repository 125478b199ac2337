// The overlay facade: the pass, the global colour and what a backend receives.
#include <gtest/gtest.h>

#include "platform/overlay.h"

namespace stuntway {
namespace {

// Puts a recording backend behind the overlay facade and checks the items it receives between
// BeginPass and EndPass. The facade keeps a pointer to the fixture's recorder, so TearDown
// detaches it before the recorder is destroyed. It closes the pass first, because a test may leave
// one open.
struct OverlayTest : ::testing::Test {
    RecordingOverlay rec;
    void SetUp() override { Overlay::Use(&rec); }
    void TearDown() override {
        Overlay::EndPass();
        Overlay::Use(nullptr);
    }
};

TEST_F(OverlayTest, GlobalColourMultipliesTextAndBoxes) {
    Overlay::BeginPass();
    Overlay::SetColor(Color{0, 1, 0, 0.5f});
    OverlayStyle big = Overlay::LabelStyle();
    big.fontSize = 40;
    Overlay::Label({10, 20, 120, 80}, "42", big);
    Overlay::Box({10, 130, 320, 20}, "R - restart");
    Overlay::EndPass();
    ASSERT_EQ(rec.Items().size(), 2u);
    const OverlayItem& label = rec.Items()[0];
    EXPECT_EQ(label.kind, OverlayItem::Kind::Label);
    EXPECT_EQ(label.text, "42");
    EXPECT_FLOAT_EQ(label.style.fontSize, 40);
    // The global colour multiplies the style's own; white text therefore comes out as exactly the
    // global colour.
    EXPECT_EQ(label.style.textColor, (Color{0, 1, 0, 0.5f}));
    const OverlayItem& box = rec.Items()[1];
    EXPECT_EQ(box.kind, OverlayItem::Kind::Box);
    EXPECT_EQ(box.style.alignment, OverlayAnchor::UpperCenter);
    // Red is multiplied by 0. The alpha ends below the global 0.5 because the box's own alpha is
    // already less than 1.
    EXPECT_FLOAT_EQ(box.boxColor.r, 0);
    EXPECT_LT(box.boxColor.a, 0.5f);
}

TEST_F(OverlayTest, CallsOutsideThePassAreIgnoredAndTheColourResets) {
    // No pass is open yet, so this label must not reach the recorder.
    Overlay::Label({0, 0, 10, 10}, "early");
    EXPECT_TRUE(rec.Items().empty());
    Overlay::BeginPass();
    Overlay::SetColor(Color::Black());
    Overlay::EndPass();
    Overlay::BeginPass();
    EXPECT_EQ(Overlay::GetColor(), Color::White());
}

}  // namespace
}  // namespace stuntway
