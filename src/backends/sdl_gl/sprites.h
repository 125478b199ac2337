// The renderer's own stand-in for a picture name nobody registered (pictures.h): a white rounded
// rectangle, nine-sliced, so the image tint still colours it and any size reads as a panel.
#pragma once

#include "platform/pictures.h"

namespace stuntway::sdl_gl {

PictureData RoundedFallback();

}  // namespace stuntway::sdl_gl
