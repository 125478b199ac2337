/*
 * Paints the reward scene's background, glow, chests and single icons, and registers them together
 * with the wheel pictures. Each painter builds its own canvas and returns the finished picture.
 * The full-canvas ones compute a colour per texel with Fill, while the chests stack shapes from
 * back to front, so the order of their calls decides what hides what.
 */
#include "art/reward_pictures.h"

#include <algorithm>
#include <cmath>

#include "art/canvas.h"
#include "art/reward_glyphs.h"
#include "art/reward_names.h"
#include "art/reward_wheels.h"
#include "core/math.h"

namespace stuntway::art {
namespace {

// The icon's -1 to 1 becomes 64 - 56 to 64 + 56, texels 8 to 120; parts that reach further are
// clipped at the canvas by ShapeIn.
PictureData IconPicture(Icon icon) {
    Canvas p(128, 128);
    PaintIcon(p, Frame{64, 64, 1, 0, 56}, icon);
    return p.Finish();
}

// Sunset violet to orange with soft rays from behind the wheel and a few sparkles.
PictureData Background() {
    const int w = 960, h = 540;
    Canvas p(w, h);
    p.Fill([&](float x, float y) {
        Rgba c = Mix(Hex(0x2a1160), Hex(0xf0803c), Smooth(0, 1, y / h));
        // The rays meet at 36% of the width and 52% of the height, about (346, 281), and the glow
        // below uses the same point; move them together.
        float a = std::atan2(y - h * 0.52f, x - w * 0.36f);
        // The factor must be a whole number: 14 rays then close without a seam where atan2 jumps
        // from pi to -pi.
        float ray = Smooth(0.45f, 0.6f, 0.5f + 0.5f * std::sin(a * 14));
        float d = std::hypot(x - w * 0.36f, y - h * 0.52f) / h;
        c = Mix(c, Hex(0xffd27a), 0.1f * ray * (1 - Smooth(0.1f, 0.9f, d)));
        c = Mix(c, Hex(0xffe6a8), 0.35f * std::exp(-d * 4));
        // The sparkles depend on nothing but the texel's position, so the picture comes out the
        // same each time.
        if (Hash(static_cast<int>(x), static_cast<int>(y) + 77) > 0.9988f && y < h * 0.6f)
            c = Mix(c, Rgba{1, 1, 1, 1}, 0.7f);
        return c;
    });
    PictureData out = p.Finish();
    out.cover = true;
    return out;
}

// Yellow rays fading out from the middle, behind a prize.
PictureData Burst() {
    Canvas p(256, 256);
    p.Fill([](float x, float y) {
        float dx = x - 128, dy = y - 128;
        float d = std::hypot(dx, dy) / 128;
        float ray = Smooth(0.35f, 0.65f, 0.5f + 0.5f * std::sin(std::atan2(dy, dx) * 8));
        // Alpha lies between 0.25 and 0.75 in the middle and reaches 0 at 128 texels, so the glow
        // ends before the picture's edges do.
        float a = (0.25f + 0.5f * ray) * (1 - Smooth(0.2f, 1.0f, d));
        return Rgba{1, 0.86f, 0.35f, a};
    });
    return p.Finish();
}

// A wooden chest with gold bands; open, its lid stands behind and gold shines out.
PictureData Chest(bool open) {
    const int w = 256, h = 224;
    Canvas p(w, h);
    Rgba wood = Hex(0x9a5a2b), dark = Hex(0x5e3014), gold = Hex(0xf6c343);
    // Shared by lid and body and tied to the canvas's y, so the dark lines, 2.5 texels high every
    // 26, keep their rhythm across both.
    auto planks = [&](float, float y) {
        Rgba c = Mix(wood, dark, 0.25f * Smooth(0, 1, y / h));
        if (std::fmod(y, 26.0f) < 2.5f) c = Mix(c, dark, 0.6f);
        return c;
    };
    if (open) {
        p.Shape([](float x, float y) { return RoundedBox(x, y, 128, 58, 104, 52, 20); },
                [&](float x, float y) { return Mix(planks(x, y), dark, 0.45f); });
        // The glow and coins come after the lid and before the body, which then covers their lower
        // parts, so the coins seem to lie inside.
        p.Shape([](float x, float y) { return Circle(x, y, 128, 110, 96); },
                [](float x, float y) {
                    float d = std::hypot(x - 128, y - 110) / 96;
                    return Rgba{1, 0.9f, 0.45f, 0.7f * (1 - d)};
                });
        for (int i = 0; i < 7; ++i) {
            // Coins of radius 17 stand 22 apart and so overlap by 12; the sine varies their height
            // by up to 10 texels.
            float cx = 62 + i * 22.0f, cy = 112 - 10 * std::sin(i * 0.9f);
            p.Shape([&](float x, float y) { return Circle(x, y, cx, cy, 17); },
                    [&](float, float y) { return Mix(Hex(0xfff08a), Hex(0xe09a12), (y - cy + 17) / 34); });
        }
    } else {
        p.Shape([](float x, float y) {
                    float dome = RoundedBox(x, y, 128, 70, 110, 42, 36);
                    // std::max with y - 108 keeps only what lies above that row, giving the lid a
                    // flat lower edge.
                    return std::max(dome, y - 108);
                },
                planks);
    }
    p.Shape([](float x, float y) { return RoundedBox(x, y, 128, 160, 110, 56, 12); }, planks);
    // Gold bands and corners.
    p.Shape([&](float x, float y) {
                float bands = std::min(std::fabs(x - 60), std::fabs(x - 196)) - 9;
                float body = RoundedBox(x, y, 128, 160, 110, 56, 12);
                // With the chest open the closed lid's distance becomes huge, so it drops out of
                // the std::min and the bands stay on the body.
                float lid = open ? 1e9f : std::max(RoundedBox(x, y, 128, 70, 110, 42, 36), y - 108);
                return std::max(bands, std::min(body, lid));
            },
            [&](float, float y) { return Mix(gold, Hex(0xb07a12), Smooth(30, 220, y)); });
    // This band spans y 104 to 116 and covers the seam, where the lid ends at 108 and the body
    // begins at 104.
    p.Shape([](float x, float y) { return std::max(std::fabs(y - 110) - 6, RoundedBox(x, y, 128, 110, 112, 10, 4)); },
            [&](float, float) { return gold; });
    // The lock.
    p.Shape([](float x, float y) { return RoundedBox(x, y, 128, 124, 20, 24, 6); },
            [](float, float) { return Hex(0xffd86b); });
    p.Shape([](float x, float y) {
                return std::min(Circle(x, y, 128, 120, 5), RoundedBox(x, y, 128, 131, 2.5f, 8, 1));
            },
            [&](float, float) { return dark; });
    return p.Finish();
}

}  // namespace

void RegisterRewardPictures() {
    RegisterRewardWheels();
    RegisterPicture(pictures::kRewardBg, Background);
    RegisterPicture(pictures::kRewardBurst, Burst);
    RegisterPicture(pictures::kRewardChest, [] { return Chest(false); });
    RegisterPicture(pictures::kRewardChestOpen, [] { return Chest(true); });
    RegisterPicture(pictures::kRewardCoin, [] { return IconPicture(Icon::Coin); });
    RegisterPicture(pictures::kRewardDiamond, [] { return IconPicture(Icon::Diamond); });
    RegisterPicture(pictures::kRewardGem, [] { return IconPicture(Icon::Gem); });
    RegisterPicture(pictures::kRewardGift, [] { return IconPicture(Icon::Gift); });
    RegisterPicture(pictures::kRewardStar, [] { return IconPicture(Icon::Star); });
}

}  // namespace stuntway::art
