#pragma once
// Pixels out of the engine: what a window shows or any reader outside the
// engine gets, as a plain buffer instead of an image of the library.

#include <vips/vips8>

#include "engine/engine_error.h"
#include "engine/rgba_pixels.h"

namespace zamo {

// `image` as 8-bit RGBA: one band is grey, two are grey and alpha, three get
// an opaque alpha. Other formats are cast to 8 bits. A decode error when the
// pixels cannot be made.
Result<RgbaPixels> PixelsOut(const vips::VImage& image);

}  // namespace zamo
