// How an overlay label's text falls into lines: at each newline, and at spaces where a line would
// grow wider than the box. A word wider than the box is never split: it stands whole on its own
// line and may overflow the box.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

struct ImFont;

namespace stuntway::sdl_gl {

struct OverlayLine {
    std::size_t begin = 0, end = 0;   ///< byte range of the text, without the breaking spaces
};

// `wrap` is the box's inner width in points; 0 or less breaks only at newlines.
std::vector<OverlayLine> OverlayLines(const ImFont& font, float fontSize, std::string_view text,
                                      float wrap);

}  // namespace stuntway::sdl_gl
