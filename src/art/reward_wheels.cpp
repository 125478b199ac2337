/*
 * Describes the faces of the reward wheels as data and paints them, along with the rim, hub and
 * pointer. PaintDisc turns a WheelFace into a picture: coloured sectors, then dividers, then each
 * sector's label and icon. Angles run counter-clockwise from the top, and sector i is centred at
 * firstCentre plus i steps, a rule that colours, dividers and labels must share to stay aligned.
 * The faces live in function-local statics, so the registered painters and callers can hold
 * references to them.
 */
#include "art/reward_wheels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "art/reward_names.h"
#include "core/math.h"

namespace stuntway::art {
namespace {

constexpr int kDiscSize = 512;
// With the centre at 256, the disc's radius of 228 leaves 28 texels on each side for the rim.
constexpr float kCentre = kDiscSize / 2.0f;
constexpr float kRadius = 228;       ///< texels; the rim picture covers the edge beyond it

// Angle counter-clockwise from the top, in radians in [0, 2 pi), of a texel offset (y down).
float AngleFromTop(float dx, float dy) {
    // Swapping and negating the arguments puts zero at the top: an offset of (-1, 0), to the left,
    // gives pi / 2, while (1, 0) gives -pi / 2, which becomes 3 pi / 2.
    float a = std::atan2(-dx, -dy);
    return a < 0 ? a + 2 * kPi : a;
}

// The unit vector from the centre towards a sector's middle (y down).
P2 Outward(float angle) { return {-std::sin(angle), -std::cos(angle)}; }

// The face needs at least one sector, because the shade looks one up for the texels of the disc.
PictureData PaintDisc(const WheelFace& face) {
    Canvas p(kDiscSize, kDiscSize);
    const int n = static_cast<int>(face.sectors.size());
    const float step = 2 * kPi / static_cast<float>(std::max(n, 1));
    // firstCentre is in degrees and marks the middle of sector 0, not its edge.
    const float first = face.firstCentre * kDeg2Rad;
    auto sectorAt = [&](float x, float y) {
        float a = AngleFromTop(x - kCentre, y - kCentre) - first;
        // Rounds to the nearest sector centre, then wraps. With 8 sectors and first at -67.5
        // degrees, a texel at 350 degrees gives 417.5 / 45 + 0.5 = 9.78, so 9 and then 1, whose
        // centre is at -22.5.
        int i = static_cast<int>(std::floor(a / step + 0.5f)) % std::max(n, 1);
        // In C++ the remainder of a negative number is negative, which happens when first is
        // positive and the texel lies well before it.
        return i < 0 ? i + n : i;
    };
    p.Shape([](float x, float y) { return Circle(x, y, kCentre, kCentre, kRadius); },
            [&](float x, float y) {
                const FaceSector& s = face.sectors[static_cast<std::size_t>(sectorAt(x, y))];
                float r = std::hypot(x - kCentre, y - kCentre) / kRadius;
                Rgba c = Hex(s.colour);
                // Light towards the hub, deeper at the rim: the disc reads as a shallow cone.
                c = Mix(c, Rgba{1, 1, 1, 1}, 0.22f * (1 - Smooth(0.1f, 0.7f, r)));
                // Adds up to 18% black over the outer quarter of the radius.
                return Mix(c, Rgba{0, 0, 0, 1}, 0.18f * Smooth(0.75f, 1.0f, r));
            });
    // White dividers between the sectors.
    p.Shape([&](float x, float y) {
                float dx = x - kCentre, dy = y - kCentre;
                float r = std::hypot(dx, dy);
                // The added half makes whole numbers fall on the borders between sectors instead
                // of on their centres.
                float a = (AngleFromTop(dx, dy) - first) / step + 0.5f;
                float off = std::fabs(a - std::round(a)) * step;
                // r * sin(off) is the texel's distance from the border line, so the dividers stay
                // 4.4 texels wide from hub to rim instead of widening like wedges; the std::max
                // ends them at the disc's edge.
                return std::max(r * std::sin(off) - 2.2f, r - kRadius);
            },
            [](float, float) { return Rgba{1, 1, 1, 0.92f}; });
    for (int i = 0; i < n; ++i) {
        const FaceSector& s = face.sectors[static_cast<std::size_t>(i)];
        float a = first + step * static_cast<float>(i);
        P2 o = Outward(a);
        // A null label and an empty one both mean that the sector shows no text.
        bool label = s.label && *s.label;
        if (label) {
            // Digits along the radius, read from the hub outwards.
            float width = TextWidth(s.label);
            float along = kRadius * 0.46f, across = 2 * kPi * kRadius * 0.34f / n;
            // The text must fit both the radius and the sector's width; 7.6 is the glyph height of
            // 6 plus 0.8 of stroke above and below. On a face of 12 sectors "1000" is limited by
            // its length, 104.9 / 20.8 = 5.04, but "100" by the width, 40.6 / 7.6 = 5.34.
            float scale = std::min(along / width, across / 7.6f);
            // The x axis points outwards, so the text follows the radius; centred at 0.53 with a
            // length of at most 0.46, its cells span about 0.30 to 0.76 of the radius.
            Frame f{kCentre + o.x * kRadius * 0.53f, kCentre + o.y * kRadius * 0.53f, o.x, o.y,
                    scale};
            float reach = width / 2 + 2;
            std::string_view text = s.label;
            // The dark copy is 0.55 units fatter and goes first, so it shows as an outline around
            // the white text.
            ShapeIn(p, f, reach, [&](float u, float v) { return TextSdf(text, u, v) - 0.55f; },
                    [](float, float) { return Rgba{0.1f, 0.05f, 0.2f, 0.75f}; });
            ShapeIn(p, f, reach, [&](float u, float v) { return TextSdf(text, u, v); },
                    [](float, float) { return Rgba{1, 1, 1, 1}; });
        }
        if (!s.iconShown) continue;
        // Icons stand upright towards the rim.
        float at = label ? 0.85f : 0.64f;
        float arc = 2 * kPi * kRadius * at / n;
        // An icon is 2 units wide, so arc / 2.8 lets it fill at most about 71% of the sector's
        // width. For 8 sectors without labels that is 114.6 / 2.8 = 40.9, less than the limit of
        // 45.6.
        float size = std::min(label ? kRadius * 0.085f : kRadius * 0.2f, arc / 2.8f);
        // The x axis runs along the rim, which makes the y axis point to the hub and the icon's
        // top face outwards. For the sector at the top, o = (0, -1) gives the x axis (1, 0), so
        // the icon is upright.
        Frame f{kCentre + o.x * kRadius * at, kCentre + o.y * kRadius * at, -o.y, o.x, size};
        PaintIcon(p, f, s.icon);
    }
    return p.Finish();
}

PictureData PaintRim() {
    Canvas p(kDiscSize, kDiscSize);
    // The ring spans radius 224 to 254 and overlaps the disc by 4 texels, so no gap can show
    // between the two pictures.
    const float inner = kRadius - 4, outer = kCentre - 2;
    p.Shape([&](float x, float y) {
                float r = std::hypot(x - kCentre, y - kCentre);
                return std::max(r - outer, inner - r);
            },
            [&](float x, float y) {
                float r = (std::hypot(x - kCentre, y - kCentre) - inner) / (outer - inner);
                Rgba gold = Mix(Hex(0xffe27a), Hex(0xc9861a), Smooth(0, 1, y / kDiscSize));
                // The dark share is 0 in the middle of the ring and rises to 0.5 at both edges,
                // which makes it look rounded.
                return Mix(gold, Hex(0x7a3d00), 0.5f * std::fabs(r - 0.5f) * 2);
            });
    // A dark line where the rim meets the disc.
    p.Shape([&](float x, float y) {
                return std::fabs(std::hypot(x - kCentre, y - kCentre) - inner) - 1.5f;
            },
            [](float, float) { return Rgba{0.25f, 0.1f, 0.02f, 0.9f}; });
    // An even number keeps the two colours alternating where the circle closes.
    const int bulbs = 24;
    // The bulbs sit on the ring's middle line, radius 239, about 63 texels apart.
    const float at = (inner + outer) / 2;
    for (int i = 0; i < bulbs; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / bulbs;
        float bx = kCentre + std::sin(a) * at, by = kCentre - std::cos(a) * at;
        Rgba light = i % 2 ? Hex(0xfff7d6) : Hex(0xff5fa2);
        p.Shape([&](float x, float y) { return Circle(x, y, bx, by, 8.5f); },
                [&](float x, float y) {
                    // The bright spot is centred 2 texels up and left of the bulb's middle.
                    float d = std::hypot(x - bx + 2, y - by + 2) / 8.5f;
                    return Mix(Rgba{1, 1, 1, 1}, light, Smooth(0, 0.8f, d));
                });
    }
    return p.Finish();
}

PictureData PaintHub() {
    Canvas p(128, 128);
    p.Shape([](float x, float y) { return Circle(x, y, 64, 64, 62); },
            [](float, float) { return Hex(0x8a4b00); });
    // Centred 2 texels higher than the dark disc, so the edge shows 4 texels at the top and 8 at
    // the bottom.
    p.Shape([](float x, float y) { return Circle(x, y, 64, 62, 56); },
            [](float x, float y) { return Mix(Hex(0xfff0a0), Hex(0xe0961a), Clamp01((x + y) / 200)); });
    Frame f{64, 64, 1, 0, 34};
    PaintIcon(p, f, Icon::Star);
    return p.Finish();
}

// A red pin with its tip down, over the top of the disc.
PictureData PaintPointer() {
    Canvas p(128, 160);
    std::vector<P2> tip = {{24, 62}, {104, 62}, {64, 154}};
    auto pin = [&](float x, float y) {
        // A round head of radius 44 joined with a triangle whose corner at (64, 154) is the tip.
        return std::min(Circle(x, y, 64, 56, 44), Polygon(x, y, tip));
    };
    // The white shape is 4 texels larger and painted first, so it remains as a border once the red
    // pin covers it.
    p.Shape([&](float x, float y) { return pin(x, y) - 4; },
            [](float, float) { return Rgba{1, 1, 1, 1}; });
    p.Shape(pin, [](float x, float y) {
        Rgba c = Mix(Hex(0xff4d4d), Hex(0xb3121f), Smooth(20, 150, y));
        return Mix(c, Rgba{1, 1, 1, 1}, x < 64 && y < 60 ? 0.12f : 0);
    });
    p.Shape([](float x, float y) { return Circle(x, y, 64, 54, 17); },
            [](float, float) { return Hex(0xffd23f); });
    p.Shape([](float x, float y) { return Circle(x, y, 58, 48, 6); },
            [](float, float) { return Rgba{1, 1, 1, 0.8f}; });
    return p.Finish();
}

constexpr unsigned kRed = 0xe63946, kOrange = 0xf77f00, kYellow = 0xf6bd2b, kGreen = 0x2bb673,
                   kBlue = 0x277da1, kPurple = 0x7b2cbf, kPink = 0xf15bb5, kCyan = 0x00a6d6,
                   kGrey = 0x5c5470;

}  // namespace

// Twelve sectors of 30 degrees; the amounts here are text to paint, so they must be kept equal to
// what the wheel pays out.
const WheelFace& FortuneFace() {
    static const WheelFace face{
        "reward_disc_fortune",
        {{kRed, Icon::Coin, "1000", ""},  {kBlue, Icon::Coin, "100", ""},
         {kYellow, Icon::Coin, "300", ""}, {kPurple, Icon::Coin, "700", ""},
         {kGreen, Icon::Coin, "100", ""}, {kOrange, Icon::Coin, "200", ""},
         {kPink, Icon::Coin, "900", ""},  {kCyan, Icon::Coin, "100", ""},
         {kYellow, Icon::Coin, "300", ""}, {kPurple, Icon::Coin, "500", ""},
         {kGreen, Icon::Coin, "100", ""}, {kOrange, Icon::Coin, "200", ""}}};
    return face;
}

const std::vector<WheelFace>& MiniFaces() {
    // Built once and then left alone, since painters and callers hold references into the vector.
    // The faces have 8 sectors each, so firstCentre becomes 180 / 8 - 90 = -67.5: sector 0 is
    // centred 67.5 degrees clockwise from the top and later ones follow counter-clockwise.
    // Reordering a list therefore moves its sectors on the disc.
    static const std::vector<WheelFace> faces = [] {
        std::vector<WheelFace> all{
        // Coins or nothing; a gem here pays nothing either.
        {"reward_disc_coins",
         {{kYellow, Icon::Coin, "", "Coins"}, {kGrey, Icon::Empty, "", "Empty"},
          {kOrange, Icon::Coin, "", "Coins"}, {kPink, Icon::Gem, "", "Jewels"},
          {kYellow, Icon::Coin, "", "Coins"}, {kGrey, Icon::Empty, "", "Empty"},
          {kOrange, Icon::Coin, "", "Coins"}, {kPurple, Icon::Gem, "", "Jewels"}}},
        // Diamonds by one and by ten, gems, coins and a blank.
        {"reward_disc_diamonds",
         {{kBlue, Icon::Diamond, "x10", "10"}, {kCyan, Icon::Diamond, "", "Diamonds"},
          {kPink, Icon::Gem, "", "Jewels"}, {kYellow, Icon::Coin, "", "Coins"},
          {kGrey, Icon::Empty, "", "Empty"}, {kCyan, Icon::Diamond, "", "Diamonds"},
          {kPurple, Icon::Gem, "", "Jewels"}, {kOrange, Icon::Coin, "", "Coins"}}},
        // Coins, blanks, and stars that pay every currency.
        {"reward_disc_star",
         {{kPurple, Icon::Star, "", "Star"}, {kYellow, Icon::Coin, "", "Coins"},
          {kGrey, Icon::Empty, "", "Empty"}, {kOrange, Icon::Coin, "", "Coins"},
          {kPink, Icon::Star, "", "Star"}, {kYellow, Icon::Coin, "", "Coins"},
          {kGrey, Icon::Empty, "", "Empty"}, {kOrange, Icon::Coin, "", "Coins"}}},
        // Coins and diamonds both ruled: coins pay twice, diamonds and gems as on their wheel.
        {"reward_disc_jackpot",
         {{kRed, Icon::Coin, "", "Coins"}, {kBlue, Icon::Diamond, "x10", "10"},
          {kGreen, Icon::Coin, "", "Coins"}, {kPink, Icon::Gem, "", "Jewels"},
          {kRed, Icon::Coin, "", "Coins"}, {kCyan, Icon::Diamond, "", "Diamonds"},
          {kGreen, Icon::Coin, "", "Coins"}, {kGrey, Icon::Empty, "", "Empty"}}},
        // Two pointers, opposite: a pair of equal tags pays. Only half the sectors face their
        // own kind, so a turn can miss.
        {"reward_disc_match",
         {{kYellow, Icon::Coin, "", "Coins"}, {kPink, Icon::Gem, "", "Jewels"},
          {kRed, Icon::Gift, "", "Gift"}, {kPurple, Icon::Star, "", "Star"},
          {kOrange, Icon::Coin, "", "Coins"}, {kGreen, Icon::Gift, "", "Gift"},
          {kCyan, Icon::Gem, "", "Jewels"}, {kBlue, Icon::Star, "", "Star"}}},
        // The free-turn games: coins, a diamond, gems and blanks; stars pay everything on the star
        // rules.
        {"reward_disc_free",
         {{kGreen, Icon::Coin, "", "Coins"}, {kCyan, Icon::Diamond, "", "Diamonds"},
          {kYellow, Icon::Coin, "", "Coins"}, {kGrey, Icon::Empty, "", "Empty"},
          {kGreen, Icon::Coin, "", "Coins"}, {kPink, Icon::Gem, "", "Jewels"},
          {kYellow, Icon::Coin, "", "Coins"}, {kGrey, Icon::Empty, "", "Empty"}}},
        {"reward_disc_freestar",
         {{kPurple, Icon::Star, "", "Star"}, {kYellow, Icon::Coin, "", "Coins"},
          {kBlue, Icon::Diamond, "", "Diamonds"}, {kGrey, Icon::Empty, "", "Empty"},
          {kPink, Icon::Star, "", "Star"}, {kOrange, Icon::Coin, "", "Coins"},
          {kCyan, Icon::Diamond, "", "Diamonds"}, {kGrey, Icon::Empty, "", "Empty"}}},
        };
        // The package's sector i starts at i steps from +x, a quarter turn before the top.
        for (WheelFace& f : all) f.firstCentre = 180.0f / static_cast<float>(f.sectors.size()) - 90;
        return all;
    }();
    return faces;
}

// Takes the name without its prefix: "coins" finds "reward_disc_coins". An unknown name gives
// null, and so does "fortune", because that face is not in the list searched. The pointer stays
// valid, as the faces are static.
const WheelFace* MiniFace(std::string_view name) {
    std::string full = "reward_disc_" + std::string(name);
    for (const WheelFace& f : MiniFaces())
        if (full == f.picture) return &f;
    return nullptr;
}

void RegisterRewardWheels() {
    RegisterPicture(FortuneFace().picture, [] { return PaintDisc(FortuneFace()); });
    // The lambda may keep f by reference after the loop because it refers to an element of the
    // static vector; if MiniFaces returned a copy, the reference would dangle by the time the disc
    // is painted.
    for (const WheelFace& f : MiniFaces())
        RegisterPicture(f.picture, [&f] { return PaintDisc(f); });
    RegisterPicture(pictures::kRewardRim, PaintRim);
    RegisterPicture(pictures::kRewardHub, PaintHub);
    RegisterPicture(pictures::kRewardPointer, PaintPointer);
}

}  // namespace stuntway::art
