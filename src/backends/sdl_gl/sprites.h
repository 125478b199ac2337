// The renderer's own stand-in for a picture name nobody registered (pictures.h): a white rounded
// rectangle, nine-sliced, so the image tint still colours it and any size reads as a panel. And
// what a picture's pixels tell the renderer before upload: which parts need no texture or blend.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pictures.h"

namespace stuntway::sdl_gl {

PictureData RoundedFallback();

// The centre of a picture: the region inside its nine-slice border (the whole picture without
// one), widened by the texels that filtering reads at its edge when drawn at least half size.
struct CentreLook {
    bool solid = false;                  ///< every texel there is equal
    std::array<std::uint8_t, 4> rgba{};  ///< that texel, straight alpha; zero unless solid
    bool opaque = false;                 ///< every texel there has alpha 255
};
// Nothing solid or opaque when the pixels do not fit the size or the border leaves no centre.
CentreLook LookOfCentre(const PictureData& p);
// True when every texel has alpha 255 (false for pixels that do not fit the size).
bool IsOpaque(const PictureData& p);

}  // namespace stuntway::sdl_gl
