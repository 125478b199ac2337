// Bold stroke glyphs and small icons for the reward pictures, painted in a turned local frame so
// that a label or an icon can lie along a wheel's sector. Shapes are signed distances in the
// frame's units; painting touches only the frame's bounding box.
#pragma once

#include <functional>
#include <string_view>

#include "art/canvas.h"

namespace stuntway::art {

// A local frame on the canvas: origin (cx, cy), x axis (ux, uy) (unit length, texels), y axis
// the x axis turned a quarter to the right (down when x points right), `scale` texels per unit.
struct Frame {
    float cx = 0, cy = 0;
    float ux = 1, uy = 0;
    float scale = 1;
    P2 Local(float px, float py) const;
};

// Paints `shade` where `sdf` (frame units) is inside, within `reach` units of the origin.
void ShapeIn(Canvas& canvas, const Frame& f, float reach,
             const std::function<float(float, float)>& sdf,
             const std::function<Rgba(float, float)>& shade);

// Digits, 'x', '+' and '-' as rounded strokes, centred on the frame's origin: a glyph is 4 units
// wide and 6 tall. Other characters leave a gap.
float TextSdf(std::string_view text, float u, float v);
float TextWidth(std::string_view text);

enum class Icon { Coin, Diamond, Gem, Gift, Star, Empty };

// An icon about 2 units across (from -1 to 1 on both axes), centred on the frame's origin.
void PaintIcon(Canvas& canvas, const Frame& f, Icon icon);

}  // namespace stuntway::art
