// The game's pictures, painted by code: backgrounds, buttons, tiles, icons. Every name the
// scenes use is here; the renderer asks once per name and keeps the texture.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace stuntway::sdl_gl {

struct SpritePicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  ///< row 0 at the top, straight (not premultiplied) alpha
    // Nine-slice border: `border` texels on each side keep their size, drawn `borderUnits`
    // canvas units wide; 0 stretches the whole picture.
    int border = 0;
    float borderUnits = 0;
    // Backgrounds keep their aspect and are cropped to cover the rectangle.
    bool cover = false;
};

// Paints the picture called `name`; false for a name the game does not know.
bool PaintSprite(std::string_view name, SpritePicture& out);

// The fallback for unknown names: a white rounded rectangle, tinted by the image colour.
SpritePicture RoundedFallback();

}  // namespace stuntway::sdl_gl
